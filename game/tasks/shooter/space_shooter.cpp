/*
 * Holds the parts both shooter games share and the dodge game itself. ShooterField keeps the
 * common cycle: Clear empties the field and zeroes the score, and Tick, called from each game's
 * Update, checks the goal, shows the count and spawns on a timer. SpaceShooter adds the ship and
 * drops objects from the top edge, while ShooterShip steers toward the held pointer. Score changes
 * come from Enemy through scorecount(), so Tick only reads them.
 */
#include "game/tasks/shooter/space_shooter.h"

#include <string>

#include "engine/core/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/ui/factory.h"
#include "game/tasks/common/task_stage.h"
#include "game/tasks/shooter/enemy.h"

namespace ui = engine::ui;

namespace {
struct Scores {
    int dodge = 0;
};

engine::SpriteRenderer& Sprite(engine::GameObject& parent, const char* name, glm::vec2 size,
                               glm::vec4 color, glm::vec3 local, bool round) {
    engine::GameObject& o = parent.app().CreateObject(name, &parent);
    o.SetLayer(TaskLayers::kBoard);
    o.transform().SetLocalPosition(local);
    auto& s = o.AddComponent<engine::SpriteRenderer>();
    s.size = size;
    s.color = color;
    if (round) s.sprite = engine::Texture::Circle(64);
    return s;
}
}  // namespace

// --- shared parts ---

namespace ShooterParts {

engine::GameObject& MakeObject(engine::GameObject& parent, const ShooterPlanet& p, float scale,
                               glm::vec3 at) {
    engine::GameObject& o = parent.app().CreateObject("Enemy", &parent);
    o.SetLayer(TaskLayers::kBoard);
    o.transform().SetPosition(at);
    o.transform().SetLocalScale(glm::vec3(scale));
    // Sizes are given before scaling: radius 0.3 gives a disc 0.6 wide, which the dodge game's
    // default scale of 2 shows at 1.2.
    const float d = p.radius * 2;
    auto& disc = o.AddComponent<engine::SpriteRenderer>();
    disc.sprite = engine::Texture::Circle(64);
    disc.size = {d, d};
    disc.color = p.color;
    // A darker crater makes the spin visible.
    Sprite(o, "Crater", {d * 0.35f, d * 0.35f}, p.color * glm::vec4(0.6f, 0.6f, 0.6f, 1),
           {d * 0.18f, d * 0.12f, -0.01f}, true)
        .sortingOrder = 1;
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetPlanar(true);
    // Enemy drives the body with MovePosition, so forces and gravity must not move it as well.
    rb.SetKinematic(true);
    rb.SetUseGravity(false);
    auto& col = o.AddComponent<engine::SphereCollider>(p.radius);
    col.SetPlanar(true);
    // As a trigger the object reports contact to Enemy::OnTriggerEnter without pushing the ship.
    col.SetTrigger(true);
    return o;
}

// Ids whose object has already gone are skipped, so the list may hold stale entries. Deactivating
// first takes an object out of play before it is destroyed.
void DestroyAll(engine::App& app, std::vector<engine::ObjectId>& ids) {
    for (engine::ObjectId id : ids)
        if (engine::GameObject* o = app.ObjectById(id)) {
            o->SetActive(false);
            app.Destroy(*o);
        }
    ids.clear();
}

ui::Text& MakeCounter(engine::GameObject& card) {
    ui::Text& t =
        ui::MakeText(card, "counter", "0", ui::style::kMedium, ui::TextAnchor::MiddleRight);
    t.bold = true;
    t.color = ui::style::kAccent;
    t.gameObject().GetComponent<ui::RectTransform>()->Place({1, 1}, {-30, -30}, {160, 34},
                                                            {1, 0.5f});
    return t;
}

}  // namespace ShooterParts

// --- ShooterShip ---

void ShooterShip::Update() {
    // Positions are handled relative to origin, so the limits are plain half widths and heights
    // wherever the stage stands in the world.
    glm::vec3 p = transform().position() - origin;
    const glm::vec3 clamped{glm::clamp(p.x, -leftright, leftright),
                            glm::clamp(p.y, -updown, updown), p.z};
    // Written only when the clamp changed something, which leaves the body alone while the ship is
    // inside its area.
    if (clamped != p) transform().SetPosition(origin + clamped);
    p = clamped;
    auto* rb = gameObject().GetComponent<engine::Rigidbody>();
    if (!rb || !view) return;
    if (view->held() || view->releasedThisFrame()) {
        // The finger's point is held inside the area too, so the ship heads for the edge
        // and stops there instead of overshooting it for a frame before each clamp.
        glm::vec3 point = view->WorldAt(view->position(), 20) - origin;
        point.x = glm::clamp(point.x, -leftright, leftright);
        point.y = glm::clamp(point.y, -updown, updown);
        // Speed grows with the distance to the pointer: 2 units away at moveSpeed 10 gives 20
        // units per second, easing off as the ship closes in. The frame of release sets zero, as
        // nothing here touches the velocity afterwards and the ship would drift on.
        rb->SetVelocity(view->releasedThisFrame() ? glm::vec3(0)
                                                  : glm::vec3((point.x - p.x) * moveSpeed,
                                                              (point.y - p.y) * moveSpeed, 0));
    }
}

// --- SpaceShooter ---

int& SpaceShooter::scorecount() { return engine::App::Current().Statics<Scores>().dodge; }

engine::GameObject& SpaceShooter::BuildPanel(engine::GameObject& parent) {
    TaskStageDef def;
    def.panel = "DodgeTask";
    def.title = "STEER CLEAR OF THE DEBRIS";
    def.slot = 3;
    def.orthographicSize = 8;
    def.background = {0.01f, 0.03f, 0.09f, 1};
    TaskStage s = BuildTaskStage(parent, def);
    auto& task = s.card->AddComponent<SpaceShooter>();
    task.board = ShooterBoardsFile::Get().dodge;
    task.counter = &ShooterParts::MakeCounter(*s.card);
    engine::GameObject& area = parent.app().CreateObject("Area", s.world);
    area.SetLayer(TaskLayers::kBoard);
    task.area = &area;
    const DodgeBoard& b = task.board;
    // The backdrop reaches 0.8 past the play area on each side; with half sizes 8 and 7 it is 17.6
    // by 15.6.
    Sprite(*s.world, "Field", {b.leftright * 2 + 1.6f, b.updown * 2 + 1.6f},
           {0.03f, 0.07f, 0.16f, 1}, {0, 0, 1}, false)
        .sortingOrder = -10;

    engine::GameObject& ship = parent.app().CreateObject("Ship", s.world);
    ship.SetLayer(TaskLayers::kBoard);
    // Enemy::OnTriggerEnter recognises the ship by this tag; without it hits cost nothing.
    ship.SetTag("Player");
    Sprite(ship, "Hull", {0.7f, 1.5f}, {0.85f, 0.9f, 0.96f, 1}, {0, 0, 0}, false).sortingOrder = 2;
    Sprite(ship, "Wings", {1.8f, 0.5f}, {0.35f, 0.65f, 1, 1}, {0, -0.3f, 0.01f}, false)
        .sortingOrder = 1;
    Sprite(ship, "Cockpit", {0.4f, 0.4f}, {0.2f, 0.9f, 1, 1}, {0, 0.3f, -0.01f}, true)
        .sortingOrder = 3;
    auto& rb = ship.AddComponent<engine::Rigidbody>();
    rb.SetPlanar(true);
    rb.SetUseGravity(false);
    // Steering sets only a linear velocity, so rotation is frozen to keep the ship upright.
    rb.SetConstraints(engine::kFreezeRotation);
    // Smaller than the drawn ship, which is 1.8 across the wings and 1.5 long, so a graze at the
    // tips does not count.
    ship.AddComponent<engine::BoxCollider>(glm::vec3(1.4f, 1.3f, 1)).SetPlanar(true);
    auto& control = ship.AddComponent<ShooterShip>();
    control.moveSpeed = b.shipSpeed;
    control.leftright = b.leftright;
    control.updown = b.updown;
    control.cam = s.cam;
    control.view = s.view;
    // Must be the same point as the world position that Clear and Spawn use, or the ship's limits
    // and the falling objects would not line up.
    control.origin = s.origin;
    task.ship = &ship;
    return *s.card;
}

// --- ShooterField ---

void ShooterField::Awake() {
    RegisterMessage("Clear", [this](const std::any&) { Clear(); });
}

void ShooterField::OnEnable() { Clear(); }

void ShooterField::Clear() {
    ShooterParts::DestroyAll(app(), spawned);
    // Score() returns a reference to the derived game's counter, so this one reset serves both
    // games.
    Score() = 0;
    over = false;
    spawnTimer = 0;
}

void ShooterField::Tick(int score, bool goal, int shownGoal, float interval) {
    // over stays set until Clear, so success is reported once even if a hit pulls the score below
    // the goal and it is reached again. Spawning does not stop at the goal.
    if (goal && !over) {
        FinishTask();
        over = true;
    }
    if (counter) counter->text = std::to_string(score) + "/" + std::to_string(shownGoal);
    spawnTimer += app().time().deltaTime();
    if (spawnTimer >= interval) {
        // The excess over the interval is dropped and one call spawns at most one object. With
        // frames of 0.02 s and an interval of 0.45 s, the spawn comes on frame 23, at 0.46 s.
        spawnTimer = 0;
        Spawn();
    }
}

void ShooterField::FinishTask() { TaskSucceeded(); }

// --- SpaceShooter ---

void SpaceShooter::Clear() {
    ShooterField::Clear();
    if (ship && area) {
        const glm::vec3 origin = area->parent()->transform().position();
        ship->transform().SetPosition(origin + glm::vec3(board.startpos, 0));
        // The velocity from the last steering would otherwise carry the ship away from its start
        // position.
        if (auto* rb = ship->GetComponent<engine::Rigidbody>()) rb->Stop();
    }
}

void SpaceShooter::Spawn() {
    if (board.planets.empty() || !area) return;
    engine::Random& rnd = app().random();
    const ShooterPlanet& p =
        board.planets[static_cast<size_t>(rnd.Range(0, static_cast<int>(board.planets.size())))];
    const glm::vec3 origin = area->parent()->transform().position();
    engine::GameObject& o = ShooterParts::MakeObject(
        *area, p, board.localsize,
        origin + glm::vec3(rnd.Range(-board.leftright, board.leftright), board.updown, 0));
    auto& e = o.AddComponent<Enemy>();
    e.moveSpeed = board.enemySpeed;
    e.isshooter = true;
    // Enemy compares its world height with ymin, so the origin is included. By default an object
    // falls 14 units, which takes about 1.3 to 1.6 s at 11 to 9 units per second.
    e.ymin = origin.y - board.updown;
    e._dir = {board.direction.x, board.direction.y, 0};
    spawned.push_back(o.id());
}

void SpaceShooter::Update() {
    // The goal is the board's Max, and since hits lower the score, the count may move away from it
    // again before it is reached.
    Tick(scorecount(), scorecount() >= board.Max, board.Max, board.timeBetweenEnemySpawn);
    // Objects removed after scoring leave the list.
    std::erase_if(spawned, [this](engine::ObjectId id) { return !app().ObjectById(id); });
}
