#pragma once
// Starting a match straight from the command line: the menu is built and the
// mode's menu entry is pressed for the player (online: the test room is
// joined from the menu's lobby).

#include <string>

namespace engine {
class App;
}

struct MatchLaunch {
    std::string mode = "offline";  ///< offline, freeplay, missions, online or findblocks
    int players = 10;
    /// Online: the test room joined or created on the embedded server.
    std::string room = "test-room";
    /// For screenshots of the end window: the match is decided after this many seconds (0: never).
    float endAfter = 0;
    bool impostersWin = false;
    /// For screenshots of the sabotage map or a vent: "sabotage" or "vent" (empty: none).
    std::string show;
};

/// Registers the match scene, the find-blocks scene and the menu scene.
void RegisterMatchScenes(engine::App& app, const MatchLaunch& launch);
/// Opens the menu and starts the match through its entry for the mode.
void StartMatch(engine::App& app, const MatchLaunch& launch);
