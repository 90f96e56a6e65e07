#pragma once
// Connects the bot brain's hooks to the match parts that own kills, bodies,
// reports, the task count and meetings, so bots act through the same
// character actions and panels as humans.

namespace engine {
class App;
}

namespace BotLinks {

/// Fills BotHooks::Of(app) and the meeting's bot-vote request for the match scene of `app`.
void Connect(engine::App& app);

}  // namespace BotLinks
