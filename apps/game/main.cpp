// The desktop game. Until the menu exists it starts a match in the mode the
// command line names (an offline 10-player match by default); the walk-about,
// the engine showcase and the map viewer stay reachable through --scene.

#include <CLI/CLI.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/platform/desktop.h"
#include "hud_stage.h"
#include "map_viewer_scene.h"
#include "match_launch.h"
#include "meeting_shot.h"
#include "task_scene.h"
#include "viewer_scene.h"
#include "walk_scene.h"

int main(int argc, char** argv) {
    CLI::App cli{"Deep Station"};
    engine::platform::DesktopOptions o;
    std::string screenshot;
    cli.add_option("--width", o.window.width, "window width in points")
        ->check(CLI::Range(64, 16384));
    cli.add_option("--height", o.window.height, "window height in points")
        ->check(CLI::Range(64, 16384));
    cli.add_flag("--fullscreen", o.window.fullscreen, "fill the screen");
    bool noVsync = false;
    cli.add_flag("--no-vsync", noVsync, "do not wait for the display's refresh");
    cli.add_option("--fps", o.frameCap, "frame cap (0 for none)")->check(CLI::Range(0.0f, 1000.0f));
    cli.add_option("--screenshot", screenshot,
                   "draw, write this PNG after --after seconds, and exit");
    cli.add_option("--after", o.screenshotAfter, "seconds of game time before the screenshot")
        ->check(CLI::Range(0.0f, 3600.0f));
    cli.add_flag("--headless", o.headless,
                 "run without a window (a screenshot then uses an offscreen context)");
    cli.add_option("--tap", o.taps, "tap these widgets by name after the first frame (repeatable)");
    cli.add_option("--run-for", o.runFor, "headless: stop after this many seconds")
        ->check(CLI::Range(0.0f, 1e6f));
    std::string scene = "match";
    cli.add_option(
           "--scene", scene,
           "first scene: match, walk (walk-about), viewer (engine showcase), map (map viewer), "
           "task-pipe or task-passcode (a mini-game panel)")
        ->check(CLI::IsMember({"match", "walk", "viewer", "map", "task-pipe", "task-passcode"}));
    MatchLaunch launch;
    cli.add_option("--mode", launch.mode, "match mode")
        ->check(CLI::IsMember({"offline", "freeplay", "missions", "online"}));
    cli.add_option("--players", launch.players,
                   "participants of an offline match; online: humans the host waits for")
        ->check(CLI::Range(1, 30));
    cli.add_option("--room", launch.room, "online: the test room to join or create");
    cli.add_option("--name-port", launch.nameServerPort,
                   "online: a room server's name server port (none: the embedded test server)")
        ->check(CLI::Range(1, 65535));
    cli.add_option("--end-after", launch.endAfter,
                   "decide the match after this many seconds (screenshots)")
        ->check(CLI::Range(0.0f, 3600.0f));
    cli.add_option("--meeting-after", MeetingShotAfter(), "call a meeting after S seconds of play (screenshots)");
    cli.add_option("--show", launch.show, "play an imposter who sabotages or vents (screenshots)")
        ->check(CLI::IsMember({"sabotage", "vent"}));
    std::string winner = "crew";
    cli.add_option("--winner", winner, "who --end-after lets win")
        ->check(CLI::IsMember({"crew", "imposters"}));
    bool stageBody = false;
    cli.add_flag("--stage-body", stageBody,
                 "turn the local character imposter beside a fresh body (screenshots)");
    CLI11_PARSE(cli, argc, argv);
    o.window.vsync = !noVsync;
    o.screenshot = screenshot;
    launch.impostersWin = winner == "imposters";

    engine::AppConfig config;
    config.name = "game";
    // Stored preferences (identity, campaign progress) outlive the run.
    config.prefsFile = engine::Prefs::DefaultDataDir() / "prefs.json";
    engine::App app(config);
    app.RegisterScene(kViewerScene, "viewer", BuildViewerScene);
    app.RegisterScene(kMapViewerScene, "map viewer", BuildMapViewerScene);
    app.RegisterScene(kWalkScene, "walk", BuildWalkScene);
    RegisterMatchScenes(app, launch);
    InstallMeetingShot(app);
    if (scene == "match")
        return engine::platform::RunDesktop(app, o, [&launch, stageBody](engine::App& a) {
            StartMatch(a, launch);
            if (stageBody) StageImposterWithBody(a);
        });
    const int task = RegisterTaskScenes(app, scene.c_str());
    const int first = task >= 0           ? task
                      : scene == "map"    ? kMapViewerScene
                      : scene == "viewer" ? kViewerScene
                                          : kWalkScene;
    return engine::platform::RunDesktop(app, o, [first](engine::App& a) { a.LoadSceneNow(first); });
}
