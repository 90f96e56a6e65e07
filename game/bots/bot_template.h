#pragma once
// Gives every character the bot parts (brain, planning agent, sensing and
// bump volumes). The brain stays off on humans' characters; the character
// switches it on when it starts as a bot.

namespace engine {
class App;
class GameObject;
}  // namespace engine
class AIBehavior;

namespace BotTemplate {

inline constexpr float kSenseRadius = 4.0f;
inline constexpr float kBumpRadius = 0.45f;
inline constexpr float kAgentRadius = 0.35f;
inline constexpr float kStoppingDistance = 0.3f;

/// The template's designer values of the brain, per App (a tool may vary them).
struct Design {
    float TaskDurationAI = 20;  ///< seconds a bot stays at a task station
    float MaxNodeDistance = 2;  ///< arrival distance before the per-bot jitter
    static Design& Of(engine::App& app);
};

/// Adds the bot parts to a character built by the player template.
AIBehavior& Attach(engine::App& app, engine::GameObject& character);
/// Replaces the character template with one that carries the bot parts.
void Register();

}  // namespace BotTemplate
