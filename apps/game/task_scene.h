#pragma once
// A mini-game panel opened over the walk-about base, as a crewmate sees it at a station.

#include <string>
#include <vector>

namespace engine {
class App;
}

/// Build indices of the mini-game scenes start here (one per shipped panel).
constexpr int kTaskPipeScene = 93;
constexpr int kTaskPassCodeScene = 94;

/// The --scene names of the mini-games ("task-pipe", "task-switch", ...).
std::vector<std::string> TaskSceneNames();
/// Registers every mini-game scene; answers the build index for a --scene name, or −1. With
/// `demo`, the opened mini-game is played a little by scripted touches (screenshots mid-play).
int RegisterTaskScenes(engine::App& app, const char* sceneName, bool demo = false);
