/*
 * Steers agents along paths on a shared navigation mesh and keeps obstacle volumes blocked in it.
 * Navigation holds the mesh plus the lists in which agents and obstacles enter themselves when
 * enabled and leave when disabled. After the late update, Tick first re-carves obstacles that
 * moved, then advances the agents, so they follow paths already replanned around the change. Each
 * agent simulates its own position on the mesh and copies it to the transform if updatePosition is
 * set. Obstacles block and free their volume through Apply, which makes agents plan again.
 */
#include "engine/nav/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace engine {
namespace {
float Horizontal(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Compared exactly, with no tolerance, so the slightest change of centre, size or yaw counts as a
// move.
bool SameBox(const NavBox& a, const NavBox& b) {
    return a.center == b.center && a.halfExtents == b.halfExtents && a.yawDegrees == b.yawDegrees;
}
}  // namespace

// ---- Navigation --------------------------------------------------------------

Navigation& Navigation::Of(App& app) {
    if (Navigation* n = app.GetSystem<Navigation>()) return *n;
    return app.AddSystem<Navigation>(app);
}

// Obstacles must let go of the old mesh before the swap and block the new one after it. Agents are
// then placed anew, since whether they stand on a mesh depends on the current one.
void Navigation::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
    for (NavMeshObstacle* o : m_obstacles) o->Apply(false);
    m_mesh = std::move(mesh);
    for (NavMeshObstacle* o : m_obstacles) o->Apply(true);
    for (NavMeshAgent* a : m_agents)
        a->Place(a->updatePosition ? a->transform().position() : a->m_position);
    m_installedThisFrame = true;
}

void Navigation::OnSceneLoaded(int) {
    // The scene's builder installs its own mesh; one left from the last scene describes other
    // geometry.
    const bool fresh = m_installedThisFrame;
    // The flag stays set from an install until the next scene load, not just for one frame. A mesh
    // installed before this call is therefore kept.
    m_installedThisFrame = false;
    if (!fresh && m_mesh) SetNavMesh(nullptr);
}

NavMeshSource Navigation::CollectSource(LayerMask floorLayers, LayerMask wallLayers) const {
    NavMeshSource src;
    for (Collider* c : m_app.FindObjectsOfType<Collider>()) {
        if (c->isTrigger() || c->planar() || c->attachedRigidbody()) continue;
        const LayerMask bit = LayerBit(c->gameObject().layer());
        // A layer in both masks counts as floor.
        const bool floor = floorLayers & bit;
        if (!floor && !(wallLayers & bit)) continue;
        const Transform& t = c->transform();
        if (c->shape() == ColliderShape::Box) {
            NavBox b;
            b.center = t.TransformPoint(c->center());
            // The absolute scale keeps mirrored objects from giving negative extents: size 4 at
            // scale -0.5 gives a half extent of 1. Only yaw is taken over, as a NavBox cannot
            // tilt.
            b.halfExtents = static_cast<BoxCollider*>(c)->size() * 0.5f * glm::abs(t.lossyScale());
            b.yawDegrees = t.eulerAngles().y;
            (floor ? src.floorBoxes : src.wallBoxes).push_back(b);
        } else if (c->shape() == ColliderShape::Mesh && floor) {
            const auto* m = static_cast<MeshCollider*>(c);
            std::vector<glm::vec3> verts;
            verts.reserve(m->vertices().size());
            for (const glm::vec3& v : m->vertices()) verts.push_back(t.TransformPoint(v));
            src.AddTriangles(verts, m->indices());
        } else {
            // Other shapes count by their bounds.
            glm::vec3 lo, hi;
            c->GetBounds(lo, hi);
            // Bounds are axis-aligned, hence yaw 0. Mesh colliders on wall layers end up here too;
            // only floor meshes keep their triangles.
            NavBox b{(lo + hi) * 0.5f, (hi - lo) * 0.5f, 0};
            (floor ? src.floorBoxes : src.wallBoxes).push_back(b);
        }
    }
    for (NavMeshObstacle* o : m_app.FindObjectsOfType<NavMeshObstacle>(true))
        src.obstacles.push_back(o->WorldBox());
    return src;
}

Result<bool> Navigation::BuildFromScene(LayerMask floorLayers, LayerMask wallLayers,
                                        const NavMeshSettings& settings,
                                        const std::filesystem::path& bakeFile) {
    const NavMeshSource src = CollectSource(floorLayers, wallLayers);
    auto mesh = bakeFile.empty() ? NavMesh::Build(src, settings)
                                 : NavMesh::LoadOrBuild(bakeFile, src, settings);
    // On failure the mesh installed before stays in use.
    if (!mesh) {
        log::Error("[{}] navigation mesh not built: {}", m_app.name(), mesh.error());
        return Error{mesh.error()};
    }
    SetNavMesh(mesh.value());
    return true;
}

// Goes through SetDestination again with the stored target. An agent for which no path is found
// any more loses its current one.
void Navigation::Replan() {
    for (NavMeshAgent* a : m_agents)
        if (a->autoRepath && a->hasPath() && a->isOnNavMesh()) a->SetDestination(a->m_destination);
}

void Navigation::OnAfterLateUpdate() { Tick(m_app.time().deltaTime()); }

void Navigation::Tick(float dt) {
    // Obstacles that moved carve their new place.
    for (NavMeshObstacle* o : m_obstacles)
        if (o->m_applied && !SameBox(o->m_appliedBox, o->WorldBox())) {
            // Freeing comes first because Apply(true) does nothing while a box is still applied.
            o->Apply(false);
            o->Apply(true);
        }
    for (size_t i = 0; i < m_agents.size(); ++i) m_agents[i]->Advance(dt);
}

// ---- NavMeshAgent --------------------------------------------------------------

void NavMeshAgent::OnEnable() {
    m_nav = &Navigation::Of(app());
    m_nav->m_agents.push_back(this);
    Place(transform().position());
    // Remembers the transform as it is, not the sampled point, so the first Advance does not
    // mistake the difference for an outside move.
    m_lastWritten = transform().position();
}

void NavMeshAgent::OnDisable() {
    if (m_nav) std::erase(m_nav->m_agents, this);
    m_onMesh = false;
    ResetPath();
    m_velocity = m_desiredVelocity = glm::vec3(0);
}

void NavMeshAgent::Place(const glm::vec3& p) {
    const auto& mesh = m_nav ? m_nav->mesh() : nullptr;
    glm::vec3 on;
    // The search reaches two radii but at least 1 unit: radius 0.4 searches 1, radius 0.8 searches
    // 1.6. On a miss the raw point is kept and the agent counts as off the mesh.
    if (mesh && mesh->SamplePosition(p, std::max(1.0f, radius * 2), on)) {
        m_position = on;
        m_onMesh = true;
    } else {
        m_position = p;
        m_onMesh = false;
    }
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) const {
    path.Clear();
    if (!isOnNavMesh() || !m_nav->mesh()) return false;
    // A partial path counts as success; callers who need to reach the target must check the
    // status.
    return m_nav->mesh()->CalculatePath(m_position, target, path) != NavPathStatus::Invalid;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!isOnNavMesh() || !m_nav->mesh()) {
        log::Debug("SetDestination on '{}' ignored: the agent is not active on a navigation mesh",
                   gameObject().name());
        return false;
    }
    m_destination = target;
    const NavMesh& mesh = *m_nav->mesh();
    // Keeps the last plan, failed ones included, so repeating the same request costs no new
    // search. Mesh versions are unique across meshes, so a swapped mesh or a changed obstacle
    // misses the cache.
    Planned& p = m_planned;
    // Bit for bit, so a kept path is exactly the one planning would give.
    const bool same = p.version == mesh.version() &&
                      std::memcmp(&p.from, &m_position, sizeof(glm::vec3)) == 0 &&
                      std::memcmp(&p.to, &target, sizeof(glm::vec3)) == 0;
    if (!same) {
        mesh.CalculatePath(m_position, target, p.path);
        p.version = mesh.version();
        p.from = m_position;
        p.to = target;
    }
    if (p.path.status == NavPathStatus::Invalid) {
        m_path.Clear();
        return false;
    }
    // Copied, because trimming eats corners and the kept plan must stay whole for reuse.
    m_path = p.path;
    TrimPath();
    return true;
}

void NavMeshAgent::ResetPath() { m_path.Clear(); }

// Sums the legs from the agent through the corners: at (0,0,0) with corners (0,0,0), (3,0,0),
// (3,0,4) it gives 0 + 3 + 4 = 7.
float NavMeshAgent::remainingDistance() const {
    if (m_path.corners.empty()) return 0;
    float d = glm::length(m_path.corners[0] - m_position);
    for (size_t i = 1; i < m_path.corners.size(); ++i)
        d += glm::length(m_path.corners[i] - m_path.corners[i - 1]);
    return d;
}

// Corner 0 is the agent's own position, so corner 1 is the next one to head for.
glm::vec3 NavMeshAgent::steeringTarget() const {
    return m_path.corners.size() >= 2 ? m_path.corners[1] : m_position;
}

// Keeps the path and leaves the transform alone, unlike Warp.
void NavMeshAgent::SetNextPosition(const glm::vec3& p) {
    Place(p);
    TrimPath();
}

bool NavMeshAgent::Warp(const glm::vec3& p) {
    Place(p);
    ResetPath();
    if (m_onMesh) {
        transform().SetPosition(m_position);
        // Read back from the transform, so that Advance compares against exactly what the
        // transform reports.
        m_lastWritten = transform().position();
    }
    return m_onMesh;
}

// Keeps corner 0 equal to the agent's position, which steering and the remaining distance rely on.
// Height is ignored when judging a corner as reached.
void NavMeshAgent::TrimPath() {
    auto& c = m_path.corners;
    if (c.empty()) return;
    c[0] = m_position;
    // Corners reached are dropped; the end stays so the path keeps its target.
    while (c.size() > 2 && Horizontal(c[1] - m_position) < 0.05f) c.erase(c.begin() + 1);
}

void NavMeshAgent::Advance(float dt) {
    const auto& mesh = m_nav->mesh();
    if (!mesh) {
        m_onMesh = false;
        return;
    }
    if (updatePosition) {
        const glm::vec3 tp = transform().position();
        if (tp != m_lastWritten) Place(tp);  // moved by someone else
    }
    TrimPath();
    m_desiredVelocity = glm::vec3(0);
    const float remaining = remainingDistance();
    // Corner 1 is steered at only while the rest of the path is longer than the stopping distance.
    if (m_onMesh && m_path.corners.size() >= 2 && remaining > std::max(stoppingDistance, 1e-3f)) {
        glm::vec3 dir = m_path.corners[1] - m_position;
        dir.y = 0;
        const float len = glm::length(dir);
        if (len > 1e-5f) {
            float s = speed;
            // Slow into the end of the path instead of overshooting it.
            if (autoBraking)
                s = std::min(s, std::max(0.25f * speed, (remaining - stoppingDistance) * 2.0f));
            m_desiredVelocity = dir / len * s;
        }
    }
    glm::vec3 v = m_desiredVelocity;
    if (glm::length(v) > 0) {
        // Steer clear of agents that do not give way to this one.
        for (NavMeshAgent* other : m_nav->m_agents) {
            // Agents with a higher priority number are ignored, as they are the ones to give way.
            // Equal numbers avoid each other.
            if (other == this || !other->m_onMesh || other->avoidancePriority > avoidancePriority)
                continue;
            glm::vec3 d = m_position - other->m_position;
            d.y = 0;
            const float dist = glm::length(d);
            const float reach = radius + other->radius;
            // The push grows with the overlap: a reach of 0.8 at distance 0.6 adds a quarter of
            // the speed, directed away. Agents on the same spot are skipped, as there is no
            // direction to divide out.
            if (dist < reach && dist > 1e-4f) v += d / dist * ((reach - dist) / reach) * speed;
        }
        const float vl = glm::length(v);
        if (vl > speed) v *= speed / vl;
    }
    // Stopping keeps the path and the desired velocity; only the actual movement becomes zero.
    if (m_stopped || !m_onMesh) v = glm::vec3(0);
    m_velocity = v;
    if (dt > 0 && glm::length(v) > 0) {
        float step = glm::length(v) * dt;
        // Caps the step at the stopping distance: 0.4 to go with 0.7 remaining and a stopping
        // distance of 0.5 becomes 0.2.
        step = std::min(step, std::max(0.0f, remaining - stoppingDistance));
        const glm::vec3 target = m_position + glm::normalize(v) * step;
        m_position = mesh->MoveAlongSurface(m_position, target);
        if (updatePosition) {
            transform().SetPosition(m_position);
            m_lastWritten = transform().position();
        }
        if (updateRotation && Horizontal(v) > 0.1f) {
            const glm::quat want = LookRotation(glm::vec3(v.x, 0, v.z));
            const glm::quat have = transform().rotation();
            const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(have) * want)));
            // Share of the turn allowed this frame: 90 degrees to go at 120 per second with dt 0.1
            // gives 12 / 90, about 0.13. Tiny angles snap, which avoids dividing by almost zero.
            const float t = angle < 1e-3f ? 1.0f : std::min(1.0f, angularSpeed * dt / angle);
            transform().SetRotation(glm::slerp(have, want, t));
        }
    }
    // The agent has moved, so corner 0 must follow before anyone reads the path.
    TrimPath();
}

// ---- NavMeshObstacle -----------------------------------------------------------

NavBox NavMeshObstacle::WorldBox() const {
    const Transform& t = transform();
    return NavBox{t.TransformPoint(m_center), m_size * 0.5f * glm::abs(t.lossyScale()),
                  t.eulerAngles().y};
}

void NavMeshObstacle::SetSize(const glm::vec3& s) {
    m_size = s;
    // An obstacle not applied yet picks up the new size when Apply next blocks.
    if (m_applied) {
        Apply(false);
        Apply(true);
    }
}

void NavMeshObstacle::SetCenter(const glm::vec3& c) {
    m_center = c;
    if (m_applied) {
        Apply(false);
        Apply(true);
    }
}

void NavMeshObstacle::OnEnable() {
    m_nav = &Navigation::Of(app());
    m_nav->m_obstacles.push_back(this);
    // Without a mesh this does nothing; being listed, the obstacle is applied when SetNavMesh
    // installs one.
    Apply(true);
}

void NavMeshObstacle::OnDisable() {
    Apply(false);
    if (m_nav) std::erase(m_nav->m_obstacles, this);
}

NavMeshObstacle::~NavMeshObstacle() {
    // Does nothing if OnDisable already freed the volume.
    Apply(false);
    if (m_nav) std::erase(m_nav->m_obstacles, this);
}

// Remembers the mesh and box it blocked, so freeing undoes exactly that block even after the
// obstacle moved or the mesh was replaced. The m_applied flag keeps blocks and frees paired, which
// the mesh's nested counting needs.
void NavMeshObstacle::Apply(bool block) {
    if (block) {
        if (m_applied || !m_nav || !m_nav->mesh()) return;
        m_appliedMesh = m_nav->mesh();
        m_appliedBox = WorldBox();
        m_appliedMesh->SetBlocked(m_appliedBox, true);
        m_applied = true;
        if (m_appliedMesh == m_nav->mesh()) m_nav->Replan();
    } else if (m_applied) {
        m_appliedMesh->SetBlocked(m_appliedBox, false);
        // Must be worked out before the reset below. Freeing a volume in a mesh no longer in use
        // changes no current path, so no replanning follows.
        const bool current = m_nav && m_appliedMesh == m_nav->mesh();
        m_appliedMesh.reset();
        m_applied = false;
        if (current) m_nav->Replan();
    }
}

}  // namespace engine
