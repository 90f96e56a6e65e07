/*
 * Assembles a playable scene around the loaded match map: global game state, darkness plane,
 * camera rig, one local character, bots and a HUD. A single component then runs it, passing input
 * to the local character in Update and placing the name labels in LateUpdate. The order of
 * assembly matters: the camera and the binding hook must exist before characters are spawned, and
 * the label list must be complete before the HUD fills in its text pointers. The local character
 * is only known to that component once the hook has run, so both per-frame methods check for it.
 */
#include "walk_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/screen.h"
#include "engine/ui/factory.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/camera_control.h"
#include "game/camera/off_screen_indicator.h"
#include "game/camera/shadow_caster.h"
#include "game/camera/touch_pad.h"
#include "game/map/layers.h"
#include "game/map/match_map_loader.h"
#include "game/map/match_map_scene.h"
#include "game/match/game_data.h"
#include "game/match/game_scene.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"
#include "game/services/adaptive_manager.h"

using namespace engine;

namespace {

// What the action controller will do for the local character: stick and keys
// to its axes, the camera button, the stencil per camera mode, markers and
// name labels over the characters in sight.
class WalkAbout : public Component {
public:
    // Null until the bind hook in BuildWalkScene runs; until then no input is forwarded and no
    // label moves.
    PlayerController* me = nullptr;
    ui::Joystick* stick = nullptr;
    CameraControl* rig = nullptr;
    OffScreenIndicator* markers = nullptr;
    Camera* camera = nullptr;
    ui::Canvas* hud = nullptr;
    // One entry per character. The text pointer starts null and is filled by BuildHud, and
    // LateUpdate uses it without a check, so an entry added after the HUD is built needs its own
    // label.
    std::vector<std::pair<PlayerController*, ui::Text*>> labels;
    LayerMask sight = 0;

    // Shared by the C key and the HUD button. The stencil is not touched here; the OnCamModeChange
    // subscription in BuildWalkScene takes care of it.
    void ToggleCamera() {
        if (rig)
            rig->SetCam_mode(rig->Cam_mode() == CamMode::TopDown ? CamMode::FreeLook
                                                                 : CamMode::TopDown);
    }

    void Update() override {
        if (!me) return;
        Input& in = Input::Of(app());
        float h = in.GetAxis("Horizontal"), v = in.GetAxis("Vertical");
        if (stick) {
            h += stick->Horizontal();
            v += stick->Vertical();
        }
        // Keys and stick add up, so the sum is cut back to the axis range: a held key at 1 plus a
        // stick at 0.7 would otherwise give 1.7.
        me->InputH = std::clamp(h, -1.0f, 1.0f);
        me->InputV = std::clamp(v, -1.0f, 1.0f);
        if (in.GetKeyDown(Key::C)) ToggleCamera();
    }

    // Hides or places each name label. The markers are updated before the early return, so they
    // keep working while no character is bound yet. The local character skips both wall tests, and
    // its name shows whenever its head is in front of the camera.
    void LateUpdate() override {
        if (markers) markers->ExecuteIndicator();
        if (!camera || !me) return;
        const bool topDown = rig && rig->Cam_mode() == CamMode::TopDown;
        const ShadowCaster* sc = me->shadowxcaster;
        // The zero vector is only a filler for a missing caster; the vision test below is skipped
        // in that case.
        const glm::vec3 eye =
            sc ? sc->transform().position() + glm::vec3(0, sc->castHeight, 0) : glm::vec3(0);
        const float sf = hud ? hud->scaleFactor() : 1.0f;
        for (auto& [pc, label] : labels) {
            const glm::vec3 head = pc->MainBody->transform().position() + glm::vec3(0, 1.95f, 0);
            const glm::vec3 s = camera->WorldToScreenPoint(head);
            bool shown = s.z > 0;
            // In free-look a name behind a wall stays hidden like its owner.
            if (shown && !topDown && pc != me)
                shown = !PhysicsWorld::Of(app()).Linecast(camera->transform().position(), head,
                                                          rig ? rig->layers : sight,
                                                          TriggerQuery::Ignore);
            // In top-down a name outside the vision fan would give its owner away.
            if (shown && topDown && sc && pc != me) {
                // Both ends of the sight line are raised by the same castHeight, so the test runs
                // above the ground and not along it.
                const glm::vec3 feet =
                    pc->MainBody->transform().position() + glm::vec3(0, sc->castHeight, 0);
                // The distance is compared first, so the linecast is only made for characters
                // within the radius.
                shown = glm::distance(feet, eye) < sc->Radius &&
                        !PhysicsWorld::Of(app()).Linecast(eye, feet, sight, TriggerQuery::Ignore);
            }
            label->gameObject().SetActive(shown);
            // Screen pixels are divided by the canvas scale to get canvas units: at a scale of 2,
            // pixel x = 600 becomes 300. This relies on the labels being anchored to the lower
            // left corner, as BuildHud places them.
            RT(*label).anchoredPosition = glm::vec2(s) / sf;
        }
    }

    static ui::RectTransform& RT(Component& c) {
        return *c.gameObject().GetComponent<ui::RectTransform>();
    }
};

ui::RectTransform& RectOf(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// Outside the vision fan the base goes dark but its walls stay faintly visible:
// a plane over the whole map that draws only where the fan did not write the stencil.
GameObject* BuildDarkness(App& app) {
    GameObject& dark = app.CreateObject("shadowcam");
    dark.transform().SetPosition({0, 2.7f, 0});
    auto mat = Material::Transparent("darkness", {0.0f, 0.01f, 0.04f, 0.82f}, false);
    // Without the depth test the plane covers what lies below it whatever the depth buffer holds,
    // and the late queue draws it after the ordinary transparent objects.
    mat->depthTest = false;
    mat->cull = Cull::Off;
    mat->renderQueue = render_queue::kTransparent + 100;
    mat->SetInt(kStencilComp, 2);
    dark.AddComponent<MeshRenderer>(meshes::Plane({400, 400}), mat);
    return &dark;
}

// Expects the rig, the camera and the full label list to be set on the component already, since it
// reads all three. The station may be null when the map has no triggers; it is passed on as the
// marker's target as it is.
void BuildHud(App& app, WalkAbout& walk, Transform* station) {
    ui::Canvas& canvas = ui::MakeCanvas(app, "HUD");
    walk.hud = &canvas;
    GameObject& root = canvas.gameObject();

    // The look pad covers the screen behind every other control.
    GameObject& padObj = ui::CreateUiObject(app, "Look Pad", &root);
    RectOf(padObj).Stretch();
    padObj.AddComponent<ui::Image>().color = glm::vec4(0);
    auto& pad = padObj.AddComponent<TouchPad>();
    pad.cam = walk.rig;

    // The binding is a reference, so assigning the label writes into the component's own list.
    for (auto& [pc, label] : walk.labels) {
        ui::Text& t = ui::MakeText(root, "Name " + pc->pv->NickName, pc->pv->NickName,
                                   ui::style::kSmall, ui::TextAnchor::MiddleCenter);
        t.outline = true;
        t.bold = true;
        // The pivot at the bottom centre keeps a name centred over the head and lets it grow
        // upwards from that point.
        RectOf(t.gameObject()).Place({0, 0}, {0, 0}, {180, 30}, {0.5f, 0});
        label = &t;
    }

    // The station marker: circle on screen, arrow at the edge, distance below.
    auto& osi = root.AddComponent<OffScreenIndicator>();
    osi.indicator1 = MakeIndicatorMarker(root, "Station Marker", {1.0f, 0.85f, 0.2f, 1});
    osi.indicator1.IsActive = true;
    osi.indicator1.Target = station;
    osi.mainCamera = walk.camera;
    walk.markers = &osi;

    ui::Joystick& stick = ui::MakeJoystick(root, "Joystick", 220);
    RectOf(stick.gameObject()).Place({0, 0}, {40, 40}, {220, 220}, {0, 0});
    walk.stick = &stick;
    if (GameScene* gs = GameScene::Instance()) gs->m_Joystick = &stick;

    ui::Button& camButton = ui::MakeButton(root, "Camera Button", "Camera", {170, 64});
    RectOf(camButton.gameObject()).Place({1, 1}, {-20, -20}, {170, 64}, {1, 1});
    // The capture refers to the component itself, which has to live as long as the button does.
    camButton.onClick.AddListener([&walk] { walk.ToggleCamera(); });

    ui::Text& hint = ui::MakeText(root, "Hint", "WASD or the stick: walk   drag: look   C: camera",
                                  ui::style::kSmall, ui::TextAnchor::LowerRight);
    hint.outline = true;
    RectOf(hint.gameObject()).Place({1, 0}, {-20, 16}, {620, 30}, {1, 0});
}

}  // namespace

// Everything runs locally: the mode is free play and this process counts as the master client. If
// the map offers no spawn points, the function stops after the camera setup, leaving no characters
// and no HUD.
void BuildWalkScene(App& app) {
    GameData& data = GameData::Asset(app);
    GameData::data() = &data;
    GameData::mode() = NetworkMode::FreePlay;
    GameData::setting() = &data.defaultsettingFreePlay;
    MyNetwork::IsMasterClient() = true;
    if (GameData::NickName().empty()) GameData::NickName() = "You";

    SceneRegistry::Of(app).settings.ambientColor = {0.3f, 0.3f, 0.34f};
    PhysicsWorld::Of(app).SetGravity({0, 0, 0});
    MatchMapLoadOptions load;
    load.navigation = false;  // nobody walks by path here
    MatchMapScene& map = LoadMatchMapScene(app, load);
    PlayerTemplate::Register();
    GameObject* darkness = BuildDarkness(app);

    app.CreateObject("Orientation").AddComponent<AdaptiveManager>();

    // The camera rig: top-down trailing and free-look orbit, its camera the main one.
    GameObject& rigObj = app.CreateObject("Camera Rig");
    auto& rig = rigObj.AddComponent<CameraControl>();
    GameObject& camObj = app.CreateObject("Main Camera", &rigObj);
    camObj.SetTag("MainCamera");
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 50;
    cam.backgroundColor = {0.01f, 0.04f, 0.1f, 1};
    rig.cam = &camObj.transform();
    rig.TopDownOffset_potrait = {0, 6.5f, -3.0f};
    rig.y = 8;  // free-look starts looking slightly down, under the ceiling
    rig.maxDistance = 5;
    rig.maxDistance_potrait = 7;
    rig.minDistance = 1;
    // LateUpdate uses the same layers in free-look, so a name is hidden by whatever this mask
    // contains.
    rig.layers = Layers::CameraMask;
    rig.shadowcam = darkness;
    rig.celling = map.celling;
    if (GameScene* gs = GameScene::Instance()) {
        gs->m_CameraController = &rig;
        gs->m_GameData = &data;
    }

    // Puts a character on a spawn object and fills in its identity. The position goes to MainBody
    // and not to the template's root, and only the yaw of the spawn is used. The spawn object
    // stays referenced afterwards, so it must not be destroyed while the character uses it.
    auto spawn = [&](GameObject& at, bool mine, int skin, int avatar,
                     const std::string& name) -> PlayerController& {
        GameObject& o = PlayerTemplate::Build(app);
        auto* pc = o.GetComponent<PlayerController>();
        pc->MainBody->transform().SetPosition(at.transform().position());
        pc->currentYRotation = at.transform().eulerAngles().y;
        pc->spawnpoint = &at.transform();
        pc->pv->IsMine = mine;
        pc->pv->AI = !mine;
        pc->AI = !mine;
        pc->pv->NickName = name;
        pc->currentskin = skin;
        pc->currentavatar = avatar;
        pc->SetCanInput(true);
        return *pc;
    };

    GameObject& walkObj = app.CreateObject("Walk About");
    auto& walk = walkObj.AddComponent<WalkAbout>();
    walk.rig = &rig;
    walk.camera = &cam;
    walk.sight = Layers::SightMask;

    // The local character binds the camera when it starts, as the action controller does in a
    // match.
    CharacterHooks::Of(app).bindActionController = [&rig, &walk](PlayerController& pc) {
        // Set before the camera mode, so the mode-change handler below already finds the
        // character. The stencil is also set directly at the end, which makes the first state
        // independent of whether a mode change is reported.
        walk.me = &pc;
        rig.InDemo(false);
        rig.Initalize(pc);
        rig.SetCam_mode(CamMode::TopDown);
        pc.SetStencil(1);
    };
    // The stencil is 1 in top-down and 0 in any other mode. The check covers a mode change that
    // comes before a character is bound.
    rig.OnCamModeChange.Subscribe([&walk](CamMode m) {
        if (walk.me) walk.me->SetStencil(m == CamMode::TopDown ? 1 : 0);
    });

    // Free-play points win when there are any; otherwise the ordinary match points serve.
    const std::vector<GameObject*>& spawns =
        map.freeplayspawnPoints.empty() ? map.spawnPoints : map.freeplayspawnPoints;
    if (spawns.empty()) {
        log::Error("the map has no spawn points; the walk-about stays empty");
        return;
    }
    const int palette = static_cast<int>(data.skincolors.size());
    // At least 1, because the bot loop takes a remainder by it.
    const int avatars = std::max(data.AvatarCount(), 1);
    PlayerController& me = spawn(*spawns.front(), true, 0, 0, GameData::NickName());
    walk.labels.emplace_back(&me, nullptr);
    // The limit counts the local character too: ten spawn points give 7, so indices 1 to 6 become
    // six bots.
    const size_t bots = std::min<size_t>(spawns.size(), 7);
    for (size_t i = 1; i < bots; ++i) {
        const int k = static_cast<int>(i);
        // Bot 1 takes the first name in the list. With two names, bot 3 finds none left and is
        // called "Bot 3".
        const std::string name =
            i - 1 < data.AiNames.size() ? data.AiNames[i - 1] : "Bot " + std::to_string(k);
        // Steps of three spread the colours: with ten of them, bots 1 to 6 get 3, 6, 9, 2, 5 and
        // 8. An empty palette gives -1 and avoids a division by zero.
        PlayerController& bot =
            spawn(*spawns[i], false, palette > 0 ? (k * 3) % palette : -1, k % avatars, name);
        walk.labels.emplace_back(&bot, nullptr);
    }
    // The marker points at the station farthest from where the walk starts.
    Transform* station = nullptr;
    // Starting below zero lets even a trigger at distance 0 be chosen. Of two equally far triggers
    // the earlier one stays.
    float best = -1;
    for (GameObject* t : map.triggers) {
        const float d =
            glm::distance(t->transform().position(), spawns.front()->transform().position());
        if (d > best) best = d, station = &t->transform();
    }
    BuildHud(app, walk, station);
    // Passes the positions set above to the physics world, so that queries made before its first
    // step find the characters at their spawns.
    PhysicsWorld::Of(app).SyncTransforms();
}
