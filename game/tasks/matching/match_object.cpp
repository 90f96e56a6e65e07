/*
 * Builds the matching panel and plays its rounds: enabling the component clears the old pieces,
 * scatters two targets and two planets, and moves on to the next pair. The view's pointer
 * callbacks pick a planet by raycast and pass press, drag and release on to it; a release either
 * snaps it to a free target or sends it home. Positions are handled in a frame that is only
 * shifted from world space, with WorldOf and LocalAt converting between the two. Update polls at
 * intervals and reports success once every planet of the round is placed.
 */
#include "game/tasks/matching/match_object.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "game/tasks/common/task_stage.h"

namespace {
constexpr int kLastPairStart = 4;  // pairs start at 0, 2 and 4
constexpr float kSnap = 1.0f;

// The profile is a small circle of radius `thickness` centred `radius` away from the axis, so
// turning it gives a torus. The thirteenth point falls back on the first (a full turn), which
// closes the tube.
engine::MeshPtr RingMesh(float radius, float thickness) {
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= 12; ++i) {
        const float a = static_cast<float>(i) / 12.0f * 6.2831853f;
        profile.push_back({radius + thickness * std::cos(a), thickness * std::sin(a)});
    }
    return engine::meshes::Lathe("ring", profile, 40);
}

// Adds no collider, so rings, stars and targets cannot be picked although they share the board
// layer; MakePlanet gives planets theirs.
engine::GameObject& Piece(engine::GameObject& parent, const std::string& name, engine::MeshPtr mesh,
                          glm::vec4 color) {
    engine::GameObject& o = parent.app().CreateObject(name, &parent);
    o.SetLayer(TaskLayers::kBoard);
    o.AddComponent<engine::MeshRenderer>(std::move(mesh), TaskMaterial(true)).SetColor(color);
    return o;
}
}  // namespace

// --- DragObject ---

glm::vec3 DragObject::localPosition() const {
    // Subtracts the frame's origin only, to match WorldOf: rotation or scale of the parent would
    // not be taken into account.
    return matchObject ? transform().position() - matchObject->WorldOf(glm::vec3(0))
                       : transform().position();
}

void DragObject::SetLocalPosition(glm::vec3 p) {
    transform().SetPosition(matchObject ? matchObject->WorldOf(p) : p);
}

// Records the start position without moving the object; the caller has to place it there itself.
void DragObject::ResetMe(engine::Camera* camera, glm::vec3 pos) {
    cam = camera;
    resetPosition = pos;
    IsFinish = false;
    isPressed = false;
    Index = -1;
}

void DragObject::Press(glm::vec2 screen) {
    if (IsFinish || !matchObject) return;
    const glm::vec3 w = matchObject->LocalAt(screen);
    const glm::vec3 at = localPosition();
    // Remembers where on the planet the finger landed, so it does not jump to centre itself under
    // the finger. Grabbed at 1.2 with its centre at 1.0, the offset is 0.2, and dragging to 2.0
    // puts the centre at 1.8.
    StartPosX = w.x - at.x;
    StartPosY = w.y - at.y;
    isPressed = true;
}

void DragObject::DragTo(glm::vec2 screen) {
    if (!isPressed || IsFinish || !matchObject) return;
    const glm::vec3 w = matchObject->LocalAt(screen);
    // Depth is kept from the current position, so a drag moves the planet only within the board
    // plane.
    SetLocalPosition({w.x - StartPosX, w.y - StartPosY, localPosition().z});
}

void DragObject::Release() {
    if (IsFinish || !matchObject) return;
    isPressed = false;
    const glm::vec3 at = localPosition();
    // Index is still -1 here, so this planet does not take a target away from its own list.
    const std::vector<engine::Transform*> free = matchObject->AvalablePoints();
    const glm::vec3 origin = matchObject->WorldOf(glm::vec3(0));
    for (size_t i = 0; i < free.size(); ++i) {
        const glm::vec3 t = free[i]->position() - origin;
        // The reach is a square, not a circle, and the first target in range wins. With a target
        // at (1, 2), a drop at (1.9, 1.2) is off by 0.9 and 0.8 and snaps, though it is about 1.2
        // away in a straight line.
        if (std::abs(t.x - at.x) <= kSnap && std::abs(t.y - at.y) <= kSnap) {
            transform().SetPosition(free[i]->position());
            // This is a position in the list of free targets, not in FinishPoints: the second
            // planet placed gets 0, because one target is left by then.
            Index = static_cast<int>(i);
            IsFinish = true;
            return;
        }
    }
    SetLocalPosition(resetPosition);
}

// --- MatchObject ---

engine::GameObject& MatchObject::BuildPanel(engine::GameObject& parent) {
    TaskStageDef def;
    def.panel = "MatchingTask";
    def.title = "PUT EACH PLANET IN ITS ORBIT";
    def.slot = 7;
    def.orthographic = false;
    def.fieldOfView = 42;
    def.background = {0.01f, 0.02f, 0.07f, 1};
    TaskStage s = BuildTaskStage(parent, def);
    s.cam->transform().SetLocalPosition({0, 0, 0});
    auto& task = s.card->AddComponent<MatchObject>();
    task.board = MatchingPlanets::Get();
    task.cam = s.cam;
    task.view = s.view;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& t = Piece(*s.world, "FinishPoint" + std::to_string(i),
                                      RingMesh(0.75f, 0.06f), {0.55f, 0.8f, 1, 1});
        t.transform().SetLocalEulerAngles({90, 0, 0});  // facing the camera
        task.FinishPoints.push_back(&t.transform());
    }
    // A few far stars behind the play area, from a fixed sequence of their own: scenery
    // must not shift the App's replayable random draws.
    std::uint32_t seed = 0x2545f491u;
    // A linear congruential step that relies on unsigned 32-bit wrap-around. The upper 24 bits
    // divided by 2^24 give a fraction from 0 to just below 1, which is then stretched over lo to
    // hi.
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 40; ++i) {
        engine::GameObject& star =
            Piece(*s.world, "Star", engine::meshes::Sphere(0.05f, 6, 4), {0.8f, 0.85f, 1, 1});
        const float sx = next(-9.0f, 9.0f), sy = next(-6.0f, 6.0f);
        star.transform().SetLocalPosition({sx, sy, task.board.z + 4});
    }
    // The handlers keep a reference to the task, so the view must not call them after the card is
    // gone.
    s.view->onPress = [&task](glm::vec2 p) {
        const engine::Ray ray = task.view->RayAt(p);
        // Planets are moved by hand between steps; the pick must see where they are now.
        engine::PhysicsWorld::Of(task.app()).SyncTransforms();
        const auto hit = engine::PhysicsWorld::Of(task.app())
                             .Raycast(ray.origin, ray.direction, engine::PhysicsWorld::kInfinity,
                                      1u << TaskLayers::kBoard);
        if (!hit || !hit->collider) return;
        if (auto* d = hit->collider->gameObject().GetComponent<DragObject>()) {
            d->Press(p);
            // Press refuses a planet that already sits on a target and leaves isPressed false, so
            // a placed planet is not picked up again.
            if (d->isPressed) task.m_pressed = d;
        }
    };
    s.view->onDrag = [&task](glm::vec2 p) {
        if (task.m_pressed) task.m_pressed->DragTo(p);
    };
    s.view->onRelease = [&task](glm::vec2) {
        if (!task.m_pressed) return;
        DragObject* d = task.m_pressed;
        // Dropped before Release, so later drag events find nothing to move. The click follows a
        // snap and a return alike.
        task.m_pressed = nullptr;
        d->Release();
        TaskClick(task.gameObject());
    };
    return *s.card;
}

// The camera's parent is the frame of the whole board. Without a camera or a parent the local
// point is taken as a world point.
glm::vec3 MatchObject::WorldOf(glm::vec3 local) const {
    const engine::GameObject* world = cam ? cam->gameObject().parent() : nullptr;
    return (world ? world->transform().position() : glm::vec3(0)) + local;
}

glm::vec3 MatchObject::LocalAt(glm::vec2 screen) const {
    if (!view) return glm::vec3(0);
    return view->WorldAt(screen, board.z) - WorldOf(glm::vec3(0));
}

void MatchObject::Awake() {
    RegisterMessage("Clear", [this](const std::any&) { Clear(); });
}

void MatchObject::OnEnable() { NewRound(); }

// Leaves lvl alone, so the cycle of pairs carries on over a Clear.
void MatchObject::Clear() {
    for (DragObject* d : objs) {
        d->gameObject().SetActive(false);
        app().Destroy(d->gameObject());
    }
    objs.clear();
    // May point at one of the planets just destroyed, so it has to go with them or the next drag
    // would follow a dangling pointer.
    m_pressed = nullptr;
    over = false;
}

void MatchObject::NewRound() {
    Clear();
    // Leaves the round empty; Update then finds no objects and cannot report success.
    if (board.planets.empty() || FinishPoints.size() < 2) return;
    engine::Random& rnd = app().random();
    const glm::vec3 origin = WorldOf(glm::vec3(0));
    // One target is drawn in the left half and one in the right, and the planets below are split
    // the same way.
    FinishPoints[0]->SetPosition(origin +
                                 glm::vec3(rnd.Range(-board.x, 0.0f), board.ymax, board.z));
    FinishPoints[1]->SetPosition(origin + glm::vec3(rnd.Range(0.0f, board.x), board.ymax, board.z));
    const int last = static_cast<int>(board.planets.size()) - 1;
    // Clamping repeats the last planet when the board has too few: with three planets and lvl 2,
    // both pieces are made from planet 2.
    MakePlanet(std::min(lvl, last), {rnd.Range(-board.x, 0.0f), board.ymin, board.z});
    MakePlanet(std::min(lvl + 1, last), {rnd.Range(0.0f, board.x), board.ymin, board.z});
    // Steps 0, 2, 4 and back to 0: from 4 the next start would be 6, which is past 5, the last
    // index of the last pair.
    lvl = lvl + 2 > kLastPairStart + 1 ? 0 : lvl + 2;
    nextActionTime = app().time().time() + delay;
    engine::PhysicsWorld::Of(app()).SyncTransforms();
}

// Needs cam to be set and to have a parent, since the planet is created under that parent.
DragObject& MatchObject::MakePlanet(int templateIndex, glm::vec3 local) {
    const MatchingPlanet& p = board.planets[static_cast<size_t>(templateIndex)];
    engine::GameObject& world = *cam->gameObject().parent();
    engine::GameObject& o = Piece(world, p.name, engine::meshes::Sphere(p.radius, 24, 16), p.color);
    if (p.ring) {
        engine::GameObject& ring =
            Piece(o, "Ring", RingMesh(p.radius * 1.55f, 0.05f), p.color * 0.7f + 0.3f);
        ring.transform().SetLocalEulerAngles({70, 0, 18});
    }
    // A touch target a little larger than the planet: fingers are wide.
    o.AddComponent<engine::SphereCollider>(std::max(p.radius, 0.6f));
    auto& d = o.AddComponent<DragObject>();
    // Must come before SetLocalPosition, which without it would take the local point as a world
    // position.
    d.matchObject = this;
    d.templateIndex = templateIndex;
    d.SetLocalPosition(local);
    d.ResetMe(cam, local);
    objs.push_back(&d);
    return d;
}

// Works on a copy, so FinishPoints itself keeps both targets for the next round. With one planet
// at Index 0, the left target is erased and the right one remains.
std::vector<engine::Transform*> MatchObject::AvalablePoints() const {
    std::vector<engine::Transform*> free = FinishPoints;
    for (const DragObject* d : objs)
        if (d->Index != -1 && static_cast<size_t>(d->Index) < free.size())
            free.erase(free.begin() + d->Index);
    return free;
}

void MatchObject::Update() {
    if (app().time().time() <= nextActionTime) return;
    // Advances from the scheduled time rather than from now, so the checks keep an even beat and
    // one is made up per frame after a long stall.
    nextActionTime += delay;
    if (over || objs.empty()) return;
    for (const DragObject* d : objs)
        if (!d->IsFinish) return;
    FinishTask();
    // Stops later checks from reporting the same round again; Clear resets it.
    over = true;
}

void MatchObject::FinishTask() { TaskSucceeded(); }
