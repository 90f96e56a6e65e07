#pragma once
// The App's physics: a 3D world and a separate 2D (planar) world, both on
// Bullet, stepped once per fixed step after FixedUpdate. Each step:
//   1. bodies and colliders take their poses from the transforms (kinematic,
//      static, moved objects), pending moves and forces are applied;
//   2. the solver steps (solid contacts only; triggers never push);
//   3. dynamic bodies write their poses back; colliders carried by a body follow;
//   4. trigger pairs are found from the new poses and compared with the last
//      step's: a new pair reports enter once, a vanished one exit once.
// Disabling or destroying a collider reports exit for its pairs at once.
// Queries see the poses of the last step (call SyncTransforms after moving
// objects by hand when a query must see them before the next step).

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/system.h"
#include "engine/physics/physics_types.h"

namespace engine {

class App;
namespace physics_detail {
class Space;
}

class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(App& app);
    ~PhysicsWorld() override;

    /// The App's world, created (and added to its loop) on first use.
    static PhysicsWorld& Of(App& app);

    App& app() const { return m_app; }

    void SetGravity(const glm::vec3& g);
    glm::vec3 gravity() const;
    void SetGravity2D(const glm::vec2& g);
    glm::vec2 gravity2D() const;

    /// Whether layers a and b touch (contacts and triggers). Symmetric; default all.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    /// Default for TriggerQuery::UseGlobal (true: queries hit triggers).
    void SetQueriesHitTriggers(bool hit) { m_queriesHitTriggers = hit; }
    bool queriesHitTriggers() const { return m_queriesHitTriggers; }

    /// Layer names (for LayerMask by name); "Default" (0) and "Ignore Raycast" (2) are preset.
    void SetLayerName(int layer, std::string name);
    /// -1 for an unknown name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    /// Mask of the named layers; unknown names are logged and skipped.
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;

    // 3D queries.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kInfinity,
                                      LayerMask mask = kDefaultRaycastLayers,
                                      TriggerQuery triggers = TriggerQuery::UseGlobal) const;
    /// Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity,
                                       LayerMask mask = kDefaultRaycastLayers,
                                       TriggerQuery triggers = TriggerQuery::UseGlobal) const;
    std::optional<RaycastHit> Linecast(const glm::vec3& start, const glm::vec3& end,
                                       LayerMask mask = kDefaultRaycastLayers,
                                       TriggerQuery triggers = TriggerQuery::UseGlobal) const;
    /// Sweeps a sphere; colliders already overlapping the start sphere may be missed.
    std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius,
                                         const glm::vec3& direction, float maxDistance = kInfinity,
                                         LayerMask mask = kDefaultRaycastLayers,
                                         TriggerQuery triggers = TriggerQuery::UseGlobal) const;
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         LayerMask mask = kAllLayers,
                                         TriggerQuery triggers = TriggerQuery::UseGlobal) const;

    /// 2D queries starting inside a collider hit it at distance 0 (default true).
    void SetQueriesStartInColliders2D(bool on) { m_queriesStartInColliders2D = on; }

    // 2D queries in the planar world (z ignored; the hit point's z is 0). A zero
    // direction tests the origin point only.
    std::optional<RaycastHit> Raycast2D(const glm::vec2& origin, const glm::vec2& direction,
                                        float maxDistance = kInfinity,
                                        LayerMask mask = kDefaultRaycastLayers,
                                        TriggerQuery triggers = TriggerQuery::UseGlobal) const;
    std::optional<RaycastHit> Linecast2D(const glm::vec2& start, const glm::vec2& end,
                                         LayerMask mask = kDefaultRaycastLayers,
                                         TriggerQuery triggers = TriggerQuery::UseGlobal) const;
    std::vector<Collider*> OverlapCircle2D(const glm::vec2& center, float radius,
                                           LayerMask mask = kAllLayers,
                                           TriggerQuery triggers = TriggerQuery::UseGlobal) const;

    /// Pushes every transform pose into the simulation now.
    void SyncTransforms();
    /// One fixed step (the loop calls it; tests may too).
    void Step(float dt);

    /// Number of trigger pairs currently overlapping, in both worlds.
    size_t TriggerPairCount() const;

    /// Longest ray or sweep a query accepts; longer ones are clamped.
    static constexpr float kInfinity = 1.0e4f;

    void OnFixedStep(float fixedDeltaTime) override { Step(fixedDeltaTime); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class physics_detail::Space;
    physics_detail::Space& SpaceFor(bool planar) const;
    bool HitsTriggers(TriggerQuery q) const {
        return q == TriggerQuery::UseGlobal ? m_queriesHitTriggers : q == TriggerQuery::Collide;
    }

    App& m_app;
    std::unique_ptr<physics_detail::Space> m_space3d;
    std::unique_ptr<physics_detail::Space> m_space2d;
    std::uint32_t m_layerCollision[32];
    bool m_queriesHitTriggers = true;
    bool m_queriesStartInColliders2D = true;
    std::string m_layerNames[32];
    bool m_stepping = false;
    std::unordered_map<std::uint32_t, Collider*> m_colliderIds;
    std::uint32_t m_nextColliderId = 0;
};

/// Queries on the current App's world (App::Current()).
struct Physics {
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = PhysicsWorld::kInfinity,
                                             LayerMask mask = kDefaultRaycastLayers,
                                             TriggerQuery triggers = TriggerQuery::UseGlobal);
    static std::optional<RaycastHit> Linecast(const glm::vec3& start, const glm::vec3& end,
                                              LayerMask mask = kDefaultRaycastLayers,
                                              TriggerQuery triggers = TriggerQuery::UseGlobal);
    static std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius,
                                                const glm::vec3& direction,
                                                float maxDistance = PhysicsWorld::kInfinity,
                                                LayerMask mask = kDefaultRaycastLayers,
                                                TriggerQuery triggers = TriggerQuery::UseGlobal);
    static std::optional<RaycastHit> Raycast2D(const glm::vec2& origin, const glm::vec2& direction,
                                               float maxDistance = PhysicsWorld::kInfinity,
                                               LayerMask mask = kDefaultRaycastLayers,
                                               TriggerQuery triggers = TriggerQuery::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                LayerMask mask = kAllLayers,
                                                TriggerQuery triggers = TriggerQuery::UseGlobal);
    static PhysicsWorld& world();
};

}  // namespace engine
