/*
 * Moves a rig and its child camera in two modes. In top-down, FixedUpdate trails the target and
 * LateUpdate restores the fixed pose; in free-look, LateUpdate alone orbits the target and slides
 * the camera along m_dollyDir. Start subscribes ChangeCamDelegete to the mode event, and the
 * binding methods also call it directly because binding changes no mode. Target and m_player are
 * raw pointers paired with object ids, and TargetAlive drops them once those ids no longer
 * resolve.
 */
#include "game/camera/camera_control.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "game/player/player_controller.h"
#include "game/services/adaptive_manager.h"

using engine::Transform;

void CameraControl::SetCam_mode(CamMode mode) {
    if (_cam_mode == mode) return;
    _cam_mode = mode;
    OnCamModeChange.Invoke(mode);
}

// Only one turn is folded: 365 becomes 5, while 900 becomes 540 and then stops at a limit of 500.
// With the yaw limits of -500 and 500 the clamp therefore acts only after a jump beyond 860
// degrees either way.
float CameraControl::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void CameraControl::Awake() {
    m_maxDistance = maxDistance;
    m_offset = TopDownOffset;
    m_localOffset = ToplocalOffset;
}

void CameraControl::Start() {
    m_maxDistance = maxDistance;
    m_offset = TopDownOffset;
    m_localOffset = ToplocalOffset;
    if (cam) {
        ResetCamLocal();
        const glm::vec3 p = cam->localPosition();
        const float len = glm::length(p);
        // An offset of 8 gives a position of (0, 0, -8), so direction (0, 0, -1) and distance 8.
        // The fallback avoids dividing by zero when the offset is 0.
        m_dollyDir = len > 0 ? p / len : glm::vec3(0, 0, -1);
        m_distance = len;
    }
    // The rig's own reaction comes first; the HUD's stencil switch subscribes after it.
    OnCamModeChange.Subscribe([this](CamMode m) { ChangeCamDelegete(m); });
    InDemo(true);
    transform().SetPosition({0, 5, 0});
    transform().SetRotation(glm::quat(1, 0, 0, 0));
    if (AdaptiveManager* am = AdaptiveManager::main()) {
        m_orientationSub =
            am->OnLandScapeModeChange.Subscribe([this](bool l) { ChangeOrientation(l); });
        // Applied once by hand, so the rig has the current orientation without waiting for the
        // next event.
        ChangeOrientation(am->LandscapeMode());
    }
}

void CameraControl::OnDestroy() {
    // The callback captures this, so it has to be removed before the component goes; the manager
    // is looked up again because it may already be gone.
    if (m_orientationSub)
        if (AdaptiveManager* am = AdaptiveManager::main())
            am->OnLandScapeModeChange.Unsubscribe(m_orientationSub);
    m_orientationSub = 0;
}

void CameraControl::ResetCamLocal() {
    if (!cam) return;
    cam->SetLocalPosition({0, 0, -m_localOffset});
    cam->SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void CameraControl::ChangeOrientation(bool landscape) {
    m_landscape = landscape;
    m_offset = landscape ? TopDownOffset : TopDownOffset_potrait;
    m_localOffset = landscape ? ToplocalOffset : ToplocalOffset_potrait;
    m_maxDistance = landscape ? maxDistance : maxDistance_potrait;
}

// The order matters: OpenView needs the target, Xaxis for the facing, and the m_maxDistance that
// ChangeOrientation selects.
void CameraControl::Initalize(PlayerController& character) {
    m_player = &character;
    Target = character.mainlookat ? character.mainlookat : &character.transform();
    m_targetObject = Target->gameObject().id();
    m_playerObject = character.gameObject().id();
    Xaxis = character.currentYRotation;
    if (cam) cam->SetLocalPosition({0, 0, -m_localOffset});
    if (AdaptiveManager* am = AdaptiveManager::main()) m_landscape = am->LandscapeMode();
    ChangeOrientation(m_landscape);
    ChangeCamDelegete(_cam_mode);
    OpenView();
}

void CameraControl::OpenView() {
    // A spawn point can have a wall right behind it, which would pull the free-look camera in
    // against the head: start looking from the side with the most room instead (the player
    // turns it from there).
    if (!Target || !cam) return;
    const glm::vec3 from = Target->position();
    // Starting below zero lets the current yaw win even when its room is 0, so bestYaw always
    // comes from a tested side.
    float bestRoom = -1;
    float bestYaw = x;
    for (const float turn : {0.0f, 90.0f, -90.0f, 180.0f}) {
        const glm::quat r = engine::QuatFromEuler({y, x + turn + Xaxis, 0});
        const glm::vec3 to = from + r * (m_dollyDir * m_maxDistance);
        const auto hit = engine::PhysicsWorld::Of(app()).Linecast(from, to, layers,
                                                                  engine::TriggerQuery::Ignore);
        const float room = hit ? hit->distance : m_maxDistance;
        // The margin keeps the earlier side on near ties. With a maximum of 8, rooms of 3, 3.2 and
        // 6 keep the first side, then take the third; a side with 7.6 or more ends the search.
        if (room > bestRoom + 0.25f) {
            bestRoom = room;
            bestYaw = x + turn;
        }
        if (room >= m_maxDistance * 0.95f) break;  // the first free side wins
    }
    x = ClampAngle(bestYaw, -500, 500);
}

void CameraControl::Initialize(Transform& target) {
    // Without a character, Xaxis keeps its last value and there is no vision or shadow object to
    // switch.
    m_player = nullptr;
    Target = &target;
    m_targetObject = target.gameObject().id();
    m_playerObject = 0;
    if (cam) cam->SetLocalPosition({0, 0, -m_localOffset});
    ChangeOrientation(m_landscape);
    ChangeCamDelegete(_cam_mode);
}

void CameraControl::InDemo(bool on) {
    m_demo = on;
    if (!cam) return;
    if (on) {
        // This is a world position, so the camera is parked at 500 wherever the rig stands.
        // Binding a target also ends this pose, since it sets the local position.
        cam->SetPosition({0, 500, 0});
        cam->SetRotation(glm::quat(1, 0, 0, 0));
    } else {
        ResetCamLocal();
    }
}

void CameraControl::ChangeCamDelegete(CamMode mode) {
    // Called for its side effect: it clears a stale m_player before the lines below read its
    // members.
    TargetAlive();
    const bool top = mode == CamMode::TopDown;
    if (top) {
        ResetCamLocal();
        transform().SetEulerAngles(TopDownRotation);
    }
    if (m_player) {
        if (m_player->spherecast) m_player->spherecast->SetActive(!top);
        if (m_player->shadowcaster) m_player->shadowcaster->SetActive(top);
    }
    if (shadowcam) shadowcam->SetActive(top);
    if (celling) celling->SetActive(!top);
}

PlayerController* CameraControl::player() const {
    // Being const, this only hides a stale pointer; TargetAlive is what clears it.
    return m_player && app().ObjectById(m_playerObject) ? m_player : nullptr;
}

bool CameraControl::TargetAlive() {
    // The followed character can go with its owner (a leaver's objects are removed): let go of
    // it rather than read a freed object.
    if (Target && !app().ObjectById(m_targetObject)) Target = nullptr;
    if (m_player && !app().ObjectById(m_playerObject)) m_player = nullptr;
    return Target != nullptr;
}

void CameraControl::FixedUpdate() {
    if (_cam_mode != CamMode::TopDown || !TargetAlive()) return;
    const glm::vec3 p = transform().position();
    // Each physics tick closes a fraction of the gap: at 0.125 a gap of 8 shrinks to 7, then to
    // 6.125. The clamp stops a larger setting from overshooting.
    transform().SetPosition(p + (Target->position() + m_offset - p) *
                                    std::clamp(smoothSpeed, 0.0f, 1.0f));
    // Followed only in top-down, so free-look starts from the last facing and later turns of the
    // character do not swing the orbit.
    if (m_player) Xaxis = m_player->currentYRotation;
}

void CameraControl::LateUpdate() {
    if (!TargetAlive()) return;
    if (_cam_mode == CamMode::TopDown) {
        ResetCamLocal();
        transform().SetEulerAngles(TopDownRotation);
        return;
    }
    // Input is added per frame without deltaTime: InputX = 2 at a sensitivity of 3.5 turns 7
    // degrees.
    x += InputX * rotationSensitivity;
    y -= InputY * rotationSensitivity;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    x = ClampAngle(x, -500, 500);
    transform().SetPosition(Target->position());
    transform().SetEulerAngles({y, x + Xaxis, 0});
    if (!cam) return;

    // The rig's position and rotation must already be set, because this converts the camera's
    // farthest local point through them.
    const glm::vec3 desired = transform().TransformPoint(m_dollyDir * m_maxDistance);
    const auto hit = engine::PhysicsWorld::Of(app()).Linecast(transform().position(), desired,
                                                              layers, engine::TriggerQuery::Ignore);
    // Stopping at 90% keeps the camera short of the surface: a hit at 5 gives 4.5. The clamp
    // requires minDistance to be no greater than m_maxDistance.
    m_distance = hit ? std::clamp(hit->distance * 0.9f, minDistance, m_maxDistance) : m_maxDistance;
    const glm::vec3 lp = cam->localPosition();
    // At 60 frames a second and smooth = 10, each frame covers about a sixth of the remaining way.
    // A frame longer than 0.1 s would overshoot without the clamp.
    const float t = std::clamp(app().time().deltaTime() * smooth, 0.0f, 1.0f);
    cam->SetLocalPosition(lp + (m_dollyDir * m_distance - lp) * t);
    cam->SetLocalRotation(glm::quat(1, 0, 0, 0));
}
