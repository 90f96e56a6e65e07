/*
 * Turns injected device events into per-frame input state. The Inject methods only append to a
 * queue; BeginFrame clears last frame's edges, replays the queue in order, and then moves the
 * smoothed axes. Each event updates two views: state to poll (held, down, up, touches) and, for
 * pointers, an ordered event list. Since nothing but BeginFrame changes what the getters report,
 * all readers within a frame see the same answers.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace engine {

Input& Input::Of(App& app) { return app.Statics<Input>(); }
Input& Input::Current() { return Of(App::Current()); }

bool Input::anyKey() const {
    // Slot 0 is skipped: it belongs to Key::None, and Index sends out-of-range keys there too.
    return std::any_of(m_held.begin() + 1, m_held.end(), [](bool b) { return b; }) ||
           std::any_of(m_mouseHeld.begin(), m_mouseHeld.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() const {
    return std::any_of(m_down.begin() + 1, m_down.end(), [](bool b) { return b; }) ||
           std::any_of(m_mouseDown.begin(), m_mouseDown.end(), [](bool b) { return b; });
}

int Input::AxisIndex(std::string_view name) {
    if (name == "Horizontal") return 0;
    if (name == "Vertical") return 1;
    return -1;
}

// Two keys for one direction count once and opposite ones cancel: D with Right gives 1, and adding
// A gives 0.
float Input::Raw(int axis) const {
    float v = 0;
    if (axis == 0) {
        if (GetKey(Key::D) || GetKey(Key::Right)) v += 1;
        if (GetKey(Key::A) || GetKey(Key::Left)) v -= 1;
    } else {
        if (GetKey(Key::W) || GetKey(Key::Up)) v += 1;
        if (GetKey(Key::S) || GetKey(Key::Down)) v -= 1;
    }
    return v;
}

float Input::GetAxisRaw(std::string_view name) const {
    const int a = AxisIndex(name);
    if (a < 0) {
        // One flag serves all names, so after the first unknown axis is logged, other unknown ones
        // answer 0 silently.
        if (!m_warnedAxis) log::Error("input axis '{}' is not defined; answering 0", name);
        m_warnedAxis = true;
        return 0;
    }
    return Raw(a);
}

float Input::GetAxis(std::string_view name) const {
    const int a = AxisIndex(name);
    if (a < 0) return GetAxisRaw(name);
    return m_axis[static_cast<size_t>(a)];
}

const Touch& Input::GetTouch(int i) const {
    // Static, so the returned reference stays valid. A reference to a real touch lasts only until
    // BeginFrame next changes the list.
    static const Touch kNone{};
    if (i < 0 || i >= touchCount()) {
        log::Error("GetTouch({}) with {} touches", i, touchCount());
        return kNone;
    }
    return m_touches[static_cast<size_t>(i)];
}

void Input::InjectKey(Key k, bool down, bool repeat) {
    Queued q{Queued::Kind::Key};
    q.key = k;
    q.down = down;
    q.repeat = repeat;
    m_queue.push_back(std::move(q));
}
void Input::InjectText(std::string_view utf8) {
    Queued q{Queued::Kind::Text};
    q.text = std::string(utf8);
    m_queue.push_back(std::move(q));
}
void Input::InjectMouseMove(glm::vec2 screen) {
    Queued q{Queued::Kind::MouseMove};
    q.pos = screen;
    // Runs ahead of m_mouse, which changes only in BeginFrame. A button injected without a
    // position thus lands where the latest queued move or click put the pointer.
    m_pendingMouse = screen;
    m_queue.push_back(std::move(q));
}
void Input::InjectMouseButton(int button, bool down, glm::vec2 screen) {
    Queued q{Queued::Kind::MouseButton};
    q.button = button;
    q.down = down;
    q.pos = screen;
    m_pendingMouse = screen;
    m_queue.push_back(std::move(q));
}
void Input::InjectScroll(glm::vec2 delta) {
    Queued q{Queued::Kind::Scroll};
    q.pos = delta;
    m_queue.push_back(std::move(q));
}
void Input::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 screen) {
    Queued q{Queued::Kind::Touch};
    // The finger id travels in the button field, and BeginFrame reads it back from there.
    q.button = fingerId;
    q.phase = phase;
    q.pos = screen;
    m_queue.push_back(std::move(q));
}
void Input::InjectReleaseAll() { m_queue.push_back(Queued{Queued::Kind::ReleaseAll}); }

void Input::BeginFrame(float dt) {
    // The edges and lists must be emptied before the replay, or a press would be reported for more
    // than one frame. Held flags and the mouse position carry over.
    m_down.fill(false);
    m_up.fill(false);
    m_mouseDown.fill(false);
    m_mouseUp.fill(false);
    m_keyPresses.clear();
    m_text.clear();
    m_scroll = glm::vec2(0);
    m_pointerEvents.clear();
    // Touches that ended last frame go; the rest are stationary until they move.
    std::erase_if(m_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0);
    }

    std::vector<Queued> queue;
    // The swap leaves m_queue empty, so each event is applied exactly once.
    queue.swap(m_queue);
    for (auto& q : queue) {
        switch (q.kind) {
            case Queued::Kind::Key: {
                const size_t i = Index(q.key);
                if (i == 0) break;
                if (q.down) {
                    // m_held decides what is a new press, not the repeat flag: a down for a key
                    // already held adds to m_keyPresses without setting m_down. A press and
                    // release in one frame sets both edges, so GetKeyDown and GetKeyUp are true
                    // while GetKey is false.
                    if (!m_held[i]) m_down[i] = true;
                    m_held[i] = true;
                    m_keyPresses.push_back(q.key);
                } else if (m_held[i]) {
                    m_held[i] = false;
                    m_up[i] = true;
                }
                break;
            }
            case Queued::Kind::Text:
                m_text += q.text;
                break;
            case Queued::Kind::MouseMove:
                if (q.pos != m_mouse) {
                    m_mouse = q.pos;
                    // Only drags with the left button become Move events; hovering just updates
                    // the position.
                    if (m_mouseHeld[0])
                        m_pointerEvents.push_back({PointerEvent::Type::Move, kMouseLeft, q.pos});
                }
                break;
            case Queued::Kind::MouseButton: {
                // Keeps the index within the three-element arrays; other buttons are dropped
                // before they touch the position.
                if (q.button < 0 || q.button > 2) break;
                const auto b = static_cast<size_t>(q.button);
                m_mouse = q.pos;
                if (q.down && !m_mouseHeld[b]) {
                    m_mouseHeld[b] = m_mouseDown[b] = true;
                    // Maps buttons 0, 1, 2 to ids -1, -2, -3, which stay apart from finger ids of
                    // 0 and up. A repeated down or up changes no button state and adds no event.
                    m_pointerEvents.push_back({PointerEvent::Type::Down, -1 - q.button, q.pos});
                } else if (!q.down && m_mouseHeld[b]) {
                    m_mouseHeld[b] = false;
                    m_mouseUp[b] = true;
                    m_pointerEvents.push_back({PointerEvent::Type::Up, -1 - q.button, q.pos});
                }
                break;
            }
            case Queued::Kind::Scroll:
                m_scroll += q.pos;
                break;
            case Queued::Kind::Touch: {
                auto it = std::find_if(m_touches.begin(), m_touches.end(),
                                       [&](const Touch& t) { return t.fingerId == q.button; });
                if (q.phase == TouchPhase::Began) {
                    if (it != m_touches.end()) {
                        // A begin for a finger already down: the old one was lost; end it first.
                        m_pointerEvents.push_back(
                            {PointerEvent::Type::Cancel, it->fingerId, it->position});
                        m_touches.erase(it);
                    }
                    m_touches.push_back({q.button, q.pos, glm::vec2(0), TouchPhase::Began});
                    m_pointerEvents.push_back({PointerEvent::Type::Down, q.button, q.pos});
                } else if (it != m_touches.end()) {
                    // Adds up over the frame: moves from x 10 to 14 and then 20 give 4 + 6 = 10,
                    // the whole distance since the last frame.
                    it->deltaPosition += q.pos - it->position;
                    it->position = q.pos;
                    if (q.phase == TouchPhase::Moved || q.phase == TouchPhase::Stationary) {
                        // A touch that began this frame stays Began even if it also moved, so code
                        // polling phases does not miss the start.
                        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                        m_pointerEvents.push_back({PointerEvent::Type::Move, q.button, q.pos});
                    } else {
                        // The touch stays listed for the rest of this frame so its end can be
                        // read; the next BeginFrame erases it. If it also began this frame, only
                        // pointerEvents still shows the begin.
                        it->phase = q.phase;
                        m_pointerEvents.push_back({q.phase == TouchPhase::Ended
                                                       ? PointerEvent::Type::Up
                                                       : PointerEvent::Type::Cancel,
                                                   q.button, q.pos});
                    }
                }
                break;
            }
            case Queued::Kind::ReleaseAll:
                for (size_t i = 1; i < kKeys; ++i)
                    if (m_held[i]) {
                        m_held[i] = false;
                        m_up[i] = true;
                    }
                for (size_t b = 0; b < 3; ++b)
                    if (m_mouseHeld[b]) {
                        m_mouseHeld[b] = false;
                        m_mouseUp[b] = true;
                        // Cancel rather than Up, so a listener can tell lost focus from a real
                        // release; polling code still sees m_mouseUp.
                        m_pointerEvents.push_back(
                            {PointerEvent::Type::Cancel, -1 - static_cast<int>(b), m_mouse});
                    }
                for (auto& t : m_touches) {
                    t.phase = TouchPhase::Canceled;
                    m_pointerEvents.push_back({PointerEvent::Type::Cancel, t.fingerId, t.position});
                }
                break;
        }
    }

    // Axis smoothing: move towards the raw value; reversing snaps through zero.
    constexpr float kSensitivity = 3.0f;
    for (int a = 0; a < 2; ++a) {
        float& v = m_axis[static_cast<size_t>(a)];
        const float target = Raw(a);
        // Only opposite signs snap; on release the target is 0 and the value glides back. With dt
        // 0.02 the step is 0.06: from 0.8, switching to the opposite key gives 0 and then -0.06,
        // while letting go gives 0.74. The min and max below stop at the target instead of
        // overshooting.
        if (target != 0 && v * target < 0) v = 0;
        const float step = kSensitivity * std::max(dt, 0.0f);
        if (v < target)
            v = std::min(target, v + step);
        else if (v > target)
            v = std::max(target, v - step);
    }
}

// Unscaled time keeps the axes moving while timeScale is 0, for instance in a paused game.
void InputSystem::OnInput() { Input::Of(m_app).BeginFrame(m_app.time().unscaledDeltaTime()); }

}  // namespace engine
