#pragma once
// Touch controls: the on-screen joystick and a drag pad.

#include "engine/ui/widgets.h"

namespace engine::ui {

/// A round stick: pressing inside the base and dragging deflects the handle.
/// Deflection is -1..1 per axis (the vector's length at most 1); release or
/// Reset() recentres it.
class Joystick : public Component, public PointerHandler {
public:
    RectTransform* handle = nullptr;
    /// How far the handle travels, as a fraction of the base radius.
    float handleRange = 1;
    /// Deflections shorter than this read as zero.
    float deadZone = 0;

    float Horizontal() const { return m_input.x; }
    float Vertical() const { return m_input.y; }
    glm::vec2 Direction() const { return m_input; }
    bool held() const { return m_pointer != kNoPointer; }
    void Reset();

    bool handlesDrag() const override { return true; }
    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    void OnPointerDown(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void OnPointerUp(const PointerData& p) override;
    /// Releases without touching the handle: on teardown it may already be gone.
    void OnDisable() override {
        m_input = glm::vec2(0);
        m_pointer = kNoPointer;
    }
    void OnEnable() override {
        if (handle) handle->anchoredPosition = glm::vec2(0);
    }

private:
    static constexpr int kNoPointer = -1000;
    void FromPointer(glm::vec2 screen);
    glm::vec2 m_input{0};
    int m_pointer = kNoPointer;
};

/// Reports how far the pointer held on it moved this frame (camera look).
class TouchPad : public Component, public PointerHandler {
public:
    /// Screen pixels moved during the current frame.
    glm::vec2 dragDelta() const;
    bool pressed() const { return m_pointer != kNoPointer; }
    int pointerId() const { return m_pointer; }

    bool handlesDrag() const override { return true; }
    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    void OnPointerDown(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void OnPointerUp(const PointerData& p) override;
    void OnDisable() override { m_pointer = kNoPointer; }

private:
    static constexpr int kNoPointer = -1000;
    int m_pointer = kNoPointer;
    glm::vec2 m_delta{0};
    std::uint64_t m_frame = 0;
};

}  // namespace engine::ui
