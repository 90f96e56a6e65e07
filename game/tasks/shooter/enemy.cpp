/*
 * Moves a spawned object each physics step and turns one event into a score change and a delayed
 * removal. The isshooter flag decides which events count: the lower edge and the ship act on
 * SpaceShooter's counter, a tap on SpaceShipDefence's. All three pass through Finish, whose flag
 * stops a second score during the delay.
 */
#include "game/tasks/shooter/enemy.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/tasks/shooter/space_ship_defence.h"
#include "game/tasks/shooter/space_shooter.h"

namespace {
constexpr float kRemoveDelay = 0.05f;
constexpr float kSpinDegPerSec = 20;
}  // namespace

// Varies the speed by up to a tenth, so 10 becomes 9 to 11.
void Enemy::Start() { moveSpeed *= app().random().Range(0.9f, 1.1f); }

void Enemy::Finish() {
    finished = true;
    Invoke(kRemoveDelay, [this] { app().Destroy(gameObject()); });
}

void Enemy::FixedUpdate() {
    if (finished) return;
    auto* rb = gameObject().GetComponent<engine::Rigidbody>();
    const glm::vec3 at = transform().position();
    if (rb) rb->MovePosition(at + moveSpeed * _dir * app().time().deltaTime());
    if (isshooter && at.y < ymin) {
        ++SpaceShooter::scorecount();
        Finish();
    }
}

void Enemy::LateUpdate() { transform().Rotate({0, 0, kSpinDegPerSec * app().time().deltaTime()}); }

void Enemy::OnTriggerEnter(engine::Collider& other) {
    if (!isshooter || finished) return;
    engine::Rigidbody* body = other.attachedRigidbody();
    const bool ship = other.gameObject().CompareTag("Player") ||
                      (body && body->gameObject().CompareTag("Player"));
    if (!ship) return;
    // A hit at zero costs nothing, so the count never goes negative here.
    if (SpaceShooter::scorecount() > 0) --SpaceShooter::scorecount();
    Finish();
}

void Enemy::Tap() {
    if (isshooter || finished) return;
    ++SpaceShipDefence::scorecount();
    Finish();
}
