/*
 * Builds the card, camera and far-off world a mini-game runs in, and turns pointer events on the
 * camera's picture into state that can be polled by frame. The pointer handlers stamp the current
 * frame number into the view and the queries compare those stamps with the frame now, so nothing
 * has to be cleared between frames. The camera draws into a texture that the picture shows; the
 * view keeps that texture's size in step with the picture and converts between screen points and
 * board space. The remaining helpers set layers, share materials, play the click and report
 * success.
 */
#include "game/tasks/common/task_stage.h"

#include <algorithm>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/ui/factory.h"
#include "game/actions/task_manager.h"

namespace ui = engine::ui;

namespace {
// Beyond the main camera's far plane from anywhere on the map, yet close enough to the
// origin for single-precision physics; each mini-game has its own spot.
constexpr glm::vec3 kFirstOrigin{1000, 0, 1000};
constexpr float kSlotSpacing = 100;

ui::RectTransform& RectOf(engine::GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }
}  // namespace

// --- TaskView ---

bool TaskView::pressedThisFrame() const { return m_downFrame == app().time().frameCount(); }
// Press and release have separate stamps, so a tap that starts and ends within one frame makes
// both this and pressedThisFrame true.
bool TaskView::releasedThisFrame() const { return m_upFrame == app().time().frameCount(); }
// The pointer must still be held, so a last move that arrives with the release is not reported
// here. Moves that cancel out within the frame count as no movement.
bool TaskView::movedThisFrame() const {
    return m_held && m_moveFrame == app().time().frameCount() && m_delta != glm::vec2(0);
}
glm::vec2 TaskView::frameDelta() const { return movedThisFrame() ? m_delta : glm::vec2(0); }

// Never below 1, even without a rect or with a collapsed one, because callers divide by it.
float TaskView::pixelHeight() const {
    auto* rt = gameObject().GetComponent<ui::RectTransform>();
    return rt ? std::max(1.0f, rt->ScreenRect().size.y) : 1.0f;
}

engine::Ray TaskView::RayAt(glm::vec2 screen) const {
    if (!cam) return {};
    const ui::Rect r = RectOf(gameObject()).ScreenRect();
    const glm::vec2 size = glm::max(r.size, glm::vec2(1));
    // Position as a fraction of the picture, then scaled to the camera's own pixels. With a 580 x
    // 460 picture whose corner is at (100, 50), screen point (390, 280) gives (0.5, 0.5), the
    // middle of the camera's pixel rect.
    const glm::vec2 uv = (screen - r.min) / size;
    const glm::ivec4 px = cam->pixelRect();
    return cam->ScreenPointToRay(glm::vec2(px.x, px.y) + uv * glm::vec2(px.z, px.w));
}

glm::vec3 TaskView::WorldAt(glm::vec2 screen, float depth) const {
    const engine::Ray ray = RayAt(screen);
    if (!cam) return ray.origin;
    // Depth is measured along the camera's forward axis, not along the ray.
    const glm::vec3 fwd = cam->transform().forward();
    const float along = glm::dot(ray.direction, fwd);
    const float nearDist = glm::dot(ray.origin - cam->transform().position(), fwd);
    // The ray's origin may already lie in front of the camera, so that distance comes off first.
    // With depth 10, nearDist 0.1 and along 0.5, t is 9.9 / 0.5 = 19.8. A ray square to the
    // forward axis or pointing backwards yields its own origin instead of a division by almost
    // zero.
    const float t = along > 1e-6f ? (depth - nearDist) / along : 0.0f;
    return ray.GetPoint(t);
}

glm::vec2 TaskView::ScreenOf(const glm::vec3& world) const {
    if (!cam) return {};
    const glm::vec3 v = cam->WorldToViewportPoint(world);
    const ui::Rect r = RectOf(gameObject()).ScreenRect();
    return r.min + glm::vec2(v) * r.size;
}

// The last position and the callbacks are kept. Since OnDisable also calls this, a picture hidden
// in mid-press does not come back still held.
void TaskView::Reset() {
    m_held = false;
    m_delta = glm::vec2(0);
    m_downFrame = m_upFrame = m_moveFrame = 0;
}

void TaskView::Moved(glm::vec2 to) {
    const std::uint64_t frame = app().time().frameCount();
    // Several moves in one frame add up to that frame's movement.
    if (m_moveFrame != frame) m_delta = glm::vec2(0);
    // From (100, 100), moves to (110, 100) and then (115, 103) in one frame leave a delta of (15,
    // 3).
    m_delta += to - m_position;
    m_moveFrame = frame;
    m_position = to;
}

void TaskView::OnPointerDown(const ui::PointerData& d) {
    if (m_held) return;  // the first finger drives the mini-game
    engine::App::Scope scope(app());
    m_pointer = d.pointerId;
    m_held = true;
    // Set directly, not through Moved, so the jump from the previous release point to this press
    // is not taken for a drag.
    m_position = d.position;
    m_delta = glm::vec2(0);
    m_downFrame = app().time().frameCount();
    if (onPress) onPress(d.position);
}

void TaskView::OnDrag(const ui::PointerData& d) {
    if (!m_held || d.pointerId != m_pointer) return;
    engine::App::Scope scope(app());
    Moved(d.position);
    if (onDrag) onDrag(d.position);
}

void TaskView::OnPointerUp(const ui::PointerData& d) {
    if (!m_held || d.pointerId != m_pointer) return;
    engine::App::Scope scope(app());
    // A release at a new point is added to the frame's movement first, but onDrag is not called
    // for it. By the time onRelease runs, held() is already false.
    if (d.position != m_position) Moved(d.position);
    m_held = false;
    m_upFrame = app().time().frameCount();
    if (onRelease) onRelease(d.position);
}

void TaskView::LateUpdate() {
    // The camera's picture matches the pixels its image covers, so it is sharp and keeps
    // the image's proportions in portrait and landscape alike.
    if (!cam || !cam->targetTexture) return;
    const ui::Rect r = RectOf(gameObject()).ScreenRect();
    const int w = std::clamp(static_cast<int>(r.size.x), 16, 2048);
    const int h = std::clamp(static_cast<int>(r.size.y), 16, 2048);
    // Resizes only when the whole-pixel size differs, so a steady layout leaves the texture alone.
    if (w != cam->targetTexture->width() || h != cam->targetTexture->height())
        cam->targetTexture->Resize(w, h);
}

// --- TaskGravity ---

void TaskGravity::FixedUpdate() {
    auto* rb = gameObject().GetComponent<engine::Rigidbody>();
    if (!rb || !rb->useGravity() || rb->isKinematic()) return;
    // Only the difference is added: a world at -9.81 needs nothing, a world without gravity gets
    // the full -9.81. Acceleration mode leaves mass out, so light and heavy pieces fall alike.
    const glm::vec3 extra = gravity - engine::PhysicsWorld::Of(app()).gravity();
    if (extra != glm::vec3(0)) rb->AddForce(extra, engine::ForceMode::Acceleration);
}

// --- building ---

TaskStage BuildTaskStage(engine::GameObject& parent, const TaskStageDef& def) {
    engine::App& app = parent.app();
    TaskStage s;
    ui::Image& card = ui::MakePanel(parent, def.panel, {0.5f, 0.5f}, {0, -10}, def.cardSize);
    card.color.a = 0.97f;
    s.card = &card.gameObject();
    // Hidden until its station opens it: the mini-game draws its board (and its random
    // numbers) only then.
    s.card->SetActive(false);
    // TaskClick looks for its audio source on the card itself.
    s.card->AddComponent<engine::AudioSource>();
    ui::Text& title =
        ui::MakeText(*s.card, "Title", def.title, ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    RectOf(title.gameObject()).Place({0.5f, 1}, {0, -30}, {def.cardSize.x - 40, 30});

    // Slot 5, for example, lands at (1500, 0, 1000). Two tasks with the same slot would share one
    // place.
    s.origin = kFirstOrigin + glm::vec3(kSlotSpacing * static_cast<float>(def.slot), 0, 0);
    engine::GameObject& world = app.CreateObject(def.panel + " World", s.card);
    // Set as a world position, since the parent is an interface card whose own placement must not
    // shift the board.
    world.transform().SetPosition(s.origin);
    world.SetLayer(TaskLayers::kBoard);
    s.world = &world;

    engine::GameObject& camObj = app.CreateObject("Panel Camera", &world);
    camObj.SetLayer(TaskLayers::kBoard);
    camObj.transform().SetLocalPosition({0, 0, -20});
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.orthographic = def.orthographic;
    cam.orthographicSize = def.orthographicSize;
    cam.fieldOfView = def.fieldOfView;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 100;
    cam.cullingMask = TaskLayers::kAll;
    cam.backgroundColor = def.background;
    cam.depth = 30;
    // Only a starting size, in canvas units; the view's LateUpdate changes it to real pixels.
    cam.targetTexture = std::make_shared<engine::RenderTexture>(static_cast<int>(def.viewSize.x),
                                                                static_cast<int>(def.viewSize.y));
    s.cam = &cam;

    engine::GameObject& pic = ui::CreateUiObject(app, "View", s.card);
    RectOf(pic).Place({0.5f, 0}, {0, 22 + def.viewSize.y / 2}, def.viewSize, {0.5f, 0.5f});
    auto& img = pic.AddComponent<ui::Image>();
    img.renderTexture = cam.targetTexture;
    img.shape = ui::ImageShape::Rounded;
    img.cornerRadius = 10;
    img.raycastTarget = true;
    auto& view = pic.AddComponent<TaskView>();
    view.cam = &cam;
    s.view = &view;
    return s;
}

void SetTaskLayer(engine::GameObject& o, int layer) {
    o.SetLayer(layer);
    for (engine::GameObject* c : o.children()) SetTaskLayer(*c, layer);
}

engine::MaterialPtr TaskMaterial(bool lit) {
    struct Materials {
        engine::MaterialPtr lit, unlit;
    };
    // One pair per App, each made on first use. A change to the returned material itself would
    // show on every piece that uses it.
    Materials& m = engine::App::Current().Statics<Materials>();
    engine::MaterialPtr& slot = lit ? m.lit : m.unlit;
    if (!slot)
        slot = lit ? engine::Material::Lit("task piece", glm::vec4(1))
                   : engine::Material::Unlit("task piece flat", glm::vec4(1));
    return slot;
}

void TaskClick(engine::GameObject& card) {
    if (auto* src = card.GetComponent<engine::AudioSource>())
        if (auto clip = engine::Audio::Of(card.app()).Clip("click")) src->PlayOneShot(clip);
}

void TaskSucceeded() {
    if (TaskManager* tm = TaskManager::instance(); tm && !tm->TaskEnd()) tm->SetTaskEnd(true);
}
