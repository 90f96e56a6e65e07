/*
 * Runs the defence game on top of ShooterField. BuildPanel sets up the stage, the targets and the
 * press callback; Update lets Tick handle score, goal and spawn timing, and Tick calls Spawn. A
 * press reaches TapAt, which picks one Enemy and lets its Tap raise the score kept with the
 * current App. Spawned objects are remembered by id because an Enemy also destroys itself.
 */
#include "game/tasks/shooter/space_ship_defence.h"

#include <string>

#include "engine/core/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/renderers.h"
#include "engine/ui/graphics.h"
#include "game/tasks/common/task_stage.h"
#include "game/tasks/shooter/enemy.h"
#include "game/tasks/shooter/space_shooter.h"

namespace {
// Being in an unnamed namespace, this is a different type from the Scores in space_shooter.cpp, so
// the two games ask Statics for different counters.
struct Scores {
    int defence = 0;
};
constexpr int kGoal = 10;
// Fingers are wider than the objects' edges.
constexpr float kTouchRadius = 0.35f;
// Past this far outside the area an object that got through is removed.
constexpr float kLeaveMargin = 3;
}  // namespace

int& SpaceShipDefence::scorecount() { return engine::App::Current().Statics<Scores>().defence; }

engine::GameObject& SpaceShipDefence::BuildPanel(engine::GameObject& parent) {
    TaskStageDef def;
    def.panel = "DefenceTask";
    def.title = "TAP THE DRONES AWAY";
    def.slot = 8;
    def.orthographicSize = 8;
    def.background = {0.01f, 0.03f, 0.09f, 1};
    TaskStage s = BuildTaskStage(parent, def);
    auto& task = s.card->AddComponent<SpaceShipDefence>();
    task.board = ShooterBoardsFile::Get().defence;
    task.counter = &ShooterParts::MakeCounter(*s.card);
    task.view = s.view;
    engine::GameObject& area = parent.app().CreateObject("Area", s.world);
    area.SetLayer(TaskLayers::kBoard);
    task.area = &area;
    // The targets: the station's hatches the objects aim at.
    for (const glm::vec2& o : task.board.Offsets) {
        // Targets get a sprite but no collider, so the overlap search in TapAt cannot find them.
        engine::GameObject& t = parent.app().CreateObject("Target", s.world);
        t.SetLayer(TaskLayers::kBoard);
        t.transform().SetLocalPosition({o.x, o.y, 0.5f});
        auto& sr = t.AddComponent<engine::SpriteRenderer>();
        sr.sprite = engine::Texture::Circle(64);
        sr.size = {1.6f, 1.6f};
        sr.color = {0.95f, 0.75f, 0.2f, 0.9f};
        sr.sortingOrder = -5;
    }
    // The callback holds a reference to the task, so the task has to live as long as the view can
    // report presses.
    s.view->onPress = [&task](glm::vec2 p) { task.TapAt(p); };
    return *s.card;
}

void SpaceShipDefence::Spawn() {
    if (board.planets.empty() || board.Offsets.empty() || !area) return;
    engine::Random& rnd = app().random();
    const glm::vec4& r = board.spawnBoundry;
    const float left = r.x, bottom = r.y, right = r.x + r.z, top = r.y + r.w;
    glm::vec2 at{0};
    // Draws 1, 2 and 3 mean left, top and right, anything else the bottom. With the default
    // boundary the edges lie at x = -10 and 10 and y = -7.5 and 7.5.
    switch (rnd.Range(1, 5)) {
        case 1:
            at = {left, rnd.Range(bottom, top)};
            break;
        case 2:
            at = {rnd.Range(left, right), top};
            break;
        case 3:
            at = {right, rnd.Range(bottom, top)};
            break;
        default:
            at = {rnd.Range(left, right), bottom};
            break;
    }
    const ShooterPlanet& p =
        board.planets[static_cast<size_t>(rnd.Range(0, static_cast<int>(board.planets.size())))];
    const glm::vec3 origin = area->parent()->transform().position();
    engine::GameObject& o = ShooterParts::MakeObject(*area, p, 1, origin + glm::vec3(at, 0));
    // isshooter stays false, so only a tap can score this object.
    auto& e = o.AddComponent<Enemy>();
    e.moveSpeed = board.enemySpeed;
    const glm::vec2 target =
        board.Offsets[static_cast<size_t>(rnd.Range(0, static_cast<int>(board.Offsets.size())))];
    const glm::vec2 d = target - at;
    // A spawn point right on its target gives a vector too short to normalise; such an object
    // flies straight down instead. From (-10, 0) toward (0, 0) the direction is (1, 0).
    e._dir = glm::length(d) > 1e-4f ? glm::vec3(glm::normalize(d), 0) : glm::vec3(0, -1, 0);
    spawned.push_back(o.id());
}

void SpaceShipDefence::TapAt(glm::vec2 screen) {
    if (!view) return;
    const glm::vec3 w = view->WorldAt(screen, 20);
    Enemy* best = nullptr;
    float bestDist = 1e9f;
    for (engine::Collider* c : engine::PhysicsWorld::Of(app()).OverlapCircle2D(
             {w.x, w.y}, kTouchRadius, 1u << TaskLayers::kBoard)) {
        auto* e = c->gameObject().GetComponent<Enemy>();
        // A scored object lingers for a moment before it is removed and must not take the tap from
        // a live one beside it.
        if (!e || e->finished) continue;
        const float d = glm::distance(glm::vec2(c->transform().position()), glm::vec2(w));
        // The nearest centre wins, so one press removes one object even where several overlap. An
        // object of radius 0.25 can be hit up to 0.6 from its centre.
        if (d < bestDist) {
            best = e;
            bestDist = d;
        }
    }
    if (!best) return;
    TaskClick(gameObject());
    best->Tap();
}

void SpaceShipDefence::Update() {
    Tick(scorecount(), scorecount() > kGoal - 1, kGoal, board.timeBetweenEnemySpawn);
    const glm::vec3 origin = area ? area->parent()->transform().position() : glm::vec3(0);
    const glm::vec4& r = board.spawnBoundry;
    // Drops ids whose object is gone and removes those that flew through. With the default
    // boundary that happens beyond 13 sideways or 10.5 up or down, measured from the world's
    // origin.
    std::erase_if(spawned, [&](engine::ObjectId id) {
        engine::GameObject* o = app().ObjectById(id);
        if (!o) return true;
        const glm::vec3 p = o->transform().position() - origin;
        if (p.x < r.x - kLeaveMargin || p.x > r.x + r.z + kLeaveMargin ||
            p.y < r.y - kLeaveMargin || p.y > r.y + r.w + kLeaveMargin) {
            app().Destroy(*o);
            return true;
        }
        return false;
    });
}
