#include "game/match/match_scene.h"

#include <algorithm>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "game/actions/action_hud.h"
#include "game/actions/input_manager.h"
#include "game/actions/task_hud_link.h"
#include "game/actions/task_manager.h"
#include "game/bots/bot_links.h"
#include "game/camera/camera_control.h"
#include "game/map/layers.h"
#include "game/map/match_map_loader.h"
#include "game/map/match_map_scene.h"
#include "game/map/room_looks.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/game_network.h"
#include "game/match/game_scene.h"
#include "game/match/match_net.h"
#include "game/match/match_windows.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/player_manager.h"
#include "game/match/player_manager_local.h"
#include "game/match/role_receiver.h"
#include "game/match/scene_views.h"
#include "game/meeting/meeting_hud_link.h"
#include "game/meeting/popup_chat.h"
#include "game/meeting/voting_panel.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"
#include "game/services/adaptive_manager.h"
#include "game/ui/room_sounds.h"
#include "game/services/monetization_manager.h"
#include "game/actions/sabotage_scene.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

using engine::GameObject;

namespace {

GameSetting* DefaultSetting(GameData& d) {
    switch (GameData::mode()) {
        case NetworkMode::Online:
            return &d.defaultsetting10online;
        case NetworkMode::Offline:
            return &d.defaultsetting10offline;
        case NetworkMode::FreePlay:
            return &d.defaultsettingFreePlay;
        case NetworkMode::Missions:
            return &d.defaultsettingMissions;
    }
    return &d.defaultsettingFreePlay;
}

// Outside the vision fan the base goes dark, its walls faintly visible: a plane over the
// whole map drawn only where the fan wrote no stencil.
GameObject& Darkness(engine::App& app) {
    GameObject& dark = app.CreateObject("shadowcam");
    dark.transform().SetPosition({0, 2.7f, 0});
    auto mat = engine::Material::Transparent("darkness", {0.0f, 0.01f, 0.04f, 0.82f}, false);
    mat->depthTest = false;
    mat->cull = engine::Cull::Off;
    mat->renderQueue = engine::render_queue::kTransparent + 100;
    mat->SetInt(engine::kStencilComp, 2);
    dark.AddComponent<engine::MeshRenderer>(engine::meshes::Plane({400, 400}), mat);
    return dark;
}

std::vector<engine::Transform*> Transforms(const std::vector<GameObject*>& list) {
    std::vector<engine::Transform*> out;
    for (GameObject* o : list) out.push_back(&o->transform());
    return out;
}

}  // namespace

namespace MatchScene {

namespace {
std::vector<Part>& Parts() {
    static std::vector<Part> parts;
    return parts;
}
}  // namespace

void AddPart(Part part) {
    auto& parts = Parts();
    if (part && std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
}

void Register(engine::App& app) {
    MatchTemplates::Register();
    PlayerManager::RegisterTemplate();
    app.RegisterScene(SceneIndex::Match, "match", Build);
}

void Build(engine::App& app) {
    GameData* d = GameData::data();
    if (!d) {
        d = &GameData::Asset(app);
        GameData::data() = d;
    }
    if (!GameData::setting()) GameData::setting() = DefaultSetting(*d);
    MatchTemplates::Register();

    MatchMapScene& map = LoadMatchMapScene(app);

    // The orientation watch is process-wide; the menu creates it, a match started directly makes
    // one.
    if (!AdaptiveManager::main()) {
        GameObject& o = app.CreateObject("Orientation");
        o.AddComponent<AdaptiveManager>();
        app.DontDestroyOnLoad(o);
    }

    // Likewise the one monetization manager of the run, which every ad request and analytics
    // event of the match goes to.
    if (!MonetizationManager::Instance()) {
        GameObject& o = app.CreateObject("MonetizationManager");
        o.AddComponent<MonetizationManager>();
    }

    GameObject& sun = app.CreateObject("Sun");
    sun.transform().SetEulerAngles({55, 30, 0});
    auto& light = sun.AddComponent<engine::Light>();
    light.color = RoomLooks::Of(app).atmosphere.sun;
    light.intensity = RoomLooks::Of(app).atmosphere.sunIntensity;

    // Camera rig: the rig follows the character, the camera sits on a local offset.
    GameObject& rig = app.CreateObject("Camera Rig");
    rig.SetActive(false);
    auto& cc = rig.AddComponent<CameraControl>();
    GameObject& camObj = app.CreateObject("Main Camera", &rig);
    camObj.SetTag("MainCamera");
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.cullingMask = ~(1u << MatchWindows::kPreviewLayer);
    cam.farClipPlane = 200;
    cc.cam = &camObj.transform();
    cc.layers = Layers::CameraMask;
    cc.celling = map.celling;
    cc.shadowcam = &Darkness(app);
    // The match opens in free-look (the rig's own default), a few metres behind and above the
    // character and looking slightly down, so the body is a figure in the room, not the screen.
    cc.y = 6;
    cc.maxDistance = 5.5f;
    cc.maxDistance_potrait = 7;
    cc.minDistance = 1;
    rig.SetActive(true);
    if (GameScene* gs = GameScene::Instance()) {
        gs->m_CameraController = &cc;
        gs->m_GameData = d;
    }

    GameObject& match = app.CreateObject("GameManager");
    match.SetActive(false);
    match.AddComponent<MyNetwork>();
    auto& gm = match.AddComponent<GameManager>();
    gm.data = d;
    gm.spawnPoints = Transforms(map.spawnPoints);
    gm.freeplayspawnPoints = Transforms(map.freeplayspawnPoints);
    MatchWindows::Build(app, gm);
    match.AddComponent<PlayerManagerLocal>();

    GameObject& meeting = app.CreateObject("VotingPanel");
    meeting.SetActive(false);
    if (GameData::mode() == NetworkMode::Online && net::ViewSystem::Of(app)) {
        // The view first, with its fixed id: the dispatcher binds to it when it wakes.
        meeting.AddComponent<net::NetworkView>().SetSceneViewId(SceneViewIds::Meeting);
        MatchNet::InstallViews(app);
    }
    meeting.AddComponent<MyPV>();
    auto& vp = meeting.AddComponent<VotingPanel>();
    gm.pane = &vp;

    // Doors, sabotage and vents, with their panels.
    SabotageScene::Build(app, map);

    // Until the action controller exists: demo mode is the camera's, binding is the camera's.
    GameManager::Hooks& hooks = GameManager::hooks();
    hooks.demoMode = [](bool on) {
        if (GameScene* gs = GameScene::Instance())
            if (CameraControl* c = gs->CameraController()) c->InDemo(on);
    };
    CharacterHooks::Of(app).bindActionController = [](PlayerController& pc) {
        GameScene* gs = GameScene::Instance();
        CameraControl* c = gs ? gs->CameraController() : nullptr;
        if (!c) return;
        c->Initalize(pc);
        pc.SetStencil(c->Cam_mode() == CamMode::TopDown ? 1 : 0);
        c->OnCamModeChange.Subscribe([](CamMode m) {
            if (PlayerController* me = PlayerController::manager())
                me->SetStencil(m == CamMode::TopDown ? 1 : 0);
        });
    };

    // The base's sound: each room's ambience under the listener, steps by floor.
    app.CreateObject("Ambience").AddComponent<RoomAmbience>();
    CharacterHooks::Of(app).stepSoundAt = [&app](glm::vec3 p) {
        return room_sounds::StepAt(app, p);
    };

    InputManager& hud = ActionHud::Build(app, &gm, &cc, meeting.GetComponent<MyPV>());
    TaskHudLink::Connect(hud, TaskManager::Build(app, &map));
    MeetingHudLink::Connect();
    BotLinks::Connect(app);

    meeting.SetActive(true);
    // The meeting panel exists once its object woke: the HUD slides it in after an intro, and
    // the chats of play hang from the HUD's chat buttons.
    hud._panel = &vp;
    hud.votingPanel = vp.votingpanel;
    PopupChat::Build(vp, hud);
    match.SetActive(true);
    if (GameData::mode() == NetworkMode::Online) {
        // The room closed when the match started, so every client counts the same humans: a
        // master that takes over later, or one that never ran the menu's start, decides the
        // one-human rule with the real number.
        if (const net::Room* room = GameNetwork::CurrentRoom())
            GameManager::PlayerCountOnStart() = room->PlayerCount();
        PlayerManager::CreateOwn(app);
    }
    for (Part part : Parts()) part(app);
    engine::log::Info("match scene built: mode {}, {} spawn points", ToString(GameData::mode()),
                      gm.spawnPoints.size());
}

}  // namespace MatchScene
