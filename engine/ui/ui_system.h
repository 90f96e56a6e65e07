#pragma once
// The interface tree of one App: lays out every canvas, hit-tests pointer and
// touch events against it, delivers them to widgets, routes typed text to the
// focused input field, and answers tests ("press the button named X", "what
// does label Y show"). Renderers draw from drawList().

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

/// One graphic to draw, in order, with what the tree above it decided.
struct DrawItem {
    Graphic* graphic;
    float alpha;   ///< product of the canvas groups above it
    bool clipped;  ///< a RectMask above it limits it to `clip`
    Rect clip;     ///< screen pixels
    float scale;   ///< canvas units to pixels
    bool blocksRaycasts;
};

class UiSystem : public System {
public:
    explicit UiSystem(App& app);
    /// The UiSystem of an App; null when none was added.
    static UiSystem* Of(App& app);

    /// Lays out every canvas for the current screen and rebuilds the draw list.
    void Refresh();
    const std::vector<DrawItem>& drawList() const { return m_drawList; }

    /// Topmost raycast-target graphic under a screen point (after a Refresh); null over nothing.
    Graphic* HitTest(glm::vec2 screen);

    // Pointer events, hit-tested at once (the input phase feeds them from Input).
    void PointerDown(int pointerId, glm::vec2 screen);
    void PointerMove(int pointerId, glm::vec2 screen);
    void PointerUp(int pointerId, glm::vec2 screen);
    void PointerCancel(int pointerId);
    void Scroll(glm::vec2 screen, glm::vec2 delta);
    /// Text and editing keys for the focused input field.
    void TypeText(std::string_view utf8);

    /// Whether a pointer is held on some widget (game code ignores such touches for camera look).
    bool IsPointerOverWidget(int pointerId) const;
    bool IsPointerOverGameObject(glm::vec2 screen);

    // Focus.
    InputField* focused() const { return m_focused; }
    void SetFocus(InputField* field);
    /// Raised with the focused field (or null) so the platform can show or hide the on-screen
    /// keyboard.
    Event<InputField*>& focusChanged() { return m_focusChanged; }

    // Tests and tools.
    /// First active interface object with this name, searching canvases in draw order.
    GameObject* FindWidget(std::string_view name);
    /// Taps the centre of the active button named `name` through hit testing, as a player
    /// would. True when that button received the click.
    bool PressButton(std::string_view name);
    /// Taps the centre of any active widget named `name` (toggles, fields, dropdowns);
    /// false when there is none or something else lies on top of it.
    bool PressWidget(std::string_view name);
    /// A tap at a screen point (press and release).
    void Tap(glm::vec2 screen, int pointerId = kMouseLeftPointer);
    /// Press at `from`, move in `steps` to `to`, release unless `hold`.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4, bool hold = false,
              int pointerId = kMouseLeftPointer);
    /// The text shown by a visible label named `name` (or the first label under it); empty when
    /// hidden.
    std::string ShownText(std::string_view name);
    /// Visible: active, and not faded to zero by its canvas groups.
    bool IsShown(std::string_view name);

    void OnInput() override;
    void OnAfterLateUpdate() override;

    static constexpr int kMouseLeftPointer = -1;

private:
    struct PointerState {
        PointerData data;
        Component* press = nullptr;  // handler pressed
        ObjectId pressObject = 0;
        Component* drag = nullptr;  // handler receiving drags
        PointerHandler* pressH = nullptr;
        PointerHandler* dragH = nullptr;
        ObjectId dragObject = 0;
        bool dragging = false;
        bool cancelled = false;
    };
    void Visit(GameObject& obj, float alpha, bool blocks, std::optional<Rect> clip, float scale);
    Component* HandlerFor(GameObject* obj, bool wantDrag, bool wantScroll) const;
    bool Alive(Component* c, ObjectId id) const;
    /// Still allocated (its object exists and holds it), enabled or not.
    bool Exists(Component* c, ObjectId id) const;
    static PointerHandler* AsHandler(Component* c);

    App& m_app;
    std::vector<DrawItem> m_drawList;
    std::vector<Selectable*> m_selectables;
    std::map<int, PointerState> m_pointers;
    InputField* m_focused = nullptr;
    ObjectId m_focusedObject = 0;
    Event<InputField*> m_focusChanged;
    float m_dragThreshold = 10;
};

/// Adds the Input, UI and audio systems a headless App needs, in the right order.
UiSystem& AddInputAndUi(App& app);

}  // namespace engine::ui
