#pragma once
// Plain types shared by the physics components and queries.

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

/// One bit per object layer (GameObject::layer(), 0..31).
using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
/// The layer that default queries skip.
constexpr int kIgnoreRaycastLayer = 2;
constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

/// Whether a query reports trigger colliders.
enum class TriggerQuery : std::uint8_t {
    UseGlobal,  ///< the world's queriesHitTriggers setting (default: hit them)
    Ignore,
    Collide,
};

struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    /// The collider's attached body, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
};

/// Frozen axes of a rigid body.
enum RigidbodyConstraints : std::uint32_t {
    kConstraintNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// How AddForce's vector is applied (over the next fixed step).
enum class ForceMode : std::uint8_t {
    Force,           ///< newtons: velocity += f / mass * step
    Acceleration,    ///< units/s²: velocity += a * step, mass ignored
    Impulse,         ///< velocity += f / mass
    VelocityChange,  ///< velocity += v
};

}  // namespace engine
