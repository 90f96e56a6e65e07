#pragma once
// Containers: a vertical list that stacks its children, a scroll view that
// moves its content under a clipping viewport.

#include "engine/ui/widgets.h"

namespace engine::ui {

/// Clips drawing and hit testing of its descendants to its rectangle.
class RectMask : public Component {};

/// Stacks active children from the top, each keeping its own height and
/// stretched to the container's width; can grow the container to fit.
class VerticalLayoutGroup : public Component {
public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 8;
    bool childForceExpandWidth = true;
    /// Sets the container's height to its content (for scroll content).
    bool fitContentHeight = false;

    /// Places the children (the UiSystem calls it before computing their rects).
    void Arrange();
    float contentHeight() const { return m_height; }

private:
    float m_height = 0;
};

/// Vertical scroll view: drag or wheel to move `content` inside this object's rectangle.
class ScrollRect : public Component, public PointerHandler {
public:
    RectTransform* content = nullptr;
    Scrollbar* verticalScrollbar = nullptr;
    /// Canvas units per wheel step.
    float scrollSensitivity = 40;
    /// 1 shows the top of the content, 0 the bottom.
    float verticalNormalizedPosition() const { return m_pos; }
    void SetVerticalNormalizedPosition(float v);

    bool handlesDrag() const override { return true; }
    bool handlesScroll() const override { return true; }
    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    void OnBeginDrag(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void OnScroll(const PointerData& p) override;
    void Awake() override;

    /// Places the content for the current position (before its rects are computed).
    void Apply();

private:
    float Overflow() const;
    float m_pos = 1;
    bool m_syncing = false;
    Scrollbar* m_hooked = nullptr;
};

}  // namespace engine::ui
