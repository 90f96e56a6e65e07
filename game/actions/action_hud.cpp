#include "game/actions/action_hud.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/screen.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/hud_cue.h"
#include "game/actions/input_manager.h"
#include "game/actions/sabotage.h"
#include "game/meeting/voting_panel.h"
#include "game/actions/meeting_calls.h"
#include "game/camera/camera_control.h"
#include "game/camera/indicator_hud.h"
#include "game/camera/name_labels.h"
#include "game/camera/touch_pad.h"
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


// Every HUD button's icon, from the icon font (a knife-sight for kill, a megaphone for report,
// a hand for use, a bell for the meeting, a bolt for sabotage, a grate for the vent, ...).
constexpr std::pair<const char*, unsigned> kIcons[] = {
    {"KillButton", 0xe1b3},     {"Sabotage", 0xea0b},       {"ReportButton", 0xef49},
    {"UseButton", 0xe925},      {"EmergencyButton", 0xe7f7}, {"VentButton", 0xe9b0},
    {"VentExit", 0xe879},       {"CamSwitch", 0xe04b},      {"popupchatpanel", 0xe0b7},
    {"imposterchat", 0xe0bf},   {"SoundButton", 0xe050},    {"exitmatchbut", 0xe9ba},
    {"memeimposter", 0xe8d4},   {"Alivebutton", 0xe87d},
};

unsigned IconOf(const std::string& name) {
    for (const auto& [n, c] : kIcons)
        if (name == n) return c;
    return 0;
}

bool IconsInstalled() {
    std::error_code ec;
    return std::filesystem::exists(ui::kIconFontPath, ec);
}

// The icon over the label (square buttons) or before it (wide ones).
void AddIcon(ui::Button& b, bool square) {
    const unsigned code = IconOf(b.gameObject().name());
    if (!code || !IconsInstalled()) return;
    GameObject& o = b.gameObject();
    const glm::vec2 size = RT(o).sizeDelta;
    GameObject* label = o.Find("Label");
    ui::Text& icon = ui::MakeText(o, "Icon", ui::Utf8(code),
                                  square ? size.y * 0.4f : size.y * 0.55f,
                                  ui::TextAnchor::MiddleCenter);
    icon.raycastTarget = false;
    if (square) {
        RT(icon.gameObject()).Place({0.5f, 0.62f}, {0, 0}, {size.x, size.y * 0.5f});
        if (label) RT(*label).Place({0.5f, 0.22f}, {0, 0}, {size.x - 12, 34});
    } else {
        RT(icon.gameObject()).Place({0, 0.5f}, {size.y * 0.5f, 0}, {size.y, size.y});
        if (label) {
            RT(*label).Stretch(size.y * 0.8f, 8, 0, 0);
        }
    }
}

ui::Button& Action(GameObject& parent, const char* name, const char* label, glm::vec2 anchor,
                   glm::vec2 pos, float size, glm::vec4 color) {
    ui::Button& b = ui::MakeButton(parent, name, label, {size, size}, color);
    RT(b.gameObject()).Place(anchor, pos, {size, size});
    // A label fits the button on one line: long words get a smaller size, never a break.
    if (GameObject* l = b.gameObject().Find("Label"))
        if (auto* t = l->GetComponent<ui::Text>()) {
            const float perChar = 0.66f;  // bold sans-serif advance per point, roughly
            const float fit = (size - 18) / (perChar * static_cast<float>(std::strlen(label)));
            t->fontSize = std::clamp(fit, ui::style::kSmall * 0.8f, ui::style::kMedium * 0.9f);
        }
    AddIcon(b, true);
    return b;
}

// Where each action sits in one orientation (canvas units from its anchor).
struct Slot {
    engine::ui::RectTransform* rt = nullptr;
    glm::vec2 landscape{0}, portrait{0};
};

// Moves the controls for the way the phone is held: in portrait the actions stack in two
// narrow columns so none reaches the joystick, and the small buttons share the task bar's row.
class HudLayout : public engine::Component {
public:
    std::vector<Slot> slots;
    ui::RectTransform* bar = nullptr;
    void Update() override {
        const bool landscape = engine::Screen::Of(app()).landscape();
        if (m_applied == static_cast<int>(landscape)) return;
        m_applied = static_cast<int>(landscape);
        for (const Slot& s : slots)
            if (s.rt) s.rt->anchoredPosition = landscape ? s.landscape : s.portrait;
        if (bar) bar->sizeDelta.x = landscape ? 460 : 300;
    }

private:
    int m_applied = -1;
};

// While a countdown runs its number takes the icon's place.
class IconUnderCount : public engine::Component {
public:
    GameObject* icon = nullptr;
    GameObject* count = nullptr;
    void LateUpdate() override {
        if (icon && count) icon->SetActive(!count->activeSelf());
    }
};

ui::Text& Countdown(ui::Button& on, const char* name) {
    // The number fills the upper part and the action's name moves under it, so both read.
    if (GameObject* l = on.gameObject().Find("Label"))
        RT(*l).Place({0.5f, 0.22f}, {0, 0}, {RT(on.gameObject()).sizeDelta.x - 12, 34});
    ui::Text& t = ui::MakeText(on.gameObject(), name, "0", ui::style::kLarge * 1.3f,
                               ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Place({0.5f, 0.62f}, {0, 0}, {160, 56});
    if (GameObject* icon = on.gameObject().Find("Icon")) {
        auto& swap = on.gameObject().AddComponent<IconUnderCount>();
        swap.icon = icon;
        swap.count = &t.gameObject();
    }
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

void RegisterIcons() {
    auto& all = ui::IconCodepoints();
    for (const auto& [name, code] : kIcons)
        if (std::find(all.begin(), all.end(), code) == all.end()) all.push_back(code);
}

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

    // Dragging anywhere the buttons leave free turns the free-look camera: the pad lies under
    // every other control.
    GameObject& padObj = ui::CreateUiObject(app, "LookPad", &play);
    RT(padObj).Stretch();
    padObj.AddComponent<ui::Image>().color = glm::vec4(0);
    padObj.AddComponent<TouchPad>().cam = cam;

    // Task and lights-repair markers, drawn under the buttons.
    GameObject& markers = ui::CreateUiObject(app, "Indicators", &play);
    RT(markers).Stretch();
    im.ScreenIndicator = &IndicatorHud::Build(markers);

    // Names over the characters in sight, the local player's own marked.
    GameObject& names = ui::CreateUiObject(app, "NameLabels", &play);
    RT(names).Stretch();
    names.AddComponent<NameLabels>().rig = cam;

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
    im.CamSwitch = &Action(play, "CamSwitch", "VIEW", kTopRight, {-58, -55}, 76, kNeutral);

    // Shared task progress, top left.
    ui::Image& bar = ui::MakePanel(play, "Progress", kTopLeft, {20, -20}, {460, 70});
    auto& layout = play.AddComponent<HudLayout>();
    layout.bar = &RT(bar.gameObject());
    auto slot = [&layout](engine::Component* c, glm::vec2 l, glm::vec2 p) {
        layout.slots.push_back({&RT(c->gameObject()), l, p});
    };
    slot(im.joy, {150, 160}, {140, 170});
    slot(im.KillButton, {-110, 110}, {-100, 110});
    slot(im.VentExit, {-110, 110}, {-100, 110});
    slot(im.sabotage, {-290, 100}, {-100, 290});
    slot(im.ReportButton, {-290, 100}, {-100, 290});
    slot(im.UseButton, {-110, 290}, {-270, 110});
    slot(im.EmergencyButton, {-110, 290}, {-270, 110});
    slot(im.VentButton, {-290, 270}, {-270, 280});
    RT(bar.gameObject()).pivot = {0, 1};
    im.Progressbar = &ui::MakeSlider(bar.gameObject(), "Progressbar", 0, 1, 0);
    RT(im.Progressbar->gameObject()).Place({0, 0.5f}, {16, 0}, {300, 28}, {0, 0.5f});
    im.Progressbar->interactable = false;
    im.counter = &ui::MakeText(bar.gameObject(), "Counter", "TASKS 0/0", ui::style::kSmall,
                               ui::TextAnchor::MiddleRight);
    RT(im.counter->gameObject()).Place({1, 0.5f}, {-14, 0}, {140, 40}, {1, 0.5f});

    ui::Button& chat =
        Action(play, "popupchatpanel", "CHAT", kTopRight, {-146, -55}, 76, kNeutral);
    im.popupchatpanel = &chat.gameObject();
    ui::Button& impChat =
        Action(play, "imposterchat", "TEAM", kTopRight, {-322, -55}, 76, kKill * 0.8f);
    im.imposterchat = &impChat.gameObject();

    // Free play: leave, change role, die or revive.
    ui::Button& exit = ui::MakeButton(play, "exitmatchbut", "LEAVE", {160, 60}, kNeutral);
    RT(exit.gameObject()).Place(kTopLeft, {20, -110}, {160, 60});
    exit.onClick.AddListener([&im] { im.LeaveRoom(); });
    AddIcon(exit, false);
    im.exitmatchbut = &exit.gameObject();
    GameObject& extra = ui::CreateUiObject(app, "extrabuttons", &play);
    RT(extra).Place(kTopLeft, {20, -185}, {360, 70}, {0, 1});
    im.memeimposter = &ui::MakeButton(extra, "memeimposter", "ROLE", {170, 60}, kSabotage);
    RT(im.memeimposter->gameObject()).Place({0, 0.5f}, {0, 0}, {170, 60});
    im.Alivebutton = &ui::MakeButton(extra, "Alivebutton", "DIE/LIVE", {170, 60}, kKill);
    RT(im.Alivebutton->gameObject()).Place({0, 0.5f}, {185, 0}, {170, 60});
    AddIcon(*im.memeimposter, false);
    AddIcon(*im.Alivebutton, false);
    im.extrabuttons = &extra;

    // Sound levels, tucked under a small button.
    ui::Image& volume = ui::MakePanel(play, "VolumePanel", kTopRight, {-200, -185}, {380, 150});
    auto& levels = volume.gameObject().AddComponent<SetAudioLevels>();
    levels.mainMixer = &engine::Audio::Of(app).mixer();
    levels.music = &ui::MakeSlider(volume.gameObject(), "MusicSlider", -80, 0, -10);
    RT(levels.music->gameObject()).Place({0.5f, 0.7f}, {0, 0}, {320, 28});
    levels.sfx = &ui::MakeSlider(volume.gameObject(), "SfxSlider", -80, 0, 0);
    RT(levels.sfx->gameObject()).Place({0.5f, 0.3f}, {0, 0}, {320, 28});
    volume.gameObject().SetActive(false);
    ui::Button& sound_ = Action(play, "SoundButton", "SND", kTopRight, {-234, -55}, 76, kNeutral);
    GameObject* vol = &volume.gameObject();
    sound_.onClick.AddListener([vol] { vol->SetActive(!vol->activeSelf()); });

    // The cues of a finished task and of the lights going out.
    HudCue& cue = HudCue::Build(play);
    if (Sabotage* sab = Sabotage::main())
        sab->OnLightSabotageChange().Subscribe([&cue](bool out) {
            PlayerController* me = PlayerController::manager();
            if (!out || !me || me->imImposter()) return;  // the imposters see in the dark
            cue.Show("LIGHTS OUT - fix the lights", {1.0f, 0.3f, 0.25f, 1});
            if (SoundManager* s = SoundManager::manager()) s->PlayClip(s->sabotageclip);
        });

    // Intros: a meeting call takes everyone's input, which hides the HUD root, so the banners
    // hang from the canvas itself.
    GameObject& banners = canvas.gameObject();
    im.deadbody =
        &Banner(app, banners, "deadbody", "DEAD BODY REPORTED", {0.45f, 0.08f, 0.08f, 0.9f});
    im.emergency =
        &Banner(app, banners, "emergency", "EMERGENCY MEETING", {0.5f, 0.3f, 0.05f, 0.9f});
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
