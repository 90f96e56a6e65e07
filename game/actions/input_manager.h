#pragma once
// The local human's heads-up display in a match: the joystick and the action
// buttons, which of them show and which can be pressed, the kill and
// emergency cooldowns, the meeting intros, demo mode around full-screen
// windows, and the tweened panel motions. It sends no messages itself: every
// press becomes a call on the local character, the task system or the camera.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/observed.h"
#include "engine/tween/ease.h"
#include "game/camera/cam_mode.h"

namespace engine {
class App;
class GameObject;
namespace ui {
class Button;
class Joystick;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine
class CameraControl;
class OffScreenIndicator;
class PlayerController;
class TaskTrigger;
class VotingPanel;

class InputManager : public engine::Component {
public:
    static InputManager*& manager();
    /// The slot of a given App (teardown may run outside any App scope).
    static InputManager*& managerOf(engine::App& app);

    /// What the task and meeting parts plug in; each is optional until they exist.
    struct Hooks {
        /// The task system binds to the local character.
        std::function<void()> initTasks;
        /// Shows the shared progress in the bar and counter (called once with false).
        std::function<void(bool)> taskEnd;
        /// Opens mini-game `index` for `station`.
        std::function<void(int index, TaskTrigger* station)> openTask;
        std::function<bool()> inTask;
        std::function<void()> closeTask;
        /// Opens the meeting after an intro; without it the intro returns to play.
        std::function<void()> openMeeting;
        /// Resets every door after an intro.
        std::function<void()> resetDoors;
    };
    static Hooks& hooks();

    // Scene references.
    engine::ui::Joystick* joy = nullptr;
    engine::ui::Button* KillButton = nullptr;
    engine::ui::Button* ReportButton = nullptr;
    engine::ui::Button* UseButton = nullptr;
    engine::ui::Button* EmergencyButton = nullptr;
    engine::ui::Button* VentButton = nullptr;
    engine::ui::Button* VentExit = nullptr;
    engine::ui::Button* CamSwitch = nullptr;
    engine::ui::Button* sabotage = nullptr;
    engine::ui::Button* memeimposter = nullptr;
    engine::ui::Button* Alivebutton = nullptr;
    engine::ui::Slider* Progressbar = nullptr;
    engine::ui::Text* counter = nullptr;
    engine::ui::Text* killcoldown = nullptr;
    engine::ui::Text* emergencycooldown = nullptr;
    engine::ui::Text* sabotagecoldown = nullptr;
    engine::GameObject* UI = nullptr;
    engine::GameObject* Gameplay = nullptr;
    engine::GameObject* PreviewPanel = nullptr;
    engine::GameObject* imposterchat = nullptr;
    engine::GameObject* popupchatpanel = nullptr;
    engine::GameObject* emergency = nullptr;
    engine::GameObject* deadbody = nullptr;
    engine::GameObject* votingPanel = nullptr;
    engine::GameObject* exitmatchbut = nullptr;
    engine::GameObject* extrabuttons = nullptr;
    engine::GameObject* sabotagepanel = nullptr;
    VotingPanel* _panel = nullptr;
    OffScreenIndicator* ScreenIndicator = nullptr;
    CameraControl* cam = nullptr;

    // Motion settings.
    engine::Ease easeIn = engine::Ease::OutBack;
    engine::Ease easeOut = engine::Ease::InBack;
    std::vector<glm::vec2> Points;
    float moveTime = 0.35f;
    float delayTime = 0;
    bool ScaleAnim = true;
    bool SlideAnim = false;
    bool FadeAnim = true;
    bool RotateAnim = false;

    // Run-time state.
    PlayerController* cont = nullptr;
    bool killCoolDown = false;
    bool EmergencyCooldown = false;
    float cooldowntimer = 0;
    float emercooldowntimer = 0;
    int TaskIndex = -1;
    TaskTrigger* trig = nullptr;
    bool mepressed = false;

    bool canReport() const { return m_canReport; }
    void SetcanReport(bool v) { m_canReport.Set(v); }
    bool CanUse() const { return m_canUse; }
    void SetCanUse(bool v) { m_canUse.Set(v); }
    bool emerUse() const { return m_emerUse; }
    void SetemerUse(bool v) { m_emerUse.Set(v); }

    void InitalizeME();
    void Initalize();
    void UpdateUI(bool = false);
    void StartCoolDown();
    /// The kill that started the cooldown was refused: the cooldown is over, as before it.
    void CancelCoolDown();
    void StartEmergencyDown();
    void ReportTrig(bool t, PlayerController* body);
    void UseTrig(bool t, int index, TaskTrigger* station);
    void UseEmergnecyTrig(bool t);
    void SabotageBut(bool t);
    void DeadBodyReported();
    void EmergencyMeeting();
    void InDemo(bool v);
    void ControlActive(bool v);
    void Resetall();
    void moveInImg(engine::GameObject& panel);
    void moveOutImg(engine::GameObject& panel);
    void MoveUI(engine::GameObject& target, glm::vec2 position, engine::Ease ease, bool show);
    void ChangeCam();
    void ChangeStencil(CamMode mode);
    void UseTask();
    void saboatgecall();
    void MakeMeImposter();
    void LeaveRoom();

    /// The bound character is going away: forget it (its events go with it).
    void Release(PlayerController& character);

    /// One countdown step (the per-frame tick without the joystick copy).
    void CoolDownStep(float dt);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Unbind();
    void IntroDone(bool emergencyCall);

    engine::Observed<bool> m_canReport{false};
    engine::Observed<bool> m_canUse{false};
    engine::Observed<bool> m_emerUse{false};
    PlayerController* m_bound = nullptr;
    std::vector<std::pair<engine::Event<bool>*, engine::SubscriptionId>> m_subs;
};
