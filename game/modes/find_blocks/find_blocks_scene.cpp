/*
 * Assembles the playable scene in a fixed order. Shared services come first, then the light and
 * camera, the match driver, the arena whose blocks register with that driver, and the HUD whose
 * buttons call it. The spawner wakes last, when its spawn points and the GameScene references have
 * been set.
 */
#include "game/modes/find_blocks/find_blocks_scene.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/camera.h"
#include "game/camera/camera_control.h"
#include "game/map/layers.h"
#include "game/match/game_data.h"
#include "game/match/game_scene.h"
#include "game/match/network_mode.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/find_blocks_arena.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/find_blocks_hud.h"
#include "game/modes/find_blocks/find_blocks_template.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "game/services/adaptive_manager.h"
#include "net/view/view_system.h"

using engine::GameObject;

namespace FindBlocksScene {

void Register(engine::App& app) {
    FindBlocksTemplate::Register();
    app.RegisterScene(SceneIndex::FindBlocks, "find blocks", Build);
}

void Build(engine::App& app) {
    engine::App::Scope scope(app);
    GameData* d = GameData::data();
    // Covers loading this scene before anything has set the shared game data. It is stored back so
    // that later users, such as the character template, get the same data.
    if (!d) {
        d = &GameData::Asset(app);
        GameData::data() = d;
    }
    // Repeats the call in Register so that Build also works on its own; a second registration does
    // nothing.
    FindBlocksTemplate::Register();
    // The characters are networked objects; alone, the spawner opens an offline room.
    if (!net::ViewSystem::Of(app)) net::ViewSystem::Install(app);

    // This object survives scene loads, so without the check each replay would add another.
    if (!AdaptiveManager::main()) {
        GameObject& o = app.CreateObject("Orientation");
        o.AddComponent<AdaptiveManager>();
        app.DontDestroyOnLoad(o);
    }

    GameObject& sun = app.CreateObject("Sun");
    sun.transform().SetEulerAngles({55, 30, 0});
    sun.AddComponent<engine::Light>().intensity = 0.85f;

    GameObject& rig = app.CreateObject("Camera Rig");
    // Kept inactive until the camera, layers and offsets are set, so the control does not wake
    // half configured.
    rig.SetActive(false);
    auto& cc = rig.AddComponent<CameraControl>();
    GameObject& camObj = app.CreateObject("Main Camera", &rig);
    camObj.SetTag("MainCamera");
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.farClipPlane = 200;
    cc.cam = &camObj.transform();
    cc.layers = Layers::CameraMask;
    // Higher over the yard than in the base: the chase needs to see who is coming.
    cc.ToplocalOffset = 15;
    cc.ToplocalOffset_potrait = 21;
    cc.SetCam_mode(CamMode::TopDown);
    rig.SetActive(true);

    // The match driver first: every block registers with it as it wakes.
    GameObject& match = app.CreateObject("FindBlocksGameManager");
    auto& gm = match.AddComponent<FindBlocksGameManager>();

    FindBlocksArena& arena = FindBlocksArena::Build(app, FindBlocksMap::LoadOrFallback(app.resources()));
    // The driver's object is already active here, so its Awake must not count on the door, the
    // receiver or the timer set below.
    gm.m_LobbyDoor = arena.lobbyDoor;
    gm.m_BlockReciever = arena.reciever;

    const FindBlocksHud::Built hud = FindBlocksHud::Build(app, gm);
    gm.m_Timer = hud.timer;
    if (GameScene* gs = GameScene::Instance()) {
        gs->m_CameraController = &cc;
        gs->m_GameData = d;
        gs->m_Joystick = hud.joystick;
    }

    GameObject& spawner = app.CreateObject("GameModePlayerManager");
    // Inactive until both spawn references are filled in, since waking it earlier would leave it
    // without start points.
    spawner.SetActive(false);
    auto& pm = spawner.AddComponent<GameModePlayerManager>();
    pm.m_SpawnPointsParent = &arena.runnerSpawns->transform();
    pm.m_EnemySpawnPoint = &arena.enemySpawn->transform();
    spawner.SetActive(true);
    engine::log::Info("find-blocks scene built: map {}, {} blocks, {} runner starts",
                      arena.map().file.name, gm.Blocks.size(), arena.map().runnerSpawns.size());
}

}  // namespace FindBlocksScene
