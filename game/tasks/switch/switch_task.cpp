/*
 * Runs a panel of levers that must all be on. Enabling the task builds a panel; a press on the
 * view goes through TapAt as a ray into the physics world, and the switch it hits flips its state
 * and animates lever and lamp. Update polls the states at intervals and reports success once per
 * panel. `switches` points into the object in `currentPanel`, so both are reset together.
 */
#include "game/tasks/switch/switch_task.h"

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "game/tasks/common/task_stage.h"

namespace {
constexpr float kTravel = 0.7f;  // knob offset from the slot's centre at weight 0 and 100

float Smooth(float t) {
    // Clamped because Flip's t runs past 1 on its last pass. The curve is flat at both ends: 0.25
    // gives 0.156.
    t = glm::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

engine::MeshRenderer& Piece(engine::GameObject& parent, const char* name, engine::MeshPtr mesh,
                            glm::vec3 at, glm::vec4 color) {
    engine::GameObject& o = parent.app().CreateObject(name, &parent);
    o.SetLayer(TaskLayers::kBoard);
    o.transform().SetLocalPosition(at);
    auto& r = o.AddComponent<engine::MeshRenderer>(std::move(mesh), TaskMaterial(false));
    r.SetColor(color);
    return r;
}
}  // namespace

// --- Switch ---

void Switch::SetWeight(float w) {
    weight = w;
    // Weight 0 puts the knob at y = -0.7, 50 at 0 and 100 at 0.7.
    if (knob) knob->transform().SetLocalPosition({0, -kTravel + 2 * kTravel * w / 100.0f, -0.15f});
}

glm::vec4 Switch::lampColor() const { return lamp ? lamp->color() : Offcolor; }

void Switch::StartSwitch() {
    if (lamp) lamp->SetColor(Offcolor);
    // The off position is random, so a lever's height does not tell its state; the lamp does. If
    // Range leaves out its upper bound, as the index in NewPanel requires, both ends are equally
    // likely.
    SetWeight(app().random().Range(0, 10) <= 4 ? 0.0f : 100.0f);
    // `up` means that turning the switch on moves the lever up; ClickSwitch reads it but does not
    // change it.
    up = weight < 2;
}

void Switch::ClickSwitch() {
    // Worked out before IsOn changes: with `up` set, turning on goes to 100 and turning off to 0;
    // without it, the other way round.
    const float end = (up && !IsOn) || (!up && IsOn) ? 100.0f : 0.0f;
    // The state changes at once, not at the end of the animation, so Update may report success
    // while the lever still moves.
    IsOn = !IsOn;
    StartRoutine(IsOn ? Flip(weight, end, Offcolor, Oncolor)
                      : Flip(weight, end, Oncolor, Offcolor));
}

engine::Routine Switch::Flip(float from, float to, glm::vec4 c0, glm::vec4 c1) {
    // A second tap during a flip starts another from the lever's current weight; both
    // then write until they end, the later one last.
    float t = 0;
    // The test precedes the step, so a last pass beyond 1 writes the exact end: steps of 0.4 give
    // t = 0.4, 0.8 and 1.2, eased to 0.352, 0.896 and 1.
    while (t <= 1) {
        t += app().time().deltaTime() / easing;
        const float s = Smooth(t);
        SetWeight(glm::mix(from, to, s));
        if (lamp) lamp->SetColor(glm::mix(c0, c1, s));
        co_await engine::NextFrame{};
    }
}

// --- SwitchTask ---

engine::GameObject& SwitchTask::BuildPanel(engine::GameObject& parent) {
    TaskStageDef def;
    def.panel = "SwitchTask";
    def.title = "TURN EVERY SWITCH ON";
    def.slot = 2;
    def.orthographicSize = 3.6f;
    TaskStage s = BuildTaskStage(parent, def);
    auto& task = s.card->AddComponent<SwitchTask>();
    engine::GameObject& spawn = parent.app().CreateObject("spawnPoint", s.world);
    spawn.SetLayer(TaskLayers::kBoard);
    // The panel's back plate.
    Piece(*s.world, "Backplate", engine::meshes::Box({10.6f, 8.2f, 0.2f}), {0, 0, 0.4f},
          {0.16f, 0.2f, 0.27f, 1});
    task.spawnPoint = &spawn;
    task.cam = s.cam;
    task.view = s.view;
    task.mask = 1u << TaskLayers::kBoard;
    task.Levels = SwitchPanels::Get();
    // Holds a reference to the task, so the view must not call it after the task is gone.
    s.view->onPress = [&task](glm::vec2 p) { task.TapAt(p); };
    return *s.card;
}

void SwitchTask::Awake() {
    RegisterMessage("Clear", [this](const std::any&) { Clear(); });
}

void SwitchTask::OnEnable() { NewPanel(); }

void SwitchTask::Clear() {
    done = false;
    if (currentPanel) {
        currentPanel->SetActive(false);
        app().Destroy(*currentPanel);
    }
    currentPanel = nullptr;
    switches.clear();
}

void SwitchTask::NewPanel() {
    Clear();
    if (Levels.empty() || !spawnPoint) return;
    m_panel = forcedPanel >= 0 && forcedPanel < static_cast<int>(Levels.size())
                  ? forcedPanel
                  : app().random().Range(0, static_cast<int>(Levels.size()));
    const SwitchPanelLayout& l = Levels[static_cast<size_t>(m_panel)];
    engine::GameObject& panel = app().CreateObject("Panel " + l.name, spawnPoint);
    panel.SetLayer(TaskLayers::kBoard);
    for (size_t i = 0; i < l.switches.size(); ++i)
        BuildSwitch(panel, l.switches[i], static_cast<int>(i));
    currentPanel = &panel;
    for (Switch* s : switches) s->StartSwitch();
    nextCheckTime = app().time().time() + delay;
    // Taps right after opening must find the new levers.
    engine::PhysicsWorld::Of(app()).SyncTransforms();
}

engine::GameObject& SwitchTask::BuildSwitch(engine::GameObject& parent, glm::vec2 at, int i) {
    engine::GameObject& o = app().CreateObject("Switch" + std::to_string(i), &parent);
    o.SetLayer(TaskLayers::kBoard);
    // The origin, where the slot is centred, sits 0.3 below `at`; the housing is raised by 0.3 and
    // so centres on `at` itself.
    o.transform().SetLocalPosition({at.x, at.y - 0.3f, 0});
    Piece(o, "Housing", engine::meshes::Box({1.1f, 2.5f, 0.2f}), {0, 0.3f, 0.1f},
          {0.1f, 0.12f, 0.16f, 1});
    Piece(o, "Slot", engine::meshes::Box({0.24f, 1.7f, 0.1f}), {0, 0, -0.05f},
          {0.02f, 0.03f, 0.05f, 1});
    engine::MeshRenderer& knob = Piece(o, "Lever", engine::meshes::Box({0.8f, 0.4f, 0.2f}),
                                       {0, 0, -0.15f}, {0.82f, 0.85f, 0.9f, 1});
    engine::MeshRenderer& lamp =
        Piece(o, "Lamp", engine::meshes::Sphere(0.26f, 20, 12), {0, 1.22f, -0.2f}, {1, 0, 0, 1});
    // Covers the whole front of the housing, so a tap on the lamp or the slot also counts.
    o.AddComponent<engine::BoxCollider>(glm::vec3(1.1f, 2.5f, 0.6f)).SetCenter({0, 0.3f, 0});
    auto& sw = o.AddComponent<Switch>();
    sw.knob = &knob.gameObject();
    sw.lamp = &lamp;
    switches.push_back(&sw);
    return o;
}

void SwitchTask::TapAt(glm::vec2 screen) {
    if (done || !view) return;
    const engine::Ray ray = view->RayAt(screen);
    const auto hit = engine::PhysicsWorld::Of(app()).Raycast(ray.origin, ray.direction,
                                                             engine::PhysicsWorld::kInfinity, mask);
    if (!hit || !hit->collider) return;
    if (auto* sw = hit->collider->gameObject().GetComponent<Switch>()) {
        TaskClick(gameObject());
        sw->ClickSwitch();
    }
}

void SwitchTask::Update() {
    if (app().time().time() <= nextCheckTime) return;
    nextCheckTime += delay;
    // An empty list must stop here, or the loop below would find no switch off and success would
    // be reported.
    if (done || switches.empty()) return;
    for (Switch* s : switches)
        if (!s->IsOn) return;
    FinishTask();
    done = true;
}

void SwitchTask::FinishTask() { TaskSucceeded(); }
