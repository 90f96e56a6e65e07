/*
 * Builds and runs the sponge board as physics bodies. A swipe flag read by SpongePlayer starts a
 * coroutine that pushes the sponge until its time is up; tiles mark themselves when the sponge
 * enters their trigger, and SpongeDrawing polls those marks and reports success once per board.
 * Enabling the task replaces the board. `blocks` and `player` point into the object held in `lvl`,
 * so they are dropped together with it.
 */
#include "game/tasks/sponge/sponge_drawing.h"

#include <cmath>
#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/scene/screen.h"
#include "game/services/adaptive_manager.h"
#include "game/tasks/common/task_stage.h"
#include "game/tasks/sponge/swipe_control.h"

namespace {
constexpr float kPaintDelay = 0.1f;
// The face of a wall in the next cell is 0.5 from the sponge's centre, that of a wall one cell
// further 1.5, so the ray finds adjacent walls only.
constexpr float kWallRay = 1.25f;

engine::SpriteRenderer& Sprite(engine::GameObject& o, glm::vec2 size, glm::vec4 color, int order) {
    auto& s = o.AddComponent<engine::SpriteRenderer>();
    s.sprite = engine::Texture::RoundedRect(64, 64, 12);
    s.size = size;
    s.color = color;
    s.sortingOrder = order;
    return s;
}

engine::GameObject& Cell(engine::GameObject& parent, const std::string& name, glm::vec3 at,
                         int layer) {
    engine::GameObject& o = parent.app().CreateObject(name, &parent);
    o.SetLayer(layer);
    o.transform().SetLocalPosition(at);
    return o;
}
}  // namespace

// --- BlockTrigger ---

void BlockTrigger::OnTriggerEnter(engine::Collider& other) {
    if (idone) return;
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!other.gameObject().CompareTag("Player") &&
        !(body && body->gameObject().CompareTag("Player")))
        return;
    // Marked now, coloured after the delay: completion counts the touch itself, and a second entry
    // meanwhile schedules nothing.
    idone = true;
    Invoke(kPaintDelay, [this] {
        if (sprite && sponge) sprite->color = sponge->color;
    });
}

// --- SpongePlayer ---

void SpongePlayer::Snap() {
    // A local x of 2.6 becomes 3, and 2.5 becomes 2. Both parts of Grid must be non-zero, as they
    // divide.
    const glm::vec3 p = transform().localPosition();
    // std::nearbyint rounds halves to even in the default rounding mode.
    transform().SetLocalPosition(
        {std::nearbyint(p.x / Grid.x) * Grid.x, std::nearbyint(p.y / Grid.y) * Grid.y, 0});
}

void SpongePlayer::Start() { Snap(); }

void SpongePlayer::Update() {
    if (!control) return;
    const struct {
        bool on;
        glm::vec2 d;
    } order[4] = {{control->swipeUp, {0, 1}},
                  {control->swipeRight, {1, 0}},
                  {control->swipeLeft, {-1, 0}},
                  {control->swipeDown, {0, -1}}};
    // Slide sets isMoving at once, so the first flag wins; a swipe made during a slide is dropped,
    // not queued.
    for (const auto& o : order)
        if (o.on && !isMoving) Slide(o.d);
}

void SpongePlayer::Slide(glm::vec2 d) {
    if (isMoving) return;
    isMoving = true;
    StartRoutine(Move(d));
}

engine::Routine SpongePlayer::Move(glm::vec2 d) {
    engine::App& a = app();
    const glm::vec3 at = transform().position();
    // Starting the clock at 0.45 of 0.5 s leaves a blocked sponge 0.05 s of motion, so the next
    // swipe is soon accepted.
    float elapsed = 0;
    // A wall right next to the sponge: only a short nudge.
    if (engine::PhysicsWorld::Of(a).Raycast2D({at.x, at.y}, d, kWallRay, mask,
                                              engine::TriggerQuery::Ignore))
        elapsed = TimeTomove - 0.05f;
    auto* rb = gameObject().GetComponent<engine::Rigidbody>();
    // The window leaves room for long slides: 25 units per second for 0.5 s is up to 12.5 units,
    // while a parsed board has at most 10 cells a side. A wall stops the body earlier.
    while (elapsed < TimeTomove) {
        const float dt = a.time().deltaTime();
        if (rb) rb->MovePosition(transform().position() + glm::vec3(d, 0) * dt * PForce);
        elapsed += dt;
        co_await engine::NextFrame{};
    }
    // Halt, then snap, then release isMoving: the next slide thus starts from a cell and with no
    // leftover motion.
    if (rb) rb->Stop();
    Snap();
    isMoving = false;
}

// --- SpongeDrawing ---

engine::GameObject& SpongeDrawing::BuildPanel(engine::GameObject& parent) {
    TaskStageDef def;
    def.panel = "SpongeTask";
    def.title = "SWIPE TO SCRUB EVERY TILE";
    def.slot = 4;
    def.orthographic = false;
    def.fieldOfView = 40;
    def.background = {0.03f, 0.07f, 0.12f, 1};
    TaskStage s = BuildTaskStage(parent, def);
    s.cam->transform().SetLocalPosition({0, 0, 0});
    auto& task = s.card->AddComponent<SpongeDrawing>();
    engine::GameObject& depth = parent.app().CreateObject("Board Depth", s.world);
    depth.SetLayer(TaskLayers::kBoard);
    engine::GameObject& spawn = parent.app().CreateObject("spawnPoint", &depth);
    spawn.SetLayer(TaskLayers::kBoard);
    task.trt = &depth;
    task.spawnPoint = &spawn;
    task.Levels = SpongeBoards::Get();
    task.control = &s.card->AddComponent<SwipeControl>();
    return *s.card;
}

void SpongeDrawing::Awake() {
    RegisterMessage("Clear", [this](const std::any&) { Clear(); });
}

void SpongeDrawing::OnEnable() {
    if (AdaptiveManager* am = AdaptiveManager::main()) {
        m_orientationSub = am->OnLandScapeModeChange.Subscribe([this](bool v) { Adaption(v); });
        Adaption(am->LandscapeMode());
    } else {
        // Without the orientation watcher (a tool scene) the screen itself is asked.
        m_watchScreen = true;
        Adaption(engine::Screen::Of(app()).landscape());
    }
    NewBoard();
}

void SpongeDrawing::OnDisable() {
    if (m_orientationSub)
        if (AdaptiveManager* am = AdaptiveManager::main())
            am->OnLandScapeModeChange.Unsubscribe(m_orientationSub);
    // Zero stands for no subscription, so a second disable does not unsubscribe again.
    m_orientationSub = 0;
    m_watchScreen = false;
}

void SpongeDrawing::Adaption(bool landscape) {
    // The camera stays put and the board moves: portrait sets it 1 unit deeper (14.5 against
    // 13.5), which makes it look smaller in the perspective view.
    if (trt) trt->transform().SetLocalPosition({0, 0, landscape ? z_landscape : z_potrait});
}

void SpongeDrawing::Clear() {
    done = false;
    if (lvl) {
        lvl->SetActive(false);
        app().Destroy(*lvl);
    }
    // These pointers lead into the board just destroyed and must go with it.
    lvl = nullptr;
    blocks.clear();
    player = nullptr;
}

void SpongeDrawing::NewBoard() {
    Clear();
    if (Levels.empty() || !spawnPoint) return;
    m_board = forcedBoard >= 0 && forcedBoard < static_cast<int>(Levels.size())
                  ? forcedBoard
                  : app().random().Range(0, static_cast<int>(Levels.size()));
    const SpongeBoard& b = Levels[static_cast<size_t>(m_board)];
    // The offset below centres the cells on spawnPoint: 7 columns and 5 rows put the board at (-3,
    // 2), so its first cell lies at (-3, 2) and its last, local (6, -4), at (3, -2).
    engine::GameObject& board = app().CreateObject("Board " + b.name, spawnPoint);
    board.SetLayer(TaskLayers::kBoard);
    // Cells sit on whole local coordinates, so the sponge's grid snap lands on them.
    board.transform().SetLocalPosition(
        {-static_cast<float>(b.cols() - 1) / 2, static_cast<float>(b.height() - 1) / 2, 0});
    lvl = &board;
    glm::vec3 start{0};
    for (int r = 0; r < b.height(); ++r)
        for (int c = 0; c < b.cols(); ++c) {
            const glm::vec3 at{static_cast<float>(c), -static_cast<float>(r), 0};
            if (b.Wall(c, r)) {
                engine::GameObject& w = Cell(board, "Wall", at, TaskLayers::kWall);
                Sprite(w, {0.96f, 0.96f}, {0.07f, 0.1f, 0.16f, 1}, 0);
                w.AddComponent<engine::BoxCollider>(glm::vec3(1)).SetPlanar(true);
                continue;
            }
            // No `continue` here: the start cell is a tile too and is painted by the sponge
            // resting on it.
            if (b.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == 'S') start = at;
            engine::GameObject& t = Cell(board, "Tile", at, TaskLayers::kBoard);
            auto& block = t.AddComponent<BlockTrigger>();
            block.sponge = this;
            block.sprite = &Sprite(t, {0.9f, 0.9f}, plain, 0);
            // Half sizes of 0.25 here and 0.4 for the sponge add up to 0.65, less than the 1
            // between cells, so a resting sponge does not paint its neighbours.
            auto& col = t.AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
            col.SetPlanar(true);
            col.SetTrigger(true);
            blocks.push_back(&block);
        }
    engine::GameObject& sp =
        Cell(board, "Sponge", start + glm::vec3(0, 0, -0.05f), TaskLayers::kBoard);
    sp.SetTag("Player");
    Sprite(sp, {0.8f, 0.8f}, {1.0f, 0.85f, 0.25f, 1}, 2);
    engine::GameObject& holes = Cell(sp, "Pores", {0.12f, 0.1f, -0.01f}, TaskLayers::kBoard);
    Sprite(holes, {0.22f, 0.22f}, {0.85f, 0.62f, 0.12f, 1}, 3);
    auto& rb = sp.AddComponent<engine::Rigidbody>();
    rb.SetPlanar(true);
    rb.SetUseGravity(false);
    rb.SetConstraints(engine::kFreezeRotation);
    // At 0.8 wide in a lane of 1, the sponge clears the side walls by 0.1.
    sp.AddComponent<engine::BoxCollider>(glm::vec3(0.8f)).SetPlanar(true);
    auto& p = sp.AddComponent<SpongePlayer>();
    p.control = control;
    p.sponge = this;
    p.mask = 1u << TaskLayers::kWall;
    player = &p;
    nextActionTime = app().time().time() + delay;
    // Without this the first wall ray could miss bodies placed in the same frame.
    engine::PhysicsWorld::Of(app()).SyncTransforms();
}

bool SpongeDrawing::IsComplete() const {
    // A board without tiles would count as complete, 0 == 0; Update rules that out before it asks.
    int painted = 0;
    for (const BlockTrigger* b : blocks) painted += b->idone ? 1 : 0;
    return painted == static_cast<int>(blocks.size());
}

void SpongeDrawing::Update() {
    if (m_watchScreen) Adaption(engine::Screen::Of(app()).landscape());
    if (app().time().time() <= nextActionTime) return;
    // Advances by `delay` rather than from the current time, so after a long frame the checks run
    // on successive frames until they have caught up.
    nextActionTime += delay;
    if (!blocks.empty() && IsComplete() && !done) {
        FinishTask();
        done = true;
    }
}

void SpongeDrawing::FinishTask() { TaskSucceeded(); }
