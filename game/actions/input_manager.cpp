/*
 * Binds the HUD to one character and keeps the two in step. InitalizeME fetches the local
 * character, Initalize wires the buttons and subscribes to that character's events, and from then
 * on those events and the observed report, use and emergency flags lead to UpdateUI, which works
 * out visibility afresh from current state. Update feeds movement input to the character and runs
 * the cooldowns. A report or emergency call blocks further calls through mepressed until IntroDone
 * runs. The subscriptions point into m_bound, so Unbind or Release has to run before that
 * character is gone.
 */
#include "game/actions/input_manager.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/camera/camera_control.h"
#include "game/camera/off_screen_indicator.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/meeting/voting_panel.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"
#include "game/ui/sound_manager.h"

namespace {
// Kept in the App's statics, so each App has its own manager and hooks.
struct Slot {
    InputManager* manager = nullptr;
    InputManager::Hooks hooks;
};
constexpr float kIntroSeconds = 3.0f;
constexpr float kSabotagePanelClose = 0.5f;

// Both overloads accept null, so a scene may leave a widget unassigned and the callers need no
// checks of their own.
void Show(engine::Component* c, bool v) {
    if (c) c->gameObject().SetActive(v);
}
void Show(engine::GameObject* o, bool v) {
    if (o) o->SetActive(v);
}
void Pressable(engine::ui::Button* b, bool v) {
    if (b) {
        b->interactable = v;
        b->UpdateVisual();
    }
}
// False for the vent switch state as well as for sitting in a vent, so the controls stay hidden
// while moving between vents.
bool OutsideVent(const PlayerController& c) {
    return c.m_state != State::InVent && c.m_state != State::VentSwitch;
}
}  // namespace

InputManager*& InputManager::manager() { return managerOf(engine::App::Current()); }
InputManager*& InputManager::managerOf(engine::App& app) { return app.Statics<Slot>().manager; }
InputManager::Hooks& InputManager::hooks() { return engine::App::Current().Statics<Slot>().hooks; }

void InputManager::Awake() {
    manager() = this;
    Show(UI, false);
    // The handler drops the new value because UpdateUI reads all the flags itself. The flags are
    // members of this object, so these subscriptions need no entry in m_subs.
    for (auto* o : {&m_canReport, &m_canUse, &m_emerUse})
        o->changed.Subscribe([this](bool) { UpdateUI(); });
}

// Unbind comes first because the handlers capture this and the character may outlive the HUD. The
// slot is cleared only if it still holds this object, so a manager that has since taken over stays
// registered.
void InputManager::OnDestroy() {
    Unbind();
    if (managerOf(app()) == this) managerOf(app()) = nullptr;
}

// Dereferences the stored event pointers, so the bound character must still be alive here.
void InputManager::Unbind() {
    for (auto& [ev, id] : m_subs) ev->Unsubscribe(id);
    m_subs.clear();
    m_bound = nullptr;
}

// Drops the subscriptions without unsubscribing, unlike Unbind. The two pointers are tested
// separately because cont can already name a new character while m_bound still names the old one,
// until Initalize runs.
void InputManager::Release(PlayerController& character) {
    if (m_bound == &character) {
        m_subs.clear();
        m_bound = nullptr;
    }
    if (cont == &character) cont = nullptr;
}

// Needs PlayerController::manager() to be set already; without it nothing is wired and the call
// has to be repeated later. The camera comes last, after Initalize has put the HUD into demo mode.
void InputManager::InitalizeME() {
    cont = PlayerController::manager();
    if (!cont) {
        engine::log::Warn("action buttons: no local character to bind to");
        return;
    }
    Initalize();
    if (hooks().initTasks) hooks().initTasks();
    if (cam) cam->Initalize(*cont);
}

void InputManager::Initalize() {
    using engine::ui::Button;
    // Clearing the listeners first lets Initalize run again without one press firing an action
    // twice.
    for (Button* b : {KillButton, VentButton, VentExit, memeimposter, Alivebutton, ReportButton,
                      UseButton, sabotage, CamSwitch, EmergencyButton})
        if (b) b->onClick.RemoveAllListeners();
    auto wire = [](Button* b, std::function<void()> fn) {
        if (b) b->onClick.AddListener(std::move(fn));
    };
    wire(KillButton, [this] {
        // The handlers test cont at the time of the press, not when wired, since Release can clear
        // it in between.
        if (cont) cont->YouKiller();
    });
    wire(VentButton, [this] {
        if (auto& h = CharacterHooks::Of(app()); cont && h.youVented) h.youVented(*cont);
        UpdateUI();
    });
    wire(VentExit, [this] {
        if (auto& h = CharacterHooks::Of(app()); cont && h.exitFromVent) h.exitFromVent(*cont);
        UpdateUI();
    });
    wire(memeimposter, [this] { MakeMeImposter(); });
    wire(Alivebutton, [this] {
        if (cont) cont->AliveME();
    });
    wire(ReportButton, [this] {
        if (cont) cont->ReportBody();
    });
    wire(UseButton, [this] { UseTask(); });
    wire(sabotage, [this] { saboatgecall(); });
    wire(CamSwitch, [this] { ChangeCam(); });
    wire(EmergencyButton, [this] {
        if (cont) cont->EmergencyMeeting();
    });
    Show(UseButton, false);
    Show(EmergencyButton, false);

    // Subscribes once per character: a second Initalize with the same cont keeps the existing
    // subscriptions, while a different one first drops those of its predecessor.
    if (cont && cont != m_bound) {
        Unbind();
        m_bound = cont;
        auto sub = [this](engine::Event<bool>& ev, std::function<void(bool)> fn) {
            m_subs.emplace_back(&ev, ev.Subscribe(std::move(fn)));
        };
        // Unlike the events below, this one uses its value: it shows or hides the whole UI and
        // clears the three flags through ControlActive.
        sub(cont->OnVariableChange(), [this](bool v) {
            ControlActive(v);
            UpdateUI();
        });
        for (engine::Event<bool>* ev : {&cont->OnCanVentChange(), &cont->OnAliveChange(),
                                        &cont->OnCanKillChange(), &cont->OnImposterChange()})
            sub(*ev, [this](bool) { UpdateUI(); });
    }
    if (Progressbar) Progressbar->SetValueWithoutNotify(0);
    if (hooks().taskEnd) hooks().taskEnd(false);
    // Both cooldowns begin with the match, so neither a kill nor an emergency call is available
    // from the HUD at once.
    StartCoolDown();
    StartEmergencyDown();
    if (GameData::mode() == NetworkMode::FreePlay) {
        Show(Progressbar, false);
        Show(exitmatchbut, true);
        Show(extrabuttons, true);
    } else {
        Show(exitmatchbut, false);
        Show(extrabuttons, false);
    }
    UpdateUI();
    Show(UI, true);
    // Starts in preview: the gameplay part stays hidden and the camera control disabled until
    // InDemo(false) is called.
    InDemo(true);
}

// Changes no game state, so it may be called after any change and as often as needed. The unused
// bool lets it take the shape of a change handler.
void InputManager::UpdateUI(bool) {
    if (!cont) return;
    const bool alive = cont->ImAlive();
    const bool imp = cont->imImposter();
    const bool out = OutsideVent(*cont);
    const bool missions = GameData::mode() == NetworkMode::Missions;
    Show(KillButton, imp && alive && out);
    // A living imposter out of the vents keeps seeing the button during the cooldown or without a
    // target; it just cannot be pressed.
    Pressable(KillButton, cont->cankill() && !killCoolDown);
    // The sabotage button gives way while a body can be reported.
    Show(sabotage, imp && alive && !canReport() && out);
    Show(VentButton, cont->canvent() && alive);
    Show(popupchatpanel, alive && !missions);
    // The imposters' own channel is theirs alone.
    Show(imposterchat, imp && alive && out && !missions);
    Show(ReportButton, canReport() && alive && out);
    Show(UseButton, CanUse());
    Show(EmergencyButton, emerUse());
    // These three do not depend on being alive, so a dead player keeps the stick and the camera
    // switch.
    Show(CamSwitch, out);
    Show(joy, out);
    Show(memeimposter, out);
}

void InputManager::Update() {
    if (!cont) return;
    glm::vec2 stick = joy ? joy->Direction() : glm::vec2(0);
    // On a desktop the keys stand in for the stick while it is at rest.
    // (Not while a chat field takes the keys.)
    const engine::ui::UiSystem* uis = engine::ui::UiSystem::Of(app());
    if (stick == glm::vec2(0) && !(uis && uis->focused())) {
        const engine::Input& in = engine::Input::Of(app());
        stick = {in.GetAxis("Horizontal"), in.GetAxis("Vertical")};
    }
    cont->InputH = stick.x;
    cont->InputV = stick.y;
    CoolDownStep(app().time().deltaTime());
}

// Each timer is tested before dt is taken off, so a cooldown ends on the step after its timer
// reaches zero: with 0.01 left and dt 0.02 this step leaves -0.01, and the next one shows 0 and
// ends it. The cast drops the fraction, so 4.9 reads 4.
void InputManager::CoolDownStep(float dt) {
    if (!cont) return;
    if (EmergencyCooldown) {
        if (emergencycooldown)
            emergencycooldown->text = std::to_string(static_cast<int>(emercooldowntimer));
        if (emercooldowntimer <= 0) {
            EmergencyCooldown = false;
            Show(emergencycooldown, false);
            // UpdateUI only shows or hides this button, so its pressable state has to be restored
            // here.
            Pressable(EmergencyButton, true);
            UpdateUI();
        }
        emercooldowntimer -= dt;
    }
    if (ScreenIndicator) ScreenIndicator->ExecuteIndicator();
    // The kill timer runs only while the character is an imposter; for others it stands still and
    // resumes if the role changes.
    if (cont->imImposter() && killCoolDown) {
        if (killcoldown) killcoldown->text = std::to_string(static_cast<int>(cooldowntimer));
        if (cooldowntimer <= 0) {
            // Must be cleared before UpdateUI, which reads it to make the kill button pressable
            // again.
            killCoolDown = false;
            Show(killcoldown, false);
            UpdateUI();
        }
        cooldowntimer -= dt;
    }
}

void InputManager::StartCoolDown() {
    Show(killcoldown, true);
    killCoolDown = true;
    const GameSetting* s = GameData::setting();
    // Without match settings the default of a fresh GameSetting applies.
    cooldowntimer = s ? s->KillCoolDown : GameSetting{}.KillCoolDown;
    UpdateUI();
}

void InputManager::CancelCoolDown() {
    killCoolDown = false;
    cooldowntimer = 0;
    Show(killcoldown, false);
    UpdateUI();
}

void InputManager::StartEmergencyDown() {
    Show(emergencycooldown, true);
    EmergencyCooldown = true;
    const GameSetting* s = GameData::setting();
    emercooldowntimer = s ? s->EmergencyCooldown : GameSetting{}.EmergencyCooldown;
    Pressable(EmergencyButton, false);
}

// The body is kept only while t is true, so leaving the trigger also clears the character's
// target, whatever body was passed.
void InputManager::ReportTrig(bool t, PlayerController* body) {
    SetcanReport(t);
    if (cont) cont->reportbody = t ? body : nullptr;
}

// The station and index are stored even when t is false. Changing the flag first does no harm,
// because its handler only refreshes the buttons and does not read them.
void InputManager::UseTrig(bool t, int index, TaskTrigger* station) {
    SetCanUse(t);
    trig = station;
    TaskIndex = index;
}

void InputManager::UseEmergnecyTrig(bool t) { SetemerUse(t); }

// With false the button is locked, its countdown shown and the map closed after half a second;
// with true only the button and the label change.
void InputManager::SabotageBut(bool t) {
    Pressable(sabotage, t);
    Show(sabotagecoldown, !t);
    if (t) return;
    Invoke(
        kSabotagePanelClose,
        [this] {
            if (sabotagepanel) moveOutImg(*sabotagepanel);
        },
        true);
}

// Ignored while another intro runs, whichever kind it is. An open task is closed first so that it
// does not stay over the banner.
void InputManager::DeadBodyReported() {
    if (mepressed) return;
    mepressed = true;
    if (hooks().inTask && hooks().inTask() && hooks().closeTask) hooks().closeTask();
    if (deadbody) moveInImg(*deadbody);
    VotingPanel::InMeeting() = true;
    if (SoundManager* s = SoundManager::manager()) s->PlayClip(s->deadbodycall);
    Invoke(kIntroSeconds, [this] { IntroDone(false); });
}

void InputManager::EmergencyMeeting() {
    if (mepressed) return;
    mepressed = true;
    VotingPanel::InMeeting() = true;
    if (hooks().inTask && hooks().inTask() && hooks().closeTask) hooks().closeTask();
    if (emergency) moveInImg(*emergency);
    if (SoundManager* s = SoundManager::manager()) s->PlayClip(s->emergencycall);
    Invoke(kIntroSeconds, [this] { IntroDone(true); });
}

// Runs three seconds after either call. A body report in free play never opens a meeting, even
// with the hook set, and does not reset the players; an emergency call there does open one if the
// hook is set.
void InputManager::IntroDone(bool emergencyCall) {
    if (engine::GameObject* banner = emergencyCall ? emergency : deadbody) moveOutImg(*banner);
    const bool freePlayReport = !emergencyCall && GameData::mode() == NetworkMode::FreePlay;
    GameManager* gm = GameManager::manager();
    if (freePlayReport || !hooks().openMeeting) {
        // No meeting follows: everyone goes back to the spawn points and plays on, and the
        // next report or emergency call opens a meeting again.
        VotingPanel::InMeeting() = false;
        if (gm) {
            if (!freePlayReport) gm->ResetAllPlayers();
            GameManager::inloading() = true;
            gm->DisableWindow();
        }
    } else {
        if (votingPanel) moveInImg(*votingPanel);
        hooks().openMeeting();
    }
    // Clears offers made before the intro, so that the report, use and emergency buttons do not
    // linger.
    Resetall();
    if (emergencyCall) {
        mepressed = false;
        if (hooks().resetDoors) hooks().resetDoors();
        if (cont) cont->ChangecamToTopdown();
    } else {
        if (cont) cont->ChangecamToTopdown();
        if (hooks().resetDoors) hooks().resetDoors();
        mepressed = false;
    }
}

void InputManager::InDemo(bool v) {
    Show(Gameplay, !v);
    Show(PreviewPanel, v);
    if (cam) {
        cam->InDemo(v);
        cam->SetEnabled(!v);
    }
}

void InputManager::ControlActive(bool v) {
    Show(UI, v);
    if (joy) joy->Reset();
    Resetall();
}

void InputManager::Resetall() {
    SetemerUse(false);
    SetCanUse(false);
    SetcanReport(false);
}

// Starts one tween for each enabled motion whose component exists, all lasting moveTime. With the
// default settings these are scale and fade.
void InputManager::MoveUI(engine::GameObject& target, glm::vec2 position, engine::Ease ease,
                          bool show) {
    namespace tw = engine::tween;
    // A panel moving in must be active before it animates; one moving out stays active until
    // finish runs.
    if (show) target.SetActive(true);
    auto* rt = target.GetComponent<engine::ui::RectTransform>();
    auto* group = target.GetComponent<engine::ui::CanvasGroup>();
    engine::GameObject* t = &target;
    // Attached to each tween, so it can run several times for one move; repeating it is harmless
    // because it sets the same value.
    auto finish = [t, show] { t->SetActive(show); };
    auto start = [&](engine::Tween tween, bool delayed) {
        tween.SetEase(ease).SetUnscaledTime().SetTarget(target).OnComplete(finish);
        if (delayed) tween.SetDelay(delayTime);
    };
    bool any = false;
    if (ScaleAnim && rt) {
        const glm::vec2 end = show ? glm::vec2(1) : glm::vec2(0);
        start(tw::To<glm::vec2>([rt] { return rt->scale; },
                                [rt](const glm::vec2& v) { rt->scale = v; }, end, moveTime),
              true);
        any = true;
    }
    if (SlideAnim && rt) {
        start(tw::To<glm::vec2>([rt] { return rt->anchoredPosition; },
                                [rt](const glm::vec2& v) { rt->anchoredPosition = v; }, position,
                                moveTime),
              true);
        any = true;
    }
    if (FadeAnim && group) {
        start(tw::Value(group->alpha, show ? 1.0f : 0.0f, moveTime,
                        [group](float a) { group->alpha = a; }),
              false);
        any = true;
    }
    if (RotateAnim && rt) {
        // The shortest way between upright and upside down is through one side.
        start(tw::Value(rt->rotation, show ? 0.0f : 180.0f, moveTime,
                        [rt](float r) { rt->rotation = r; }),
              true);
        any = true;
    }
    // With no motion enabled, or no component to move, no tween would call finish, so the panel
    // switches at once.
    if (!any) target.SetActive(show);
}

// Puts the panel into its hidden pose first, since the tweens start from the current values: scale
// 0, alpha 0 and rotation 180 as far as those motions are enabled.
void InputManager::moveInImg(engine::GameObject& panel) {
    auto* rt = panel.GetComponent<engine::ui::RectTransform>();
    auto* group = panel.GetComponent<engine::ui::CanvasGroup>();
    if (ScaleAnim && rt && rt->scale != glm::vec2(0)) rt->scale = glm::vec2(0);
    if (SlideAnim && rt && !Points.empty()) {
        const glm::vec2 p = rt->anchoredPosition;
        // Only a panel resting at the centre, closer than 0.00001 units, is sent to a random start
        // point; one already elsewhere slides in from where it is.
        if (glm::dot(p, p) < 1e-10f)
            rt->anchoredPosition = Points[static_cast<size_t>(
                app().random().Range(0, static_cast<int>(Points.size())))];
    }
    if (FadeAnim && group && group->alpha != 0) group->alpha = 0;
    if (RotateAnim && rt) rt->rotation = 180;
    MoveUI(panel, glm::vec2(0), easeIn, true);
}

void InputManager::moveOutImg(engine::GameObject& panel) {
    // Without Points a sliding panel heads for the centre.
    glm::vec2 p(0);
    if (!Points.empty())
        p = Points[static_cast<size_t>(app().random().Range(0, static_cast<int>(Points.size())))];
    MoveUI(panel, p, easeOut, false);
}

void InputManager::ChangeCam() {
    if (!cam) return;
    cam->SetCam_mode(cam->Cam_mode() == CamMode::TopDown ? CamMode::FreeLook : CamMode::TopDown);
}

void InputManager::ChangeStencil(CamMode mode) {
    for (PlayerController* pc : app().FindObjectsOfType<PlayerController>(true))
        pc->SetStencil(mode == CamMode::TopDown ? 1 : 0);
}

// The station is handed over before it is forgotten. The offer is used up by the press, so the
// button needs another UseTrig(true) to return.
void InputManager::UseTask() {
    if (hooks().openTask) hooks().openTask(TaskIndex, trig);
    SetCanUse(false);
    trig = nullptr;
}

void InputManager::saboatgecall() {
    GameManager* gm = GameManager::manager();
    // The game manager's panel takes precedence over the one assigned here.
    engine::GameObject* panel = gm && gm->sabotagepanel ? gm->sabotagepanel : sabotagepanel;
    if (!panel) return;
    // The panel counts as open until its closing move has ended, because MoveUI deactivates it
    // only then.
    if (panel->activeSelf())
        moveOutImg(*panel);
    else
        moveInImg(*panel);
}

// Works as a toggle: a second press takes the role away again. The flags are cleared since they
// were offered to the former role.
void InputManager::MakeMeImposter() {
    if (cont) cont->SetimImposter(!cont->imImposter());
    Resetall();
}

void InputManager::LeaveRoom() {
    if (GameManager* gm = GameManager::manager()) gm->ExitFrommatch();
}
