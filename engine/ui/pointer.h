#pragma once
// Pointer callbacks of interactive widgets. The UiSystem delivers them to the
// first enabled handler on the hit object or its ancestors.

#include <glm/glm.hpp>

namespace engine::ui {

struct PointerData {
    int pointerId = -1;
    glm::vec2 position{0};       ///< screen pixels
    glm::vec2 pressPosition{0};  ///< where the press began
    glm::vec2 delta{0};          ///< movement since the last event
    glm::vec2 scroll{0};
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerData&) {}
    virtual void OnPointerUp(const PointerData&) {}
    /// Released over the object it was pressed on, without a drag taken by a parent.
    virtual void OnPointerClick(const PointerData&) {}
    /// Handlers that follow the pointer themselves (sliders, the joystick) get
    /// every move at once; others let a dragging parent (a scroll view) take over.
    virtual bool handlesDrag() const { return false; }
    virtual void OnBeginDrag(const PointerData&) {}
    virtual void OnDrag(const PointerData&) {}
    virtual void OnEndDrag(const PointerData&) {}
    virtual bool handlesScroll() const { return false; }
    virtual void OnScroll(const PointerData&) {}
    /// Whether it takes input now (enabled, interactable).
    virtual bool acceptsPointer() const { return true; }
};

}  // namespace engine::ui
