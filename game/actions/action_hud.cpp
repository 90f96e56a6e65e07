#include "game/actions/action_hud.h"

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/screen.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/meeting/voting_panel.h"
#include "game/actions/meeting_calls.h"
#include "game/camera/camera_control.h"
#include "game/match/game_manager.h"
#include "game/match/my_pv.h"
#include "game/player/character_hooks.h"
#include "game/player/kill_trigger.h"
#include "game/player/player_controller.h"
#include "game/ui/sound_manager.h"
#include "game/ui/short_side_scaler.h"

namespace ui = engine::ui;
using engine::GameObject;

namespace {
constexpr glm::vec4 kKill{0.86f, 0.2f, 0.22f, 1};
constexpr glm::vec4 kReport{0.95f, 0.55f, 0.12f, 1};
constexpr glm::vec4 kUse{0.2f, 0.7f, 0.45f, 1};
constexpr glm::vec4 kSabotage{0.55f, 0.2f, 0.62f, 1};
constexpr glm::vec4 kNeutral{0.22f, 0.3f, 0.42f, 0.95f};
constexpr glm::vec2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kTopLeft{0, 1}, kTopRight{1, 1},
    kCentre{0.5f, 0.5f};

ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }


ui::Button& Action(GameObject& parent, const char* name, const char* label, glm::vec2 anchor,
                   glm::vec2 pos, float size, glm::vec4 color) {
    ui::Button& b = ui::MakeButton(parent, name, label, {size, size}, color);
    RT(b.gameObject()).Place(anchor, pos, {size, size});
    return b;
}

ui::Text& Countdown(ui::Button& on, const char* name) {
    // Over the button's top edge, so the action's name stays readable while it counts.
    ui::Text& t = ui::MakeText(on.gameObject(), name, "0", ui::style::kLarge * 1.4f,
                               ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Place({0.5f, 1}, {0, 4}, {160, 60});
    t.bold = true;
    t.outline = true;
    return t;
}

GameObject& Banner(engine::App& app, GameObject& parent, const char* name, const char* text,
                   glm::vec4 color) {
    ui::Image& p = ui::MakePanel(parent, name, kCentre, {0, 0}, {900, 220});
    p.color = color;
    p.gameObject().AddComponent<ui::CanvasGroup>();
    ui::Text& t = ui::MakeText(p.gameObject(), "Text", text, ui::style::kLarge * 1.8f,
                               ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Stretch();
    t.bold = true;
    t.outline = true;
    p.gameObject().SetActive(false);
    (void)app;
    return p.gameObject();
}
}  // namespace

namespace ActionHud {

InputManager& Build(engine::App& app, GameManager* gm, CameraControl* cam, MyPV* meeting) {
    engine::App::Scope scope(app);
    // Built inactive so every reference is in place before the controller wakes.
    GameObject& holder = app.CreateObject("InputManager");
    holder.SetActive(false);
    auto& im = holder.AddComponent<InputManager>();

    // Sound: music on its own source, effects on another.
    GameObject& soundObj = app.CreateObject("SoundManager");
    auto& sound = soundObj.AddComponent<SoundManager>();
    GameObject& musicObj = app.CreateObject("Music", &soundObj);
    sound.musicsource = &musicObj.AddComponent<engine::AudioSource>();
    sound.musicsource->outputGroup = engine::MixerGroup::Music;
    sound.musicsource->loop = true;
    GameObject& sfxObj = app.CreateObject("Effects", &soundObj);
    sound.sfxsource = &sfxObj.AddComponent<engine::AudioSource>();
    sound.LoadDefaultClips();

    ui::Canvas& canvas = ui::MakeCanvas(app, "HUD", {1280, 720}, 10);
    canvas.matchWidthOrHeight = 1.0f;
    canvas.gameObject().AddComponent<ShortSideScaler>().canvas = &canvas;
    GameObject& root = ui::CreateUiObject(app, "UI", &canvas.gameObject());
    RT(root).Stretch();
    im.UI = &root;

    GameObject& play = ui::CreateUiObject(app, "Gameplay", &root);
    RT(play).Stretch();
    im.Gameplay = &play;

    im.joy = &ui::MakeJoystick(play, "Joystick", 220);
    RT(im.joy->gameObject()).Place(kBottomLeft, {150, 160}, {220, 220});

    im.KillButton = &Action(play, "KillButton", "KILL", kBottomRight, {-110, 110}, 170, kKill);
    im.killcoldown = &Countdown(*im.KillButton, "KillCooldown");
    im.sabotage = &Action(play, "Sabotage", "SABOTAGE", kBottomRight, {-290, 100}, 140, kSabotage);
    im.sabotagecoldown = &Countdown(*im.sabotage, "SabotageCooldown");
    im.sabotagecoldown->gameObject().SetActive(false);
    im.ReportButton =
        &Action(play, "ReportButton", "REPORT", kBottomRight, {-290, 100}, 140, kReport);
    im.UseButton = &Action(play, "UseButton", "USE", kBottomRight, {-110, 290}, 140, kUse);
    im.EmergencyButton =
        &Action(play, "EmergencyButton", "MEETING", kBottomRight, {-110, 290}, 140, kReport);
    im.emergencycooldown = &Countdown(*im.EmergencyButton, "EmergencyCooldown");
    im.VentButton = &Action(play, "VentButton", "VENT", kBottomRight, {-290, 270}, 130, kNeutral);
    im.VentExit = &Action(play, "VentExit", "EXIT", kBottomRight, {-110, 110}, 150, kNeutral);
    im.VentExit->gameObject().SetActive(false);
    im.CamSwitch = &Action(play, "CamSwitch", "VIEW", kTopRight, {-70, -150}, 100, kNeutral);

    // Shared task progress, top left.
    ui::Image& bar = ui::MakePanel(play, "Progress", kTopLeft, {20, -20}, {460, 70});
    RT(bar.gameObject()).pivot = {0, 1};
    im.Progressbar = &ui::MakeSlider(bar.gameObject(), "Progressbar", 0, 1, 0);
    RT(im.Progressbar->gameObject()).Place({0, 0.5f}, {16, 0}, {300, 28}, {0, 0.5f});
    im.Progressbar->interactable = false;
    im.counter = &ui::MakeText(bar.gameObject(), "Counter", "TASKS 0/0", ui::style::kSmall,
                               ui::TextAnchor::MiddleRight);
    RT(im.counter->gameObject()).Place({1, 0.5f}, {-14, 0}, {140, 40}, {1, 0.5f});

    ui::Button& chat =
        Action(play, "popupchatpanel", "CHAT", kTopRight, {-190, -150}, 100, kNeutral);
    im.popupchatpanel = &chat.gameObject();
    ui::Button& impChat =
        Action(play, "imposterchat", "TEAM", kTopRight, {-310, -150}, 100, kKill * 0.8f);
    im.imposterchat = &impChat.gameObject();

    // Free play: leave, change role, die or revive.
    ui::Button& exit = ui::MakeButton(play, "exitmatchbut", "LEAVE", {160, 60}, kNeutral);
    RT(exit.gameObject()).Place(kTopLeft, {20, -110}, {160, 60});
    exit.onClick.AddListener([&im] { im.LeaveRoom(); });
    im.exitmatchbut = &exit.gameObject();
    GameObject& extra = ui::CreateUiObject(app, "extrabuttons", &play);
    RT(extra).Place(kTopLeft, {20, -185}, {360, 70}, {0, 1});
    im.memeimposter = &ui::MakeButton(extra, "memeimposter", "ROLE", {170, 60}, kSabotage);
    RT(im.memeimposter->gameObject()).Place({0, 0.5f}, {0, 0}, {170, 60});
    im.Alivebutton = &ui::MakeButton(extra, "Alivebutton", "DIE/LIVE", {170, 60}, kKill);
    RT(im.Alivebutton->gameObject()).Place({0, 0.5f}, {185, 0}, {170, 60});
    im.extrabuttons = &extra;

    // Sound levels, tucked under a small button.
    ui::Image& volume = ui::MakePanel(play, "VolumePanel", kTopRight, {-200, -290}, {380, 150});
    auto& levels = volume.gameObject().AddComponent<SetAudioLevels>();
    levels.mainMixer = &engine::Audio::Of(app).mixer();
    levels.music = &ui::MakeSlider(volume.gameObject(), "MusicSlider", -80, 0, -10);
    RT(levels.music->gameObject()).Place({0.5f, 0.7f}, {0, 0}, {320, 28});
    levels.sfx = &ui::MakeSlider(volume.gameObject(), "SfxSlider", -80, 0, 0);
    RT(levels.sfx->gameObject()).Place({0.5f, 0.3f}, {0, 0}, {320, 28});
    volume.gameObject().SetActive(false);
    ui::Button& sound_ = Action(play, "SoundButton", "SND", kTopRight, {-430, -150}, 100, kNeutral);
    GameObject* vol = &volume.gameObject();
    sound_.onClick.AddListener([vol] { vol->SetActive(!vol->activeSelf()); });

    // Intros and the demo panel.
    im.deadbody = &Banner(app, root, "deadbody", "DEAD BODY REPORTED", {0.45f, 0.08f, 0.08f, 0.9f});
    im.emergency = &Banner(app, root, "emergency", "EMERGENCY MEETING", {0.5f, 0.3f, 0.05f, 0.9f});
    GameObject& preview = ui::CreateUiObject(app, "PreviewPanel", &root);
    RT(preview).Stretch();
    im.PreviewPanel = &preview;

    im.cam = cam;
    if (gm) im.sabotagepanel = gm->sabotagepanel;
    im.Points = {{-1400, 0}, {1400, 0}, {0, 900}, {0, -900}};
    // Without a meeting panel the calls only run the intro and return to play.
    if (meeting && !meeting->gameObject().GetComponent<MeetingCalls>() &&
        !meeting->gameObject().GetComponent<VotingPanel>())
        meeting->gameObject().AddComponent<MeetingCalls>();

    if (GameObject* table = app.Find("EmergencyTable"))
        if (GameObject* meetingVolume = table->Find("Trigger"))
            if (!meetingVolume->GetComponent<EmergnecyMeeting>())
                meetingVolume->AddComponent<EmergnecyMeeting>();

    // The hooks outlive this scene: they find the current HUD rather than holding this one.
    CharacterHooks::Of(app).bindActionController = [](PlayerController&) {
        if (InputManager* hud = InputManager::manager()) hud->InitalizeME();
    };
    if (cam)
        cam->OnCamModeChange.Subscribe([](CamMode m) {
            if (InputManager* hud = InputManager::manager()) hud->ChangeStencil(m);
        });
    GameManager::hooks().demoMode = [](bool on) {
        if (InputManager* hud = InputManager::manager()) hud->InDemo(on);
    };
    holder.SetActive(true);
    return im;
}

}  // namespace ActionHud
