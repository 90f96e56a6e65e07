#pragma once
// Keyboard, mouse and touch state of one App. Devices (the SDL platform, or a
// test) inject events; they are queued and applied at the start of the next
// frame by InputSystem, so "down" and "up" last exactly one frame and a
// headless test sees the same sequence a player would.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"

namespace engine {

class App;

enum class Key : std::uint16_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Up,
    Down,
    Left,
    Right,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Home,
    End,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};  ///< screen pixels, origin bottom left
    glm::vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

/// One press, move or release of a pointer, in the order they happened this frame.
struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type;
    /// -1 left mouse button, -2 right, -3 middle; touches use their finger id (>= 0).
    int pointerId;
    glm::vec2 position;
};

/// Mouse pointer ids.
constexpr int kMouseLeft = -1;
constexpr int kMouseRight = -2;
constexpr int kMouseMiddle = -3;

class Input {
public:
    /// The Input of an App / of App::Current().
    static Input& Of(App& app);
    static Input& Current();

    // Keys.
    bool GetKey(Key k) const { return m_held[Index(k)]; }
    bool GetKeyDown(Key k) const { return m_down[Index(k)]; }
    bool GetKeyUp(Key k) const { return m_up[Index(k)]; }
    bool anyKey() const;
    bool anyKeyDown() const;
    /// Keys pressed this frame in order, with key repeats (text editing).
    const std::vector<Key>& keyPresses() const { return m_keyPresses; }
    /// Text typed this frame (UTF-8).
    const std::string& inputString() const { return m_text; }

    /// "Horizontal" (A/D, Left/Right) and "Vertical" (S/W, Down/Up), smoothed towards the keys
    /// at 3 units/s and snapping through zero on reversal. Unknown names answer 0 (logged once).
    float GetAxis(std::string_view name) const;
    /// The same axes without smoothing: -1, 0 or 1.
    float GetAxisRaw(std::string_view name) const;

    // Mouse.
    glm::vec2 mousePosition() const { return m_mouse; }
    /// 0 left, 1 right, 2 middle.
    bool GetMouseButton(int b) const {
        return b >= 0 && b < 3 && m_mouseHeld[static_cast<size_t>(b)];
    }
    bool GetMouseButtonDown(int b) const {
        return b >= 0 && b < 3 && m_mouseDown[static_cast<size_t>(b)];
    }
    bool GetMouseButtonUp(int b) const {
        return b >= 0 && b < 3 && m_mouseUp[static_cast<size_t>(b)];
    }
    glm::vec2 mouseScrollDelta() const { return m_scroll; }

    // Touches.
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch& GetTouch(int i) const;
    const std::vector<Touch>& touches() const { return m_touches; }
    /// Pointer presses, moves and releases of this frame (mouse and touch), in order.
    const std::vector<PointerEvent>& pointerEvents() const { return m_pointerEvents; }

    // Injection: queued, applied at the next frame's input phase.
    void InjectKey(Key k, bool down, bool repeat = false);
    void InjectText(std::string_view utf8);
    void InjectMouseMove(glm::vec2 screen);
    /// 0 left, 1 right, 2 middle.
    void InjectMouseButton(int button, bool down, glm::vec2 screen);
    void InjectMouseButton(int button, bool down) {
        InjectMouseButton(button, down, m_pendingMouse);
    }
    void InjectScroll(glm::vec2 delta);
    void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 screen);
    /// Releases everything held (focus loss: keys released while away never report up).
    void InjectReleaseAll();

    /// Applies the queued events as one new frame (InputSystem calls it).
    void BeginFrame(float unscaledDeltaTime);

private:
    static size_t Index(Key k) {
        return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0;
    }
    float Raw(int axis) const;
    static int AxisIndex(std::string_view name);

    struct Queued {
        enum class Kind { Key, Text, MouseMove, MouseButton, Scroll, Touch, ReleaseAll } kind;
        Key key = Key::None;
        bool down = false;
        bool repeat = false;
        int button = 0;
        glm::vec2 pos{0};
        TouchPhase phase = TouchPhase::Began;
        std::string text;
    };
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> m_held{}, m_down{}, m_up{};
    std::vector<Key> m_keyPresses;
    std::string m_text;
    std::array<float, 2> m_axis{};
    glm::vec2 m_mouse{0}, m_pendingMouse{0}, m_scroll{0};
    std::array<bool, 3> m_mouseHeld{}, m_mouseDown{}, m_mouseUp{};
    std::vector<Touch> m_touches;
    std::vector<PointerEvent> m_pointerEvents;
    std::vector<Queued> m_queue;
    mutable bool m_warnedAxis = false;
};

/// Advances an App's Input once per frame, before anything reads it.
class InputSystem : public System {
public:
    explicit InputSystem(App& app) : m_app(app) {}
    void OnInput() override;

private:
    App& m_app;
};

}  // namespace engine
