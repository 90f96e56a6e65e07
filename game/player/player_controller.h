#pragma once
// The character of one match participant: the local human's, a remote
// human's or a bot's. Which of these follows from its MyPV and `AI`; exactly
// one client simulates it (the owner, the master client for an online bot,
// the only client offline) and every other copy only shows what the state
// stream and the transform synchronisation deliver.
//
// Tick order on the simulating client: Update (who simulates, bot brain,
// input direction, animation), FixedUpdate (vision trail, state machine,
// movement), LateUpdate (turning).

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/observed.h"
#include "game/camera/cam_mode.h"
#include "game/match/bot_network_data.h"
#include "game/player/player_state.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine
class AvatarChanger;
class CameraControl;
class CharacterBrain;
class FootStep;
class GameData;
class KillReach;
class MyPV;
class ShadowCaster;

class PlayerController : public engine::Component {
public:
    /// The local human's character of the current App (null until it starts).
    static PlayerController*& manager();

    // Status flags: a write raises the event only when the value changes.
    bool ImAlive() const { return _imalive; }
    void SetImAlive(bool v) { _imalive.Set(v); }
    engine::Event<bool>& OnAliveChange() { return _imalive.changed; }
    bool cankill() const { return _cankill; }
    void Setcankill(bool v) { _cankill.Set(v); }
    engine::Event<bool>& OnCanKillChange() { return _cankill.changed; }
    bool canvent() const { return _canvent; }
    void Setcanvent(bool v) { _canvent.Set(v); }
    engine::Event<bool>& OnCanVentChange() { return _canvent.changed; }
    bool CanInput() const { return _caninput; }
    void SetCanInput(bool v) { _caninput.Set(v); }
    engine::Event<bool>& OnVariableChange() { return _caninput.changed; }
    bool imImposter() const { return _impost; }
    void SetimImposter(bool v) { _impost.Set(v); }
    engine::Event<bool>& OnImposterChange() { return _impost.changed; }
    int currentskin = -1;
    int currentavatar = 0;
    /// Raised when the character dies (true for an ejection).
    engine::Event<bool> OnDeath;

    bool AI = false;
    bool AIFollow = false;
    State m_state = State::Alive;
    float Speed = 5;
    float turnSpeed = 1500;
    float InputH = 0;
    float InputV = 0;
    float currentYRotation = 0;
    glm::vec3 MoveDirection{0};
    glm::vec3 RecentMoveVelocity{0};
    float timer = 0;
    engine::Transform* spawnpoint = nullptr;
    std::string _name;
    MyPV* pv = nullptr;
    GameData* data = nullptr;
    CharacterBrain* ai = nullptr;
    AvatarChanger* myavatar = nullptr;
    AvatarChanger* deadavatar = nullptr;
    KillReach* _detector = nullptr;
    engine::Transform* ventpoint = nullptr;
    int ventId = -1;
    engine::Transform* ventcam = nullptr;
    CamMode lastmode = CamMode::TopDown;
    CameraControl* freelookCam = nullptr;
    engine::Transform* cam = nullptr;

    // Template parts.
    engine::GameObject* MainBody = nullptr;
    engine::GameObject* Deadbody = nullptr;
    engine::GameObject* shadowcaster = nullptr;
    engine::GameObject* spherecast = nullptr;
    ShadowCaster* shadowxcaster = nullptr;
    engine::GameObject* AudioListener = nullptr;
    engine::Transform* mainlookat = nullptr;
    engine::Animator* _anim = nullptr;

    /// This client simulates the character this frame.
    bool IsMine() const { return m_isMine; }
    engine::Rigidbody* body() const { return m_rb; }
    engine::Collider* bodyCollider() const { return m_collider; }
    FootStep* footStep() const { return m_footStep; }

    void ChangeInput(bool v);
    void ImposterChange(bool v);
    /// Bot steering: the wanted direction, or zero while input is off.
    void AIControl(const glm::vec3& move);
    void ResetPlayer();
    void ChangeCam(CamMode cm);
    void ChangecamToTopdown() { ChangeCam(CamMode::TopDown); }
    void ResetCam();
    void SetStencil(int val);
    void LightSabotage(float radius);
    void OnSkinchange(int skin);
    void OnAvatarchange(int avatar);
    static void SetProperties(engine::Component& renderer, const glm::vec4& c);
    /// Turns the character into an online bot on every client.
    void MakeMeBot(const BotNetworkData& d);
    void MakeMeBotLocal(const BotNetworkData& d);

    // Kills, deaths, bodies and ghosts (death.cpp).
    /// The crewmate in kill reach chosen as victim, or null.
    PlayerController* canKillcrewmate = nullptr;
    /// The character whose body is in the local human's report reach.
    PlayerController* reportbody = nullptr;
    /// The body was removed, or never laid (an ejection).
    bool hidebody = false;

    /// A kill of this character has begun (its body follows): nobody may pick it as a victim.
    bool Dying() const { return m_dying; }
    /// Alive, not dying and not an imposter: a character a kill may start on.
    bool ValidVictim() const { return ImAlive() && !m_dying && !imImposter(); }
    /// Who killed this character, as this client knows it (null: unknown, or not killed).
    PlayerController* killedBy = nullptr;

    void PlayerTrig();
    void YouKiller();
    /// The online entry of "YouKilled": the sender is known, so the master can refuse a second kill.
    void YouKilled();
    void YouKilledLocal();
    /// The master saw another kill of the same victim first: the kill is undone for the killer.
    void KillRefusedLocal();
    void YouKilledAuthority();
    void YouKilledAuthorityLocal();
    void PlaceDeadBody();
    void PlaceDeadBodyRpcLocal();
    void HideDeadBodyLocal();
    void MadeMeGhost();
    void MeKilledWhileDisconnected();
    void PlayerKilled(const std::string& name);
    void PlayerDisconnect(const std::string& nickname);
    void AliveME();
    void GivemeliveLocal();
    void ReportBody();
    void EmergencyMeeting();
    void Rejoin();
    /// This client simulates the character (fresh, not as of the last frame).
    bool Simulates();
    // Vents (the local imposter; bots never vent).
    /// From a vent's reach: the vent in reach (point at floor height) or none.
    void CanVent(bool v, glm::vec3 point, int id);
    /// The vent button: the dive into the vent in reach.
    void YouVented();
    /// The vent-exit button (and a meeting's reset).
    void ExitFromVent();
    /// Puts the body and the vent marker at a vent of the network.
    void OnVentChange(glm::vec3 position);
    void VentRpcLocal(bool visible);
    void VentAnimLocal(int id);
    /// The character is hidden in a vent on every client.
    bool HiddenInVent() const { return m_hiddenInVent; }

    /// The animation step (smoothing and "HorizontalSpeed").
    void UpdateAnimation();
    /// One turn of the late tick.
    void Turn(float frameTime);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void RefreshIsMine();
    void RegisterDeathMessages();
    void ShowLivingBody(bool show);
    /// The ghost look's translucency (and no floor blob), or back to solid.
    void SeeThrough(bool ghost);
    static constexpr float kGhostAlpha = 0.45f;
    void ApplyLook(const std::vector<std::string>& materials);
    void StepsOn(bool on);
    /// Online: the owner of this character's networked view holds an inactive seat.
    bool OwnerInactive(std::string* nickname = nullptr) const;
    MyPV* MeetingPV() const;
    /// Online: the character of a participant's own networked view (not a room bot).
    PlayerController* HumanOfActor(int actor) const;
    bool m_dying = false;
    /// The killer named by the kill being delivered (set by YouKiller or the online entry).
    PlayerController* m_pendingKiller = nullptr;
    /// Online: the actor whose kill of this character was delivered first (-1: none).
    int m_killActor = -1;
    /// Online: the owner's chosen colour and avatar from its player properties.
    bool OwnerAppearance(int& skin, int& avatar) const;
    void StateStep(float dt);
    bool IsHuman() const { return !AI; }
    bool IsLocalHuman() const;

    engine::Observed<bool> _imalive{true};
    engine::Observed<bool> _cankill{false};
    engine::Observed<bool> _canvent{false};
    engine::Observed<bool> _caninput{false};
    engine::Observed<bool> _impost{false};
    bool m_isMine = false;
    engine::Rigidbody* m_rb = nullptr;
    engine::Collider* m_collider = nullptr;
    FootStep* m_footStep = nullptr;
    engine::RoutineId m_fullShadowRoutine = 0;
    bool m_hasFullShadowRoutine = false;
    bool m_hiddenInVent = false;
    /// Counts entries and exits, so a late hiding knows the dive it belongs to has ended.
    int m_ventVisit = 0;
    void RegisterVentMessages();
    engine::Transform& VentMarker(engine::Transform*& slot, const char* name);
};
