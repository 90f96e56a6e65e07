#pragma once
// Interactive widgets: buttons, toggles, sliders and scrollbars.

#include <string>

#include "engine/ui/graphics.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

/// Base of every widget the player can press: interactable flag and the tint
/// of its target graphic (greyed out and semi-transparent when disabled).
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    /// Defaults to the Graphic on the same object.
    Graphic* targetGraphic = nullptr;
    glm::vec4 normalTint{1};
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.5f};

    /// Interactable and not gated by a CanvasGroup above it.
    bool IsInteractable() const;
    bool pressed() const { return m_pressed; }
    /// Applies the tint for the current state (the UiSystem calls it each refresh).
    virtual void UpdateVisual();

    void Awake() override;
    bool acceptsPointer() const override { return isActiveAndEnabled() && IsInteractable(); }
    void OnPointerDown(const PointerData&) override { m_pressed = true; }
    void OnPointerUp(const PointerData&) override { m_pressed = false; }
    void OnDisable() override { m_pressed = false; }

protected:
    bool m_pressed = false;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    /// Clicks delivered so far (tests and press animations read it).
    int clickCount() const { return m_clicks; }
    /// Clicks as a player would, if the button is interactable and active.
    bool Press();
    void OnPointerClick(const PointerData&) override { Press(); }

private:
    int m_clicks = 0;
};

class ToggleGroup;

class Toggle : public Selectable {
public:
    /// Shown while on (a check mark).
    Graphic* graphic = nullptr;
    ToggleGroup* group = nullptr;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerData&) override;
    void UpdateVisual() override;

private:
    bool m_isOn = false;
};

/// At most one toggle of the group is on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    /// Joins a toggle to the group.
    void Add(Toggle& t) {
        t.group = this;
        toggles.push_back(&t);
    }
    void NotifyOn(Toggle& t);
    std::vector<Toggle*> toggles;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Child rects the slider moves: the fill stretches to the value, the handle sits on it.
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;

    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    bool handlesDrag() const override { return true; }
    void OnPointerDown(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void UpdateVisual() override;

private:
    float Clamp(float v) const;
    void FromPointer(glm::vec2 screen);
    float m_value = 0;
};

class Scrollbar : public Selectable {
public:
    SliderDirection direction = SliderDirection::BottomToTop;
    /// Handle length as a fraction of the track (0..1).
    float size = 0.2f;
    /// 0 or 1 for continuous; otherwise the number of stops.
    int numberOfSteps = 0;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;

    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    bool handlesDrag() const override { return true; }
    void OnPointerDown(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void UpdateVisual() override;

private:
    float Clamp(float v) const;
    void FromPointer(glm::vec2 screen);
    float m_value = 0;
    float m_grab = 0;  // where on the handle the pointer took it, as a value offset
};

}  // namespace engine::ui
