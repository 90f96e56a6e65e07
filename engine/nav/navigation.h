#pragma once
// The App's navigation: its current mesh, the agents walking on it and the
// obstacles carving it. Agents move after LateUpdate, in scaled time.

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/result.h"
#include "engine/core/system.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/physics_types.h"

namespace engine {

class App;
class NavMeshAgent;
class NavMeshObstacle;

class Navigation : public System {
public:
    explicit Navigation(App& app) : m_app(app) {}
    /// The App's navigation, created (and added to its loop) on first use.
    static Navigation& Of(App& app);

    /// Replaces the mesh; enabled obstacles are applied to it, agents re-place themselves.
    /// A mesh belongs to its scene: loading a scene that installs none clears it.
    void SetNavMesh(std::shared_ptr<NavMesh> mesh);
    const std::shared_ptr<NavMesh>& mesh() const { return m_mesh; }

    /// Geometry of the App's static colliders: boxes and meshes on `floorLayers`
    /// are floors, any other static solid collider on `wallLayers` a wall; every
    /// NavMeshObstacle (active or not) becomes a switchable volume.
    NavMeshSource CollectSource(LayerMask floorLayers, LayerMask wallLayers) const;
    /// Collects, then builds (or loads the bake at `bakeFile` when it matches), and installs the
    /// mesh.
    Result<bool> BuildFromScene(LayerMask floorLayers, LayerMask wallLayers,
                                const NavMeshSettings& settings = {},
                                const std::filesystem::path& bakeFile = {});

    void OnAfterLateUpdate() override;
    void OnSceneLoaded(int index) override;
    void OnEndOfFrame() override { m_installedThisFrame = false; }
    /// Advances every agent by `dt` (the loop calls it with the frame's scaled time).
    void Tick(float dt);

    const std::vector<NavMeshAgent*>& agents() const { return m_agents; }

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    /// Agents following a path plan it again after an obstacle changed.
    void Replan();
    App& m_app;
    std::shared_ptr<NavMesh> m_mesh;
    std::vector<NavMeshAgent*> m_agents;
    std::vector<NavMeshObstacle*> m_obstacles;
    bool m_installedThisFrame = false;
};

/// Finds and follows paths on the App's navigation mesh. With updatePosition
/// off the agent only plans: its simulated position (nextPosition) is set by
/// whoever moves the body.
class NavMeshAgent : public Component {
public:
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    /// Degrees per second when updateRotation is on.
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    /// 0 most important .. 99 least; an agent steers around agents of equal or higher importance.
    int avoidancePriority = 50;
    bool updatePosition = true;
    bool updateRotation = true;
    bool autoBraking = true;
    /// Plan again when an obstacle switches on or off while following a path.
    bool autoRepath = true;

    bool isOnNavMesh() const { return m_onMesh && isActiveAndEnabled(); }
    /// Path from the agent to `target`; true when complete or partial.
    bool CalculatePath(const glm::vec3& target, NavMeshPath& path) const;
    /// Plans to `target` and follows the path. False (logged) when the agent is off the mesh or
    /// disabled.
    bool SetDestination(const glm::vec3& target);
    void ResetPath();
    bool hasPath() const { return !m_path.corners.empty(); }
    const NavMeshPath& path() const { return m_path; }
    NavPathStatus pathStatus() const { return m_path.status; }
    const glm::vec3& destination() const { return m_destination; }
    /// Distance along the path from the agent to its end; 0 without a path.
    float remainingDistance() const;
    /// The next corner the agent heads for (its position without a path).
    glm::vec3 steeringTarget() const;
    /// Velocity toward the next corner at `speed` (zero when stopped or arrived).
    const glm::vec3& desiredVelocity() const { return m_desiredVelocity; }
    const glm::vec3& velocity() const { return m_velocity; }

    bool isStopped() const { return m_stopped; }
    void SetStopped(bool stopped) { m_stopped = stopped; }
    void Stop() { m_stopped = true; }
    void Resume() { m_stopped = false; }

    /// The simulated position on the mesh.
    const glm::vec3& nextPosition() const { return m_position; }
    void SetNextPosition(const glm::vec3& p);
    /// Moves the agent (and its transform) to the mesh point nearest `p`; drops the path.
    bool Warp(const glm::vec3& p);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Navigation;
    void Place(const glm::vec3& p);
    void Advance(float dt);
    void TrimPath();

    Navigation* m_nav = nullptr;
    bool m_onMesh = false;
    bool m_stopped = false;
    glm::vec3 m_position{0};
    glm::vec3 m_lastWritten{0};
    glm::vec3 m_destination{0};
    glm::vec3 m_desiredVelocity{0};
    glm::vec3 m_velocity{0};
    NavMeshPath m_path;
    // The last planned path before trimming: bots plan every frame, mostly from where they
    // already stood to where they already were going.
    struct Planned {
        std::uint64_t version = 0;  // 0: none
        glm::vec3 from{0}, to{0};
        NavMeshPath path;
    } m_planned;
};

/// A box that, while enabled, takes its area out of new paths (locked doors).
class NavMeshObstacle : public Component {
public:
    explicit NavMeshObstacle(const glm::vec3& size = glm::vec3(1),
                             const glm::vec3& center = glm::vec3(0))
        : m_size(size), m_center(center) {}
    const glm::vec3& size() const { return m_size; }
    const glm::vec3& center() const { return m_center; }
    void SetSize(const glm::vec3& s);
    void SetCenter(const glm::vec3& c);
    /// The world volume it blocks now.
    NavBox WorldBox() const;

    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshObstacle() override;

private:
    friend class Navigation;
    void Apply(bool block);
    glm::vec3 m_size;
    glm::vec3 m_center;
    Navigation* m_nav = nullptr;
    bool m_applied = false;
    NavBox m_appliedBox;
    std::shared_ptr<NavMesh> m_appliedMesh;
};

}  // namespace engine
