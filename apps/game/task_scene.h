#pragma once
// A mini-game panel opened over the walk-about base, as a crewmate sees it at a station.

namespace engine {
class App;
}

/// Build indices of the mini-game scenes (one per shipped panel).
constexpr int kTaskPipeScene = 93;
constexpr int kTaskPassCodeScene = 94;

/// Registers "task-pipe" and "task-passcode"; answers the build index for a --scene name, or −1.
int RegisterTaskScenes(engine::App& app, const char* sceneName);
