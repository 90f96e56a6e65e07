/*
 * Builds and runs a stacking game in which blocks swing, drop and pile up until one rests long
 * enough in a finish zone. BuildPanel lays out the stage from the board, and Clear resets a round.
 * Update spawns a block whenever Objhanded is false; the block swings in FixedUpdate until a press
 * drops it, then lowers the flag after a delay. The finish zone counts time and raises GameOver,
 * which Update turns into a single FinishTask. Both flags live in the App's statics, so blocks and
 * zone need no pointer to the task.
 */
#include "game/tasks/tower/hyper_tower.h"

#include <cmath>
#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "game/tasks/common/task_stage.h"

namespace {
struct TowerStatics {
    bool GameOver = false;
    bool Objhanded = false;
};
TowerStatics& S() { return engine::App::Current().Statics<TowerStatics>(); }

constexpr float kRemoveDelay = 0.1f;
constexpr float kNextBlockDelay = 0.5f;
// The swing turns this far before its limit. The offset is clamped at Max_X, so a test against
// Max_X itself might never pass and the block would hang at the end.
constexpr float kEdge = 0.1f;

engine::GameObject& Box(engine::GameObject& parent, const char* name, glm::vec3 size, glm::vec3 at,
                        glm::vec4 color, bool solid = true) {
    engine::GameObject& o = parent.app().CreateObject(name, &parent);
    o.SetLayer(TaskLayers::kBoard);
    o.transform().SetLocalPosition(at);
    o.AddComponent<engine::MeshRenderer>(engine::meshes::Box(size), TaskMaterial(true))
        .SetColor(color);
    if (solid) o.AddComponent<engine::BoxCollider>(size);
    return o;
}

// The tag may sit on the collider's own object or on the object that carries its rigid body, so
// both are checked.
bool IsObstacle(engine::Collider& c) {
    engine::Rigidbody* body = c.attachedRigidbody();
    return c.gameObject().CompareTag("Obstacle") ||
           (body && body->gameObject().CompareTag("Obstacle"));
}
}  // namespace

bool& HyperTower::GameOver() { return S().GameOver; }
bool& HyperTower::Objhanded() { return S().Objhanded; }

// --- ObjMover ---

void ObjMover::DestroyMe() {
    Invoke(kRemoveDelay, [this] { app().Destroy(gameObject()); });
}

void ObjMover::Start() {
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) rb->SetUseGravity(false);
    targetv = Max_X;
}

void ObjMover::FixedUpdate() {
    auto* rb = gameObject().GetComponent<engine::Rigidbody>();
    if (!rb) return;
    // Drop is never lowered again for a block: from here on physics alone moves it, and the swing
    // code below is not reached.
    if (Drop) {
        rb->SetUseGravity(true);
        return;
    }
    if (view && view->held()) {
        Drop = true;
        // The next block comes half a second after this one was let go.
        Invoke(kNextBlockDelay, [] { HyperTower::Objhanded() = false; });
    }
    const glm::vec3 p = rb->position();
    const float worldX = p.x - originX;
    // With Max_X 2, passing 1.9 sends the block towards -2, and passing -1.9 sends it back.
    if (worldX > Max_X - kEdge)
        targetv = -Max_X;
    else if (worldX < -(Max_X - kEdge))
        targetv = Max_X;
    // At a deltaTime of 0.02 s and Speed 5 the offset moves by at most 0.1; the clamp keeps it
    // from overshooting the target.
    const float step = app().time().deltaTime() * Speed;
    x += glm::clamp(targetv - x, -step, step);
    rb->MovePosition({originX + x, p.y, p.z});
}

// --- FinishLineTower ---

void FinishLineTower::OnTriggerStay(engine::Collider& other) {
    if (!IsObstacle(other) || HyperTower::GameOver()) return;
    // Several blocks inside at once still count one step of time per step.
    const double step = app().time().fixedTime();
    if (step == m_lastStep) return;
    m_lastStep = step;
    // The test comes before the addition, so the step that fills the timer does not end the game;
    // the next step with a block inside does.
    if (timer >= stayTime) {
        HyperTower::GameOver() = true;
        timer = 0;
    } else {
        timer += app().time().deltaTime();
    }
}

void FinishLineTower::OnTriggerExit(engine::Collider& other) {
    if (IsObstacle(other)) timer = 0;
}

// --- HyperTower ---

engine::GameObject& HyperTower::BuildPanel(engine::GameObject& parent) {
    TaskStageDef def;
    def.panel = "TowerTask";
    def.title = "STACK THE TRAYS UP TO THE LINE";
    def.slot = 6;
    def.orthographic = false;
    def.fieldOfView = 42;
    def.background = {0.04f, 0.09f, 0.16f, 1};
    TaskStage s = BuildTaskStage(parent, def);
    auto& task = s.card->AddComponent<HyperTower>();
    task.board = TowerBoardFile::Get();
    task.view = s.view;
    const TowerBoard& b = task.board;
    // The camera height follows the spawn height: 5.5 gives 3.025, which keeps taller boards
    // roughly centred.
    s.cam->transform().SetLocalPosition({0, b.spawnHeight * 0.55f, -13.5f});
    s.cam->transform().SetLocalEulerAngles({4, 0, 0});

    // Sunk by half its height so that its top lies at y 0, the level the board's heights are
    // measured from.
    Box(*s.world, "Platform", b.platform, {0, -b.platform.y / 2, 0}, {0.55f, 0.6f, 0.68f, 1});
    Box(*s.world, "Seabed", {30, 1, 12}, {0, -4.5f, 4}, {0.12f, 0.2f, 0.26f, 1});
    // The finish zone: a trigger band with a thin marker line at its bottom.
    engine::GameObject& zone = s.world->app().CreateObject("FinishLine", s.world);
    zone.SetLayer(TaskLayers::kBoard);
    // The box is centred on its position: height 2.4 and depth 0.6 put the centre at 2.7 and the
    // zone at 2.4 to 3.0.
    zone.transform().SetLocalPosition({0, b.finishHeight + b.finishDepth / 2, 0});
    zone.AddComponent<engine::BoxCollider>(glm::vec3(12, b.finishDepth, 6)).SetTrigger(true);
    auto& fl = zone.AddComponent<FinishLineTower>();
    fl.stayTime = b.stayTime;
    task.finish = &fl;
    Box(zone, "Marker", {9, 0.05f, 0.05f}, {0, -b.finishDepth / 2, -1.3f}, {1.0f, 0.85f, 0.25f, 1},
        false);

    engine::GameObject& spawn = s.world->app().CreateObject("Spawntr", s.world);
    spawn.SetLayer(TaskLayers::kBoard);
    spawn.transform().SetLocalPosition({0, b.spawnHeight, 0});
    task.Spawntr = &spawn;
    engine::GameObject& blocks = s.world->app().CreateObject("Blocks", s.world);
    blocks.SetLayer(TaskLayers::kBoard);
    task.blocks = &blocks;
    return *s.card;
}

void HyperTower::Awake() {
    RegisterMessage("Clear", [this](const std::any&) { Clear(); });
}

void HyperTower::OnEnable() { Clear(); }

void HyperTower::Clear() {
    // At once, not after DestroyMe's delay: the panel is hidden right after its "Clear",
    // and a delayed removal would stop with it and leave the blocks for the next opening.
    for (ObjMover* o : objs) {
        o->gameObject().SetActive(false);
        app().Destroy(o->gameObject());
    }
    // These pointers lead into the objects just destroyed, so none may stay in the list.
    objs.clear();
    // The flags outlive the panel, so each round must lower them; a lowered Objhanded makes the
    // next Update spawn the first block.
    GameOver() = false;
    Objhanded() = false;
    overdone = false;
    if (finish) finish->timer = 0;
}

ObjMover& HyperTower::SpawnBlock() {
    // Colours repeat in order: with two, blocks 0, 2 and 4 share the first. The list must not be
    // empty, or the remainder would divide by zero.
    const glm::vec4 color = board.colors[objs.size() % board.colors.size()];
    engine::GameObject& o = Box(*blocks, ("Block" + std::to_string(objs.size())).c_str(),
                                board.block, glm::vec3(0), color, false);
    o.SetTag("Obstacle");
    o.transform().SetPosition(Spawntr->transform().position());
    o.transform().SetRotation(glm::quat(1, 0, 0, 0));
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetMass(board.blockMass);
    rb.SetUseGravity(false);
    o.AddComponent<engine::BoxCollider>(board.block);
    o.AddComponent<TaskGravity>();
    auto& m = o.AddComponent<ObjMover>();
    m.Max_X = board.Max_X;
    m.Speed = board.Speed;
    m.view = view;
    // The body's position is in world space, so the mover needs the stage's world x to measure its
    // swing.
    m.originX = blocks->parent()->transform().position().x;
    return m;
}

void HyperTower::Update() {
    if (GameOver()) {
        // GameOver stays raised until Clear, so this flag keeps FinishTask from running again
        // every frame.
        if (!overdone) {
            FinishTask();
            overdone = true;
        }
        return;
    }
    if (!Objhanded() && Spawntr && blocks) {
        objs.push_back(&SpawnBlock());
        Objhanded() = true;
    }
}

void HyperTower::FinishTask() { TaskSucceeded(); }
