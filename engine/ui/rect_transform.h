#pragma once
// Layout of an interface object inside its parent's rectangle: anchors (0..1
// of the parent), pivot, anchored position of the pivot from the anchor
// point, size delta over the anchored span, scale and rotation. Units are
// canvas units; the canvas maps them to screen pixels. Anchored position,
// size, scale and the canvas group's alpha are plain fields so tweens can
// drive them.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {

/// Axis-aligned rectangle: min corner and size.
struct Rect {
    glm::vec2 min{0};
    glm::vec2 size{0};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100, 100};
    glm::vec2 scale{1};
    float rotation = 0;  ///< degrees, counter-clockwise

    /// Sets anchors, pivot and offsets so the object fills its parent (with optional margins).
    void Stretch(float left = 0, float right = 0, float bottom = 0, float top = 0);
    /// Anchors and pivots at one point of the parent (0..1), placed at `pos` from it, of `size`.
    void Place(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec2 pivotAt = glm::vec2(-1));

    // Results of the last layout pass (UiSystem::Refresh).
    /// The rectangle in local units, relative to the pivot.
    const Rect& rect() const { return m_rect; }
    /// Local units to screen pixels (origin bottom left).
    const glm::mat3& localToScreen() const { return m_toScreen; }
    glm::vec2 LocalToScreen(glm::vec2 local) const;
    glm::vec2 ScreenToLocal(glm::vec2 screen) const;
    /// Screen-space bounds of the rectangle.
    Rect ScreenRect() const;
    /// True when the screen point lies inside the (possibly rotated) rectangle.
    bool ContainsScreenPoint(glm::vec2 screen) const;
    /// Screen position of the rectangle's centre.
    glm::vec2 ScreenCenter() const { return LocalToScreen(m_rect.center()); }

    /// Computes this rectangle from the parent's rectangle and transform.
    void Compute(const Rect& parentRect, const glm::mat3& parentToScreen);
    /// Root of a canvas: covers `size` canvas units, `scaleFactor` pixels each.
    void ComputeRoot(glm::vec2 size, float scaleFactor);

private:
    Rect m_rect;
    glm::mat3 m_toScreen{1};
    glm::mat3 m_toLocal{1};
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// Root of an interface tree drawn over the screen. Canvases draw in order of sortingOrder.
class Canvas : public Component {
public:
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280, 720};
    /// 0 matches width, 1 height, between them a logarithmic blend.
    float matchWidthOrHeight = 0.5f;
    float constantScale = 1;
    int sortingOrder = 0;

    /// Canvas units to screen pixels for a screen of this size.
    float ScaleFactorFor(glm::vec2 screen) const;
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float s) { m_scaleFactor = s; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    float m_scaleFactor = 1;
};

/// Fades and gates a whole subtree: alpha multiplies down the tree; a group
/// that is not interactable or does not block raycasts takes no pointer input.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// The App's enabled canvases.
struct CanvasRegistry {
    std::vector<Canvas*> canvases;
};

/// Creates an interface object with a RectTransform under `parent` (which should have one too).
GameObject& CreateUiObject(App& app, std::string name, GameObject* parent);

}  // namespace engine::ui
