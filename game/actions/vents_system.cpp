/*
 * Moves the local player between connected vents and points up to two arrows at the vents
 * reachable from the current one. Entering reads the player's ventId, binds each offered target to
 * an arrow button and starts an alignment that places the arrows on screen. A click on an arrow
 * stores the new ventId, clears the arrows and enters again, so each hop takes the same path as
 * the first entry. The player's ventId and the two target fields link these steps and must be set
 * before Align can place anything.
 */
#include "game/actions/vents_system.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/scene/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/vent_trigger.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"

namespace {
constexpr float kAlignSeconds = 1.0f;
constexpr float kArrowDistance = 110;  // canvas units from the vent

struct VentsStatics {
    VentsSystem* manager = nullptr;
    VentsSystem::Hooks hooks;
};
VentsStatics& S() { return engine::App::Current().Statics<VentsStatics>(); }

// The routine keeps going for its full second even when restarted; a restart only
// starts another one once this has ended.
engine::Routine AlignFor(VentsSystem& vs, bool& running, std::function<void()> step) {
    running = true;
    float t = 0;
    // The step runs before each wait, so the arrows are placed once without delay and then follow
    // a moving camera. With frames of 0.25 s it runs four times, at 0, 0.25, 0.5 and 0.75.
    while (t < kAlignSeconds) {
        step();
        co_await engine::NextFrame{};
        t += vs.app().time().deltaTime();
    }
    running = false;
}
}  // namespace

VentsSystem*& VentsSystem::manager() { return S().manager; }
VentsSystem::Hooks& VentsSystem::hooks() { return S().hooks; }

void VentsSystem::Awake() {
    manager() = this;
    auto& ch = CharacterHooks::Of(app());
    // This callback captures the system, so OnDestroy has to clear it or it would outlive the
    // object it points to.
    ch.enterVentNetwork = [this](PlayerController&) {
        EnterIntoTheVentSystem();
        if (auto& exitBut = hooks().VentExit) exitBut(true);
    };
    ch.leaveVent = [](PlayerController& pc) { pc.ExitFromVent(); };
}

void VentsSystem::OnDestroy() {
    if (manager() == this) manager() = nullptr;
    auto& ch = CharacterHooks::Of(app());
    ch.enterVentNetwork = nullptr;
    ch.leaveVent = nullptr;
}

engine::ui::Button* VentsSystem::ArrowButton(size_t i) const {
    if (i >= arrows.size() || !arrows[i]) return nullptr;
    return arrows[i]->GetComponentInChildren<engine::ui::Button>(true);
}

void VentsSystem::EnterIntoTheVentSystem() {
    PlayerController* me = PlayerController::manager();
    if (!me) return;
    if (!camera) camera = engine::Camera::MainOf(app());
    const int id = me->ventId;
    if (id < 0 || id >= static_cast<int>(connectedVents.size()) || !connectedVents[size_t(id)]) {
        engine::log::Error("vents: vent {} is not in the network", id);
        return;
    }
    const VentTrigger& vent = *connectedVents[static_cast<size_t>(id)];
    // Runs before the check for connections, so a vent that leads nowhere still reports its
    // position to the player but offers no arrows.
    me->OnVentChange(vent.transform().position());
    if (vent.connectedID.empty()) return;
    const auto offer = [this](size_t arrow, int target) {
        if (arrow >= arrows.size() || !arrows[arrow]) return;
        arrows[arrow]->SetActive(true);
        if (engine::ui::Button* b = ArrowButton(arrow)) {
            // Old listeners go first; otherwise entering twice would leave two on the button and
            // one click would move the player twice.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this, target] { MoveToVent(target); });
        }
    };
    firstTarget = vent.connectedID[0];
    offer(0, firstTarget);
    // With a single connection secondTarget keeps its earlier value. That has no effect as long as
    // the second arrow is hidden, because Align skips inactive arrows.
    if (vent.connectedID.size() > 1) {
        secondTarget = vent.connectedID[1];
        offer(1, secondTarget);
    }
    SetadjustArrow(true);
}

void VentsSystem::SetadjustArrow(bool v) {
    m_adjustArrow = v;
    // Align reads ventId and the targets afresh on each step, so a hop made 0.7 s into a running
    // alignment is picked up and followed for the remaining 0.3 s.
    if (m_aligning) return;  // the running alignment covers this one
    StartRoutine(AlignFor(*this, m_aligning, [this] { Align(); }));
}

void VentsSystem::Align() {
    PlayerController* me = PlayerController::manager();
    if (!camera || !me) return;
    const auto ventAt = [this](int id) -> const VentTrigger* {
        if (id < 0 || id >= static_cast<int>(connectedVents.size())) return nullptr;
        return connectedVents[static_cast<size_t>(id)];
    };
    const VentTrigger* cur = ventAt(me->ventId);
    if (!cur) return;
    // Directions as seen on screen: from the current vent's screen point to the target's.
    const glm::vec2 screen{camera->aspect(), 1.0f};
    const glm::vec3 from = camera->WorldToViewportPoint(cur->transform().position());
    const int targets[2] = {firstTarget, secondTarget};
    for (size_t i = 0; i < 2 && i < arrows.size(); ++i) {
        const VentTrigger* t = ventAt(targets[i]);
        if (!t || !arrows[i] || !arrows[i]->activeSelf()) continue;
        // Mirroring is done around the current vent's point: with that at x 0.5, a target behind
        // the camera projected to 0.7 is treated as 0.3.
        glm::vec3 to = camera->WorldToViewportPoint(t->transform().position());
        // Behind the camera the projection flips; mirror it back.
        if (to.z < 0) to = glm::vec3(2.0f * from.x - to.x, 2.0f * from.y - to.y, -to.z);
        // Viewport coordinates run from 0 to 1 on both axes, so x is scaled by the aspect to get
        // true screen angles. At aspect 2, an offset of (0.1, 0.2) becomes (0.2, 0.2), which is 45
        // degrees rather than about 27.
        const glm::vec2 d{(to.x - from.x) * screen.x, (to.y - from.y) * screen.y};
        // Clockwise from screen up, like a compass.
        const float deg = std::atan2(d.x, d.y) * 180.0f / glm::pi<float>();
        if (auto* rt = arrows[i]->GetComponent<engine::ui::RectTransform>()) {
            rt->rotation = -deg;
            const float rad = glm::radians(deg);
            rt->anchoredPosition = {std::sin(rad) * kArrowDistance, std::cos(rad) * kArrowDistance};
        }
    }
    if (arrowsparent) {
        // The viewport point serves directly as the anchor fraction, which keeps the arrows'
        // parent on the vent whatever the canvas size.
        arrowsparent->anchorMin = arrowsparent->anchorMax = {from.x, from.y};
        arrowsparent->anchoredPosition = {0, 0};
    }
}

// The order matters: ventId must be stored before entering, which reads it, and the old arrows
// must be hidden first, since entering only switches arrows on. Going from a vent with two
// connections to one with a single connection would otherwise leave the second arrow showing.
void VentsSystem::MoveToVent(int id) {
    PlayerController* me = PlayerController::manager();
    if (!me || id < 0 || id >= static_cast<int>(connectedVents.size())) return;
    me->ventId = id;
    me->OnVentChange(connectedVents[static_cast<size_t>(id)]->transform().position());
    ResetArrows();
    EnterIntoTheVentSystem();
}

void VentsSystem::ResetArrows() {
    m_adjustArrow = false;
    for (size_t i = 0; i < arrows.size(); ++i) {
        if (arrows[i]) arrows[i]->SetActive(false);
        if (engine::ui::Button* b = ArrowButton(i)) b->onClick.RemoveAllListeners();
    }
}

void VentsSystem::ExitTheVentSystem() { ResetArrows(); }

// Takes any vent's id, not just the local player's current one; an id outside the network is
// logged and ignored.
void VentsSystem::PlayAnim(int id) {
    if (id < 0 || id >= static_cast<int>(connectedVents.size()) || !connectedVents[size_t(id)]) {
        engine::log::Error("vents: lid of vent {} does not exist", id);
        return;
    }
    connectedVents[static_cast<size_t>(id)]->PlayHatchAnim();
}

// Counts each arrow's own active flag, so a hidden parent does not lower the number.
int VentsSystem::ShownArrows() const {
    int n = 0;
    for (engine::GameObject* a : arrows)
        if (a && a->activeSelf()) ++n;
    return n;
}
