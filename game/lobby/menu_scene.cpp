/*
 * Builds everything the menu needs, in an order that later steps rely on. Services that outlive a
 * scene are created only if they do not exist yet; the room manager, cameras, canvas, launcher and
 * panels are made anew with each build. The launcher is created before the preview and the panels
 * because both write their objects into it, and the monetization services and the MenuLayout also
 * come before the panels, since a panel builder looks them up.
 */
#include "game/lobby/menu_scene.h"

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/app.h"
#include "game/match/game_network.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/character_model.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_layout.h"
#include "game/lobby/menu_panels.h"
#include "game/lobby/room/master_switcher.h"
#include "game/lobby/room/room_manager.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/network_mode.h"
#include "game/player/avatar_changer.h"
#include "game/services/adaptive_manager.h"
#include "game/services/ccu_manage.h"
#include "game/services/services_scene.h"
#include "net/view/view_system.h"

using engine::GameObject;

namespace {

// The preview stands away from everything else; only its camera sees this layer.
constexpr int kPreviewLayer = 29;
constexpr glm::vec3 kStage{0, -200, 0};

// Sets the layer on the object and, by recursion, on everything below it at the time of the call;
// children added later are not covered.
void SetLayerDeep(GameObject& o, int layer) {
    o.SetLayer(layer);
    for (GameObject* c : o.children()) SetLayerDeep(*c, layer);
}

// The entrance hall's corner where the preview character stands: a lit pad, a
// porthole glow behind it, and the character with one model per avatar.
engine::Camera& BuildPreview(engine::App& app, Launcher& l, const GameData& d) {
    GameObject& stage = app.CreateObject("Preview Stage");
    stage.transform().SetPosition(kStage);

    GameObject& pad = app.CreateObject("Pad", &stage);
    pad.transform().SetLocalScale({2.2f, 0.12f, 2.2f});
    pad.transform().SetLocalPosition({0, -0.06f, 0});
    pad.AddComponent<engine::MeshRenderer>(
        engine::meshes::Cylinder(), engine::Material::Lit("menu-pad", {0.16f, 0.32f, 0.42f, 1}));
    GameObject& port = app.CreateObject("Porthole", &stage);
    port.transform().SetLocalPosition({0, 1.5f, 2.6f});
    // A quarter turn about x tips the flat disc upright, so its round face points along z towards
    // the preview camera.
    port.transform().SetLocalEulerAngles({90, 0, 0});
    port.transform().SetLocalScale({2.6f, 0.05f, 2.6f});
    port.AddComponent<engine::MeshRenderer>(
        engine::meshes::Cylinder(),
        engine::Material::Unlit("menu-porthole", {0.05f, 0.25f, 0.45f, 1}));

    GameObject& character = app.CreateObject("character", &stage);
    // The half turn sits on this inner object, which leaves the outer "character" unrotated. The
    // launcher gets the outer one, so it can be turned from zero without undoing the resting pose.
    GameObject& holder = app.CreateObject("Avatar", &character);
    holder.transform().SetLocalEulerAngles({0, 180, 0});  // faces the camera at rest
    auto& changer = holder.AddComponent<AvatarChanger>();
    // Builds one model for each avatar name. The avatars and rend lists grow together, so one
    // index picks the same model in both.
    for (size_t i = 0; i < d.charavatar.size(); ++i) {
        GameObject& m = app.CreateObject("Model " + d.charavatar[i], &holder);
        engine::CharacterMaterials mats = engine::CharacterMaterials::Defaults(app);
        // The skin list may be shorter than the avatar list: with 5 avatars and 3 skins, models 3
        // and 4 keep the default skin.
        if (i < d.previewskin.size()) mats.skin = CharacterMaterial(app, d.previewskin[i]);
        auto& model = m.AddComponent<engine::CharacterModel>();
        model.Build(AvatarShapeOf(d.charavatar[i]), mats, glm::vec4(1));
        changer.avatars.push_back(&m);
        changer.rend.push_back(&model);
    }
    // Has to follow the loop, because it selects from the lists filled there.
    changer.OnAvatarchange(0);
    l.character = &character;
    l.main_avatar = &changer;

    GameObject& camObj = app.CreateObject("Preview Camera", &stage);
    camObj.transform().SetLocalPosition({0, 1.5f, -7.5f});
    camObj.transform().SetLocalEulerAngles({8, 0, 0});
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.fieldOfView = 32;
    // Bit 29 alone is set, so this camera draws the stage and nothing from the other layers.
    cam.cullingMask = 1u << kPreviewLayer;
    // Clears depth but not colour, so the backdrop painted by the main camera stays visible around
    // the character.
    cam.clearFlags = engine::ClearFlags::Depth;
    cam.depth = 1;
    // Comes after the pad, porthole, models and camera have been created, because an object
    // missing at this point would keep its old layer and be invisible to the preview camera. The
    // light below is made outside the stage and is not moved to the layer.
    SetLayerDeep(stage, kPreviewLayer);

    GameObject& light = app.CreateObject("Sun");
    light.transform().SetEulerAngles({40, 200, 0});
    light.AddComponent<engine::Light>().intensity = 0.9f;
    return cam;
}

}  // namespace

namespace MenuScene {

void Register(engine::App& app) { app.RegisterScene(SceneIndex::Menu, "menu", Build); }

void Build(engine::App& app) {
    GameData& d = GameData::Asset(app);
    // Installs the view system once per app; a later return to the menu finds it and also skips
    // the seat token set-up, which needs an existing client.
    if (!net::ViewSystem::Of(app)) {
        net::ViewSystem::Install(app);
        // Seat tokens live in the preferences, so a crashed run can return to its seat.
        if (net::Client* c = GameNetwork::Client()) GameNetwork::KeepSeatTokensIn(*c, app.prefs());
    }
    RegisterBotNetworkDataType();

    // Process-wide services come with the first menu and survive scene loads.
    if (!AdaptiveManager::main()) {
        GameObject& o = app.CreateObject("Orientation");
        o.AddComponent<AdaptiveManager>();
        app.DontDestroyOnLoad(o);
    }
    if (!CCUManage::main()) {
        GameObject& o = app.CreateObject("Remote Config");
        auto& ccu = o.AddComponent<CCUManage>();
        // The endpoint is handed over only when this object is first created. Start-up must
        // therefore fill MenuConnection before the first menu is built; a change made later does
        // not reach the service through this code.
        const MenuConnection& conn = MenuConnection::Of(app);
        ccu.data = &d;
        ccu.configHost = conn.configHost;
        ccu.configPort = conn.configPort;
        // The cache goes into the same folder as the preferences file. Preferences without a file
        // give no folder, so cacheFile is then left unset.
        if (!app.prefs().file().empty())
            ccu.cacheFile = app.prefs().file().parent_path() / "remote-config.json";
        app.DontDestroyOnLoad(o);
    }

    // The room's keepers, before the launcher so that they hear of a lost connection first:
    // a fresh room manager with every menu, one master switcher for the run.
    RoomManager::Place(app);
    if (!MasterSwitcher::Instance())
        app.CreateObject(MasterSwitcher::kObjectName).AddComponent<MasterSwitcher>();

    {
        const MenuConnection& conn = MenuConnection::Of(app);
        ServicesSetup setup{conn.configHost, conn.configPort, {}};
        // The default of -1 fails the range check, so a player without a stored choice leaves the
        // region empty. The upper bound catches an index saved when the list was longer: with 3
        // regions, 0 to 2 are accepted and 3 is ignored.
        const int region = app.prefs().GetInt("RegionPrefs", -1);
        if (region >= 0 && region < static_cast<int>(d.RegionsList.size()))
            setup.region = d.RegionsList[static_cast<size_t>(region)];
        // Must run before the panel loop, because BuildMenuExtras asks for the MonetizationManager
        // while it builds its row.
        BuildMonetizationServices(app, setup);
    }

    // Backdrop: the deep-blue water beyond the hall's windows.
    GameObject& bgCam = app.CreateObject("Main Camera");
    bgCam.SetTag("MainCamera");
    auto& bg = bgCam.AddComponent<engine::Camera>();
    // An empty mask draws no objects at all; this camera is there only to fill the screen with the
    // background colour.
    bg.cullingMask = 0;
    bg.backgroundColor = {0.02f, 0.08f, 0.17f, 1};

    engine::ui::Canvas& canvas = engine::ui::MakeCanvas(app, "Launcher", {1280, 720}, 10);
    GameObject& root = canvas.gameObject();
    // Added before the panels are built, since BuildMenuExtras searches for it to register its
    // row.
    MenuLayout& layout = root.AddComponent<MenuLayout>();
    auto& l = root.AddComponent<Launcher>();
    l.data = &d;
    // The layout gets the preview camera so that it can switch the camera's viewport when the
    // screen turns.
    layout.preview = &BuildPreview(app, l, d);

    auto& music = root.AddComponent<engine::AudioSource>();
    music.clip = engine::synth::MenuMusic();
    music.loop = true;
    music.volume = 0.35f;
    l.musicsource = &music;
    GameObject& clickObj = app.CreateObject("click", &root);
    auto& click = clickObj.AddComponent<engine::AudioSource>();
    click.clip = engine::synth::Click();
    click.volume = 0.8f;
    l.click = &click;

    // Holds references and lives only until this function returns, so builders may use it while
    // they run but must not keep its address in a listener.
    MenuBuild build{app, l, root, d};
    for (const MenuPanelEntry& e : MenuPanelTable()) {
        GameObject& panel = e.build(build);
        // Stores the panel through the row's member pointer as soon as it is built, before the
        // next builder runs; that is how BuildMenuExtras already finds the title.
        l.*(e.slot) = &panel;
    }
    engine::log::Info("menu scene built: {} panels, {} regions", MenuPanelTable().size(),
                      d.RegionsList.size());
}

}  // namespace MenuScene
