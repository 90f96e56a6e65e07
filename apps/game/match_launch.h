#pragma once
// Starting a match straight from the command line, until the menu exists:
// the mode and player count are set as the menu's entries would set them,
// and the menu scene's place is taken by a scene that starts the same match
// again (so a finished match is followed by the next one).

#include <string>

namespace engine {
class App;
}

struct MatchLaunch {
    std::string mode = "offline";  ///< offline, freeplay, missions or online
    int players = 10;
    /// Online: the test room joined or created on the embedded server.
    std::string room = "test-room";
    /// Online: the name server's port on the test host (0: the embedded test server's).
    int nameServerPort = 0;
    /// For screenshots of the end window: the match is decided after this many seconds (0: never).
    float endAfter = 0;
    bool impostersWin = false;
    /// For screenshots of the sabotage map or a vent: "sabotage" or "vent" (empty: none).
    std::string show;
};

/// Registers the match scene and the stand-in menu scene.
void RegisterMatchScenes(engine::App& app, const MatchLaunch& launch);
/// Sets the mode and loads the match scene.
void StartMatch(engine::App& app, const MatchLaunch& launch);
