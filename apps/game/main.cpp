// The desktop game: opens the menu (with the room service it finds or starts,
// see room_service_setup.h). --mode starts a match through the menu's own
// entries for scripts and screenshots; the walk-about, the engine showcase and
// the map viewer stay reachable through --scene.

#include <CLI/CLI.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/desktop.h"
#include "character_trace.h"
#include "find_blocks_shot.h"
#include "game/actions/action_hud.h"
#include "game/match/color_symbols.h"
#include "game/match/network_mode.h"
#include "hud_stage.h"
#include "look_shot.h"
#include "map_viewer_scene.h"
#include "match_launch.h"
#include "room_service_setup.h"
#include "lobby_shot.h"
#include "meeting_shot.h"
#include "task_scene.h"
#include "viewer_scene.h"
#include "walk_scene.h"

// Parses the command line into locals and into option objects kept by the helpers, builds the app,
// registers scenes and systems, and hands over to RunDesktop with a callback that picks the first
// scene. CLI11 holds references to the bound variables, so each has to stay alive and in place
// until CLI11_PARSE has run. Values derived from options are worked out only after that.
int main(int argc, char** argv) {
    CLI::App cli{"Deep Station"};
    engine::platform::DesktopOptions o;
    std::string screenshot;
    cli.add_option("--width", o.window.width, "window width in points")
        ->check(CLI::Range(64, 16384));
    cli.add_option("--height", o.window.height, "window height in points")
        ->check(CLI::Range(64, 16384));
    cli.add_flag("--fullscreen", o.window.fullscreen, "fill the screen");
    // The flag is worded negatively while the window option is positive, so it lands here and is
    // inverted after parsing.
    bool noVsync = false;
    cli.add_flag("--no-vsync", noVsync, "do not wait for the display's refresh");
    cli.add_option("--fps", o.frameCap, "frame cap (0 for none)")->check(CLI::Range(0.0f, 1000.0f));
    cli.add_option("--screenshot", screenshot,
                   "draw, write this PNG after --after seconds, and exit");
    cli.add_option("--screenshot-bits", o.screenshotBits,
                   "bits kept per colour channel in the screenshot (below 8: a smaller file)")
        ->check(CLI::Range(4, 8));
    cli.add_option("--after", o.screenshotAfter, "seconds of game time before the screenshot")
        ->check(CLI::Range(0.0f, 3600.0f));
    cli.add_flag("--headless", o.headless,
                 "run without a window (a screenshot then uses an offscreen context)");
    cli.add_option("--tap", o.taps, "tap these widgets by name after the first frame (repeatable; NAME@S: after S seconds)");
    cli.add_option("--tap-after", o.tapAfter, "seconds of game time before the taps")
        ->check(CLI::Range(0.0f, 3600.0f));
    cli.add_option("--run-for", o.runFor, "headless: stop after this many seconds")
        ->check(CLI::Range(0.0f, 1e6f));
    std::string scene = "menu";
    std::vector<std::string> scenes = {"menu", "match", "walk", "viewer", "map", "findblocks"};
    // The mini-game names have to be in the list before IsMember is built from it below, or
    // --scene would refuse them.
    for (const std::string& t : TaskSceneNames()) scenes.push_back(t);
    cli.add_option(
           "--scene", scene,
           "first scene: menu, match (a match in --mode), walk (walk-about), viewer (engine "
           "showcase), map (map viewer), findblocks (the find-blocks arena alone, an offline room), "
           "or a mini-game panel: task-pipe, task-passcode, "
           "task-switch, ...")
        ->check(CLI::IsMember(scenes));
    bool taskDemo = false;
    cli.add_flag("--task-demo", taskDemo,
                 "a task-... scene plays its mini-game a little by scripted touches (screenshots)");
    MatchLaunch launch;
    // The option is kept because launch.mode holds "offline" by default: only its count tells
    // whether --mode was given.
    auto* modeOpt = cli.add_option("--mode", launch.mode, "start a match through the menu's entry for this mode")
        ->check(CLI::IsMember({"offline", "freeplay", "missions", "online", "findblocks"}));
    std::string server;
    cli.add_option("--server", server,
                   "room service name server as host:port (default: the stored ServerAddress "
                   "setting, else a server started in this process)");
    std::string joinRoom;
    cli.add_option("--join", joinRoom, "menu: join this room once in the lobby (scripts)");
    std::string prefsFile = engine::Prefs::DefaultFile().string();
    cli.add_option("--prefs", prefsFile, "stored preferences file (empty: keep them in memory)");
    cli.add_option("--players", launch.players,
                   "participants of an offline match; online: humans the host waits for")
        ->check(CLI::Range(1, 30));
    cli.add_option("--room", launch.room, "online: the test room to join or create");
    cli.add_option("--end-after", launch.endAfter,
                   "decide the match after this many seconds (screenshots)")
        ->check(CLI::Range(0.0f, 3600.0f));
    // The function returns a reference to the delay kept beside the meeting helper, and the parser
    // writes straight into it. It starts at 0, and a value of 0 or less leaves the helper off.
    cli.add_option("--meeting-after", MeetingShotAfter(), "call a meeting after S seconds of play (screenshots)");
    cli.add_flag("--lobby-walk", LobbyShot().walk, "walk the own avatar about the room lobby (screenshots)");
    cli.add_flag("--lobby-corner", LobbyShot().corner, "walk the own avatar to the appearance corner (screenshots)");
    cli.add_option("--say", LobbyShot().say, "send this lobby chat line once in a room (repeatable)");
    cli.add_option("--say-every", LobbyShot().sayEvery, "say the --say lines again every S seconds");
    cli.add_option("--room-view", LookShotOptions().room,
                   "put the local character in this room of the map once play starts (screenshots)");
    cli.add_flag("--free-look", LookShotOptions().freeLook, "switch to the free-look camera once play starts");
    cli.add_flag("--lights-out", LookShotOptions().lightsOut, "cut the lights once play starts (screenshots)");
    cli.add_flag("--no-hud", LookShotOptions().hideHud, "hide the match or find-blocks HUD (screenshots of the rooms)");
    cli.add_option("--show", launch.show, "play an imposter who sabotages or vents (screenshots)")
        ->check(CLI::IsMember({"sabotage", "vent"}));
    std::string winner = "crew";
    cli.add_option("--winner", winner, "who --end-after lets win")
        ->check(CLI::IsMember({"crew", "imposters"}));
    // Zero doubles as unset, so --seed 0 gives a fresh seed like leaving the option out.
    std::uint64_t seed = 0;
    cli.add_option("--seed", seed,
                   "random seed of the run (the log names it; 0 or unset: a fresh one each run)");
    bool stageBody = false;
    cli.add_flag("--stage-body", stageBody,
                 "turn the local character imposter beside a fresh body (screenshots)");
    std::string fbFinish;
    float fbFinishAfter = 2;
    cli.add_option("--fb-finish", fbFinish,
                   "find-blocks: bring about this outcome once the chase runs (screenshots)")
        ->check(CLI::IsMember({"win", "death", "timeup", "lose"}));
    cli.add_option("--fb-finish-after", fbFinishAfter, "seconds of chase before --fb-finish")
        ->check(CLI::Range(0.0f, 60.0f));
    bool fbAutopilot = false;
    cli.add_flag("--fb-autopilot", fbAutopilot,
                 "find-blocks: the bots' brain steers the local player (demos, screenshots)");
    bool stagePlay = false;
    cli.add_flag("--stage-play", stagePlay,
                 "walk a few steps, let a ghost float by and open the chat (screenshots)");
    bool topDown = false;
    cli.add_flag("--top-down", topDown, "switch to the view from above once play starts");
    CharacterTraceOptions trace;
    cli.add_option("--trace-characters", trace.every,
                   "log every character's position every S seconds of play (network checks)")
        ->check(CLI::Range(0.0f, 60.0f));
    cli.add_flag("--stroll", trace.stroll, "walk the local character round a square once play starts");
    // On a bad option or --help the macro returns from main with the parser's exit code, so the
    // code below runs only with values that passed their checks, and no app has been built yet.
    CLI11_PARSE(cli, argc, argv);
    o.window.vsync = !noVsync;
    o.screenshot = screenshot;
    // Has to be set before RegisterMatchScenes, whose scene builders take a copy of launch.
    launch.impostersWin = winner == "imposters";

    // --mode alone is enough to start a match: "--mode freeplay" turns the default menu into
    // match, while "--scene walk --mode freeplay" stays in the walk-about. A --scene menu given
    // outright can't be told from the default and becomes match too.
    if (modeOpt->count() > 0 && scene == "menu") scene = "match";
    ActionHud::RegisterIcons();
    ColorSymbols::RegisterIcons();
    engine::AppConfig config;
    config.name = "game";
    // Stored preferences (identity, campaign progress, the held seat) outlive the run.
    config.prefsFile = prefsFile;
    // Every run deals and plays differently (and two instances draw different match ids) unless a
    // seed replays one; the seed is logged.
    config.seed = seed != 0 ? seed : engine::Random::FreshSeed();
    // Logs the seed in use and not the option, which is still 0 on a fresh run; passing the logged
    // number to --seed sets the same seed again.
    engine::log::Info("seed {}", config.seed);
    engine::App app(config);
    app.RegisterScene(kViewerScene, "viewer", BuildViewerScene);
    app.RegisterScene(kMapViewerScene, "map viewer", BuildMapViewerScene);
    app.RegisterScene(kWalkScene, "walk", BuildWalkScene);
    // The menu and match builders carry their own copy of launch, which is how --end-after, --show
    // and the online mode reach scenes that are built later.
    RegisterMatchScenes(app, launch);
    InstallMeetingShot(app);
    InstallLobbyShot(app);
    InstallLookShot(app);
    InstallFindBlocksShot(app, fbFinish, fbFinishAfter, fbAutopilot);
    // An offline match takes this branch as well, since StartMatch goes through the menu, so the
    // room service is set up before either scene opens.
    if (scene == "menu" || scene == "match") {
        SetUpRoomService(app, server);
        // launch is captured by reference, which holds because it lives in main until RunDesktop
        // returns; the other values are copied.
        return engine::platform::RunDesktop(app, o, [&launch, stageBody, stagePlay, topDown, scene,
                                                     joinRoom, trace](engine::App& a) {
            InstallCharacterTrace(a, trace);
            if (scene == "menu") {
                a.LoadSceneNow(SceneIndex::Menu);
                if (!joinRoom.empty()) JoinFromMenu(a, joinRoom);
                return;
            }
            // This opens the menu and leaves the mode's entry to a later update, so the match
            // isn't running yet when the staging calls below are made.
            StartMatch(a, launch);
            if (stageBody) StageImposterWithBody(a);
            if (stagePlay || topDown) StagePlay(a, stagePlay, topDown);
        });
    }
    // The result is a scene index for a mini-game and negative for other names, which the chain
    // below relies on.
    const int task = RegisterTaskScenes(app, scene.c_str(), taskDemo);
    // A mini-game index wins, then the named scenes; walk is the fallback at the end and has no
    // test of its own. For "map", task is negative and the third test yields kMapViewerScene.
    const int first = task >= 0                  ? task
                      : scene == "findblocks"    ? SceneIndex::FindBlocks
                      : scene == "map"           ? kMapViewerScene
                      : scene == "viewer"        ? kViewerScene
                                                 : kWalkScene;
    // These scenes open directly, with neither the menu nor SetUpRoomService before them.
    return engine::platform::RunDesktop(app, o, [first](engine::App& a) { a.LoadSceneNow(first); });
}
