/*
 * Runs the hole task: the panel's ground, hole, magnet, walls and pit are built once, and each
 * enabling of the card deals a fresh board of loose pieces. While the hole moves, the magnet pulls
 * the tagged bodies inside its trigger; what drops through meets the pit's trigger, which hands
 * counted pieces to Fell and destroys obstacles. When the count reaches zero the effect plays,
 * success is reported and the hole's object is switched off until the next Clear. The current
 * instance and the moving flag are kept per App, which is how the magnet, the pit and the movement
 * reach them.
 */
#include "game/tasks/hole/hyper_causal_hole.h"

#include <algorithm>
#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "game/tasks/common/task_stage.h"
#include "game/tasks/hole/hole_movement.h"

namespace {
struct HoleStatics {
    HyperCausalHole* instance = nullptr;
    bool isMoving = false;
};
HoleStatics& S() { return engine::App::Current().Statics<HoleStatics>(); }

// Must stay beyond the fixed ring at 13.5, or the last band of triangles would fold back inward.
constexpr float kGroundOuter = 16;

// Makes a drawn object only; callers add a collider or body where one is needed.
engine::GameObject& Piece(engine::GameObject& parent, const std::string& name, engine::MeshPtr mesh,
                          glm::vec3 at, glm::vec4 color) {
    engine::GameObject& o = parent.app().CreateObject(name, &parent);
    o.SetLayer(TaskLayers::kBoard);
    o.transform().SetLocalPosition(at);
    o.AddComponent<engine::MeshRenderer>(std::move(mesh), TaskMaterial(true)).SetColor(color);
    return o;
}

// The tag is read from the body's object when there is one, as the collider may sit on another
// object. The returned body can be null, which AddToMagnetField ignores.
engine::Rigidbody* BodyOf(engine::Collider& c, bool& tagged) {
    engine::Rigidbody* rb = c.attachedRigidbody();
    engine::GameObject& o = rb ? rb->gameObject() : c.gameObject();
    tagged = o.CompareTag("Object") || o.CompareTag("Obstacle");
    return rb;
}
}  // namespace

// --- Magnet ---

void Magnet::AddToMagnetField(engine::Rigidbody* rb) {
    // A body listed twice would be pulled twice in each step, hence the search before adding.
    if (rb && std::find(affectedRigidbodies.begin(), affectedRigidbodies.end(), rb) ==
                  affectedRigidbodies.end())
        affectedRigidbodies.push_back(rb);
}

// Erasing a body that is not listed does nothing, so Fell and a later trigger exit can both ask
// for it.
void Magnet::RemoveFromMagnetField(engine::Rigidbody* rb) { std::erase(affectedRigidbodies, rb); }

void Magnet::OnTriggerEnter(engine::Collider& other) {
    bool tagged = false;
    engine::Rigidbody* rb = BodyOf(other, tagged);
    if (tagged) AddToMagnetField(rb);
}

void Magnet::OnTriggerExit(engine::Collider& other) {
    bool tagged = false;
    engine::Rigidbody* rb = BodyOf(other, tagged);
    if (tagged) RemoveFromMagnetField(rb);
}

void Magnet::FixedUpdate() {
    if (!HyperCausalHole::isMoving()) return;
    const glm::vec3 at = transform().position();
    const float dt = app().time().deltaTime();
    // The pull grows with distance: one unit away, at force 400 and a 0.02 s step, it is 8, which
    // speeds up a 0.5 mass piece by 16 and a 2.0 mass obstacle by 4. The list holds plain
    // pointers, so a body has to be taken out before its object is destroyed.
    for (engine::Rigidbody* rb : affectedRigidbodies)
        rb->AddForce((at - rb->position()) * magnetForce * dt, engine::ForceMode::Force);
}

// --- UndergroundCollision ---

void UndergroundCollision::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* rb = other.attachedRigidbody();
    engine::GameObject& o = rb ? rb->gameObject() : other.gameObject();
    HyperCausalHole* h = HyperCausalHole::Instance();
    if (o.CompareTag("Object")) {
        if (h) h->Fell(o);
    } else if (o.CompareTag("Obstacle")) {
        // Never counted, but not left falling for ever either.
        if (h && h->magnet) h->magnet->RemoveFromMagnetField(rb);
        app().Destroy(o);
    }
}

// --- HyperCausalHole ---

HyperCausalHole*& HyperCausalHole::Instance() { return S().instance; }
bool& HyperCausalHole::isMoving() { return S().isMoving; }

engine::GameObject& HyperCausalHole::BuildPanel(engine::GameObject& parent) {
    engine::App& app = parent.app();
    TaskStageDef def;
    def.panel = "HoleTask";
    def.title = "DRAG THE DRAIN UNDER THE DEBRIS";
    def.slot = 5;
    def.orthographic = false;
    def.fieldOfView = 42;
    def.background = {0.0f, 0.01f, 0.03f, 1};
    TaskStage s = BuildTaskStage(parent, def);
    // The card is inactive here. Levels, spawnPoint and the other links must be filled in before
    // it is first enabled, because OnEnable deals a board from them at once.
    auto& task = s.card->AddComponent<HyperCausalHole>();
    const HoleBoards& boards = HoleBoardsFile::Get();
    const HoleSettings& hs = boards.settings;
    task.Levels = boards.layouts;
    // With half at 5 the camera sits at (0, 12.75, -10.25). The line from there to the board's
    // centre drops about 51 degrees, close to the 52 degree tilt set next, and since both offsets
    // scale with half this holds for any board size.
    s.cam->transform().SetLocalPosition({0, hs.half * 2.55f, -hs.half * 2.05f});
    s.cam->transform().SetLocalEulerAngles({52, 0, 0});

    // The ground with its hole; the centre, the ring and the magnet ride along.
    engine::MeshPtr mesh = HoleMovement::BuildGround(hs.holeRadius, hs.radius, kGroundOuter);
    engine::GameObject& ground = Piece(*s.world, "Ground", mesh, {0, 0, 0}, {0.3f, 0.55f, 0.6f, 1});
    auto& col = ground.AddComponent<engine::MeshCollider>();
    // The collider starts from the same vertices and triangles as the drawn mesh. Later only
    // vertices are sent to it, so their order and number must not change.
    col.SetMesh(mesh->vertices(), mesh->triangles());
    engine::GameObject& centre = app.CreateObject("holeCenter", &ground);
    centre.SetLayer(TaskLayers::kBoard);
    engine::GameObject& ring = app.CreateObject("rotatingCircle", &centre);
    ring.SetLayer(TaskLayers::kBoard);
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) / 12 * 6.2831853f;
        engine::GameObject& dash = Piece(
            ring, "Dash", engine::meshes::Box({0.28f, 0.04f, 0.1f}),
            {std::cos(a) * (hs.holeRadius + 0.12f), 0.03f, std::sin(a) * (hs.holeRadius + 0.12f)},
            {1.0f, 0.85f, 0.3f, 1});
        // Turns the dash's long side along the ring. The fourth dash, at 90 degrees on the +z
        // side, gets a yaw of 0 and lies along x.
        dash.transform().SetLocalEulerAngles({0, -a * 57.29578f + 90, 0});
    }
    engine::GameObject& mag = app.CreateObject("Magnet", &centre);
    mag.SetLayer(TaskLayers::kBoard);
    mag.AddComponent<engine::SphereCollider>(hs.magnetRadius).SetTrigger(true);
    auto& magnet = mag.AddComponent<Magnet>();
    magnet.magnetForce = hs.magnetForce;
    task.magnet = &magnet;
    engine::GameObject& fxObj = app.CreateObject("winFx", s.world);
    fxObj.SetLayer(TaskLayers::kBoard);
    task.winFx = &fxObj.AddComponent<engine::ParticleBurst>();

    engine::GameObject& hole = app.CreateObject("Hole", s.world);
    hole.SetLayer(TaskLayers::kBoard);
    auto& mv = hole.AddComponent<HoleMovement>();
    mv.meshFilter = ground.GetComponent<engine::MeshRenderer>();
    mv.meshCollider = &col;
    mv.moveLimits = hs.moveLimits;
    mv.radius = hs.radius;
    mv.holeCenter = &centre.transform();
    mv.rotatingCircle = &ring.transform();
    mv.moveSpeed = hs.moveSpeed;
    mv.mesh = mesh;
    mv.view = s.view;
    task.movement = &mv;

    // Low walls keep the pieces on the board; the pit below catches what falls through.
    const float h = hs.half;
    const glm::vec4 wall{0.18f, 0.26f, 0.34f, 1};
    // Sides 0 and 1 stand at +z and -z, 2 and 3 at +x and -x. With half at 5 the inner faces lie
    // exactly at 5, and the extra 0.6 of length closes the corners.
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float sign = side % 2 == 0 ? 1.0f : -1.0f;
        const glm::vec3 size =
            alongX ? glm::vec3(h * 2 + 0.6f, 0.6f, 0.3f) : glm::vec3(0.3f, 0.6f, h * 2 + 0.6f);
        const glm::vec3 at = alongX ? glm::vec3(0, 0.3f, sign * (h + 0.15f))
                                    : glm::vec3(sign * (h + 0.15f), 0.3f, 0);
        Piece(*s.world, "Wall", engine::meshes::Box(size), at, wall)
            .AddComponent<engine::BoxCollider>(size);
    }
    engine::GameObject& pit = app.CreateObject("Underground", s.world);
    pit.SetLayer(TaskLayers::kBoard);
    pit.transform().SetLocalPosition({0, -3, 0});
    // The trigger's top is at y -2, well under the ground. At 40 wide it reaches 4 units past the
    // ground's ±16 edge on each side.
    pit.AddComponent<engine::BoxCollider>(glm::vec3(40, 2, 40)).SetTrigger(true);
    pit.AddComponent<UndergroundCollision>();

    engine::GameObject& spawn = app.CreateObject("spawnPoint", s.world);
    spawn.SetLayer(TaskLayers::kBoard);
    task.spawnPoint = &spawn;
    return *s.card;
}

void HyperCausalHole::Awake() {
    Instance() = this;
    RegisterMessage("Clear", [this](const std::any&) { Clear(); });
}

void HyperCausalHole::OnDestroy() {
    // Another instance may have taken the slot since, and that one must not be cleared.
    if (Instance() == this) Instance() = nullptr;
}

// Opening the panel again starts over with a new board; progress on the previous one is not kept.
void HyperCausalHole::OnEnable() {
    Instance() = this;
    NewBoard();
}

void HyperCausalHole::Clear() {
    if (lvl) {
        lvl->SetActive(false);
        app().Destroy(*lvl);
    }
    lvl = nullptr;
    isMoving() = false;
    // The pieces' bodies go away with the board, so none of their pointers may stay in the magnet.
    if (magnet) magnet->affectedRigidbodies.clear();
    if (movement) {
        movement->OnReset();
        // Undoes the switch-off in FinishTask; without it the hole could not be dragged on the
        // next board.
        movement->gameObject().SetActive(true);
    }
}

void HyperCausalHole::NewBoard() {
    Clear();
    // Zeroed before the early return, so a task without levels does not keep old counts.
    objectsInScene = totalObjects = 0;
    if (Levels.empty() || !spawnPoint) return;
    // A valid index wins over the random draw. With three levels 0 to 2 are taken as given, while
    // -1 or 3 leads to a random board.
    m_board = forcedBoard >= 0 && forcedBoard < static_cast<int>(Levels.size())
                  ? forcedBoard
                  : app().random().Range(0, static_cast<int>(Levels.size()));
    const HoleLayout& l = Levels[static_cast<size_t>(m_board)];
    engine::GameObject& board = app().CreateObject("Board " + l.name, spawnPoint);
    board.SetLayer(TaskLayers::kBoard);
    lvl = &board;
    int counted = 0;
    for (size_t i = 0; i < l.pieces.size(); ++i) {
        const HolePiece& p = l.pieces[i];
        // Each piece starts 0.01 above the ground: one of size 0.4 has its centre at 0.21.
        engine::GameObject& o =
            Piece(board, (p.counted ? "Object" : "Obstacle") + std::to_string(i),
                  p.sphere ? engine::meshes::Sphere(p.size / 2, 14, 10)
                           : engine::meshes::Box(glm::vec3(p.size)),
                  {p.at.x, p.size / 2 + 0.01f, p.at.y}, p.color);
        o.SetTag(p.counted ? "Object" : "Obstacle");
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetMass(p.counted ? 0.5f : 2.0f);
        rb.SetDrag(0.5f);
        if (p.sphere)
            o.AddComponent<engine::SphereCollider>(p.size / 2);
        else
            o.AddComponent<engine::BoxCollider>(glm::vec3(p.size));
        o.AddComponent<TaskGravity>();
        counted += p.counted ? 1 : 0;
    }
    objectsInScene = totalObjects = counted;
    // Comes after the last piece is placed, so the sync covers the whole board.
    engine::PhysicsWorld::Of(app()).SyncTransforms();
}

void HyperCausalHole::Fell(engine::GameObject& object) {
    // A piece can touch the pit more than once. Switching it off below makes this test stop a
    // second call, so the count drops once per piece.
    if (!object.activeInHierarchy()) return;
    --objectsInScene;
    if (magnet) magnet->RemoveFromMagnetField(object.GetComponent<engine::Rigidbody>());
    object.SetActive(false);
    app().Destroy(object);
    if (objectsInScene == 0) {
        PlayWinFx();
        FinishTask();
    }
}

void HyperCausalHole::PlayWinFx() {
    if (!winFx) return;
    if (movement && movement->holeCenter)
        winFx->transform().SetPosition(movement->holeCenter->position() + glm::vec3(0, 0.2f, 0));
    winFx->Emit(90);
}

void HyperCausalHole::FinishTask() {
    TaskSucceeded();
    // Stops dragging and the ring's spin once the task is done; Clear switches the object on
    // again.
    if (movement) movement->gameObject().SetActive(false);
}
