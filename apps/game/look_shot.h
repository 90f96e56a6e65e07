#pragma once
// Screenshots of the look: `--room-view NAME` puts the local character in a
// room of the map (its label point) once play starts, `--free-look` switches
// the camera to free-look there, `--lights-out` cuts the lights, `--no-hud`
// leaves the match HUD undrawn (the gallery's room tiles show the room alone). Together with
// --screenshot they draw the gallery in docs/look.md (scripts/look-gallery.sh).

#include <string>

namespace engine {
class App;
}

struct LookShot {
    std::string room;
    bool freeLook = false;
    bool lightsOut = false;
    bool hideHud = false;
    bool active() const { return !room.empty() || freeLook || lightsOut || hideHud; }
};

/// What the command line asked for.
LookShot& LookShotOptions();
/// Arms the shot for the match scenes of `app`.
void InstallLookShot(engine::App& app);
