#pragma once
// Pictures of the room lobby with several players: `--lobby-walk` walks the
// own avatar about the hall with the movement keys once in a room
// (`--lobby-corner` to the appearance corner), and
// `--say TEXT` (repeatable) sends chat lines from the quick line a few
// seconds after entering. scripts/lobby-shots.sh runs several such players.

#include <string>
#include <vector>

namespace engine {
class App;
}

struct LobbyShotOptions {
    bool walk = false;
    /// Walk to the hall's appearance corner and stay there.
    bool corner = false;
    std::vector<std::string> say;
    float sayAfter = 3;
    /// Says the lines again this often (0: once), so players who come later hear them.
    float sayEvery = 0;
};
LobbyShotOptions& LobbyShot();
/// Arms the walker and the chat lines for the menu scenes of `app`.
void InstallLobbyShot(engine::App& app);
