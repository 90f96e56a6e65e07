/*
 * Computes where interface objects lie on the screen and how large a canvas unit is. ComputeRoot
 * sets up a canvas root, then Compute derives each child from its parent's rectangle and matrix,
 * so parents must come first. The stored rectangle and the two matrices serve all later
 * conversions and hit tests, and stay as they are until the next computation, even if the public
 * fields change.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"

namespace engine::ui {
namespace {
glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m(1);
    m[2] = glm::vec3(t, 1);
    return m;
}
// The columns are where the x and y axes end up: scaled first, then turned counter-clockwise.
glm::mat3 RotateScale(float deg, glm::vec2 s) {
    const float r = glm::radians(deg), c = std::cos(r), sn = std::sin(r);
    glm::mat3 m(1);
    m[0] = glm::vec3(c * s.x, sn * s.x, 0);
    m[1] = glm::vec3(-sn * s.y, c * s.y, 0);
    return m;
}
}  // namespace

void RectTransform::Stretch(float left, float right, float bottom, float top) {
    anchorMin = glm::vec2(0);
    anchorMax = glm::vec2(1);
    pivot = glm::vec2(0.5f);
    // sizeDelta is added to the anchored span, so margins go in negative. Margins of 16 left and 8
    // right make it 24 narrower and shift the centre by 4.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    // A negative pivotAt.x, as in the default, means the pivot takes the anchor's value.
    pivot = pivotAt.x < 0 ? anchor : pivotAt;
    anchoredPosition = pos;
    sizeDelta = size;
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
    return glm::vec2(m_toScreen * glm::vec3(local, 1));
}
glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
    return glm::vec2(m_toLocal * glm::vec3(screen, 1));
}

Rect RectTransform::ScreenRect() const {
    // All four corners are needed, since under rotation any of them may be the extreme one.
    const glm::vec2 a = LocalToScreen(m_rect.min), b = LocalToScreen(m_rect.max());
    const glm::vec2 c = LocalToScreen({m_rect.min.x, m_rect.max().y}),
                    d = LocalToScreen({m_rect.max().x, m_rect.min.y});
    const glm::vec2 lo = glm::min(glm::min(a, b), glm::min(c, d)),
                    hi = glm::max(glm::max(a, b), glm::max(c, d));
    return {lo, hi - lo};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    if (!std::isfinite(m_toLocal[0][0])) return false;
    return m_rect.Contains(ScreenToLocal(screen));
}

void RectTransform::Compute(const Rect& parent, const glm::mat3& parentToScreen) {
    const glm::vec2 aMin = parent.min + anchorMin * parent.size;
    const glm::vec2 aMax = parent.min + anchorMax * parent.size;
    // A parent 200 wide with anchors 0 and 1 and a sizeDelta of -40 gives 160. Oversized margins
    // stop at zero instead of turning the rectangle inside out.
    const glm::vec2 size = glm::max(aMax - aMin + sizeDelta, glm::vec2(0));
    const glm::vec2 pivotPos = glm::mix(aMin, aMax, pivot) + anchoredPosition;
    m_rect = {-pivot * size, size};
    // Applied right to left: scale and turn about the pivot, which is the local origin, then move
    // to the pivot's place, then go through the parent.
    m_toScreen = parentToScreen * Translate(pivotPos) * RotateScale(rotation, scale);
    // A zero scale collapses the widget; it can then be neither seen nor hit.
    const float det = glm::determinant(m_toScreen);
    m_toLocal = std::abs(det) > 1e-12f ? glm::inverse(m_toScreen) : glm::mat3(std::nanf(""));
}

void RectTransform::ComputeRoot(glm::vec2 size, float scaleFactor) {
    // The root's origin is its lower left corner, not its pivot; its anchors and offsets are
    // ignored.
    m_rect = {glm::vec2(0), size};
    m_toScreen = RotateScale(0, glm::vec2(scaleFactor));
    m_toLocal = glm::inverse(m_toScreen);
}

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return std::max(constantScale, 1e-3f);
    const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1));
    // Blending logarithms treats doubling and halving evenly. A 2560x720 screen against 1280x720
    // gives 1 and 0, so at 0.5 the factor is 2^0.5, about 1.41. The lower bounds keep the
    // logarithm finite and the result fit to divide by.
    const float lw = std::log2(std::max(screen.x, 1.0f) / ref.x),
                lh = std::log2(std::max(screen.y, 1.0f) / ref.y);
    return std::max(std::exp2(glm::mix(lw, lh, std::clamp(matchWidthOrHeight, 0.0f, 1.0f))), 1e-3f);
}

void Canvas::OnEnable() {
    auto& list = app().Statics<CanvasRegistry>().canvases;
    // Enabling again must not list a canvas twice, or it would be laid out and drawn twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() { std::erase(app().Statics<CanvasRegistry>().canvases, this); }

GameObject& CreateUiObject(App& app, std::string name, GameObject* parent) {
    GameObject& o = app.CreateObject(std::move(name), parent);
    if (parent) o.SetLayer(parent->layer());
    o.AddComponent<RectTransform>();
    return o;
}

}  // namespace engine::ui
