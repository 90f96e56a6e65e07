/*
 * Opens an SDL window with a GL context and turns SDL's event queue into calls on the engine. Open
 * sets hints and GL attributes, creates window and context in that order, and on failure hands the
 * reason to the caller and undoes what was done through Close. PumpEvents drains the queue: keys,
 * text, mouse and touches go to Input, focus and visibility signals pass through ReactTo and
 * change the app and audio just when the state really changes, and the final drawable size goes to
 * Screen. Positions are converted to pixels measured from the bottom left.
 */
#include "engine/platform/window.h"
#include "engine/platform/window_signals.h"

#include <SDL.h>

#include <glm/glm.hpp>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/screen.h"

namespace engine::platform {
namespace {

// Maps a physical key position to an engine key. Letters, 1 to 9 and the function keys go by
// offset, so those Key enumerators must stay consecutive and in the same order: scancode C is two
// past A and becomes Key::A plus 2. Keys without a match give Key::None.
Key MapKey(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL numbers 0 after 9, so it falls outside the range handled by offset above.
        case SDL_SCANCODE_0:
            return Key::Num0;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;  // the phone's back button
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}
}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const WindowConfig& config, std::string* error) {
    // The message arrives as a finished string, so SDL_GetError has been read before Close makes
    // further SDL calls.
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what);
        Close();
        return false;
    };
    // Touches also arrive as emulated mouse events (and the mouse as touches); each path is handled
    // once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot open a display (") + SDL_GetError() + ")");
    // Set only after a successful init, so that Close quits the subsystems exactly when they were
    // started.
    m_sdlInit = true;
    // With no display SDL may fall back to a driver that shows nothing; a
    // window nobody can see is a failure unless that driver was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    // With SDL_VIDEODRIVER set to dummy, the dummy driver is accepted; with the variable unset,
    // the same driver counts as no display.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy" ||
         std::string_view(driver) == "evdev") &&
        !(asked && std::string_view(asked) == driver))
        return fail(std::string("no display found (SDL picked the '") + driver + "' video driver)");
    log::Info("video driver: {}", driver ? driver : "?");
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        config.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Sizes under 64 are raised, so a width of 0 or a negative one from the config still gives a
    // usable window.
    m_window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(config.width, 64), std::max(config.height, 64), flags);
    if (!m_window) return fail(std::string("cannot create a window (") + SDL_GetError() + ")");
    m_gl = SDL_GL_CreateContext(m_window);
    if (!m_gl)
        return fail(std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() +
                    ")");
    SDL_GL_MakeCurrent(m_window, m_gl);
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. A refusal
    // is logged only if vsync was wanted, and the window opens either way.
    if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync)
        log::Warn("vsync unavailable: {}", SDL_GetError());
    // SDL can start with text input already on; text events should come only after
    // SetTextInput(true).
    SDL_StopTextInput();
    return true;
}

void Window::Close() {
    // The context goes before the window it was made for. Nulling the handles and clearing the
    // flag makes a second Close, such as the destructor's, do nothing.
    if (m_gl) SDL_GL_DeleteContext(m_gl);
    if (m_window) SDL_DestroyWindow(m_window);
    m_gl = nullptr;
    m_window = nullptr;
    if (m_sdlInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m_sdlInit = false;
}

void Window::DrawableSize(int& w, int& h) const {
    // Without a window the answer is 1 by 1, not 0, so callers can divide by it.
    w = h = 1;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
}

void Window::Swap() {
    if (m_window) SDL_GL_SwapWindow(m_window);
}

void Window::SetTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Window::PumpEvents(App& app) {
    Input& in = Input::Of(app);
    int dw = 1, dh = 1, ww = 1, wh = 1;
    // Sizes are read once before the loop, so the mouse and touch positions of one call share the
    // same scale.
    DrawableSize(dw, dh);
    SDL_GetWindowSize(m_window, &ww, &wh);
    // Mouse coordinates come in window points from the top; the game uses pixels from the bottom.
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    // For 1280 by 720 points on 2560 by 1440 pixels both scales are 2, so the point (100, 100)
    // becomes (200, 1240).
    auto toScreen = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) * sx,
                         static_cast<float>(dh) - static_cast<float>(y) * sy);
    };
    auto setPaused = [&](bool p) {
        // Several signals can ask for the same state, such as Minimized after Background; the
        // audio device and the app hear only of changes.
        if (p == m_paused) return;
        m_paused = p;
        Audio::Of(app).SetDevicePaused(p);
        app.SetPaused(p);
    };
    auto react = [&](platform::WindowSignal s) {
        // An empty optional leaves that state alone. A desktop FocusLost gives focused false and
        // no pause value, so held keys are released while the game keeps stepping; a phone gets
        // both values and pauses as well.
        const platform::WindowReaction r = platform::ReactTo(s, platform::kPhone);
        if (r.focused && *r.focused != m_focused) {
            m_focused = *r.focused;
            // Keys held when focus went would otherwise stay down.
            if (!m_focused) in.InjectReleaseAll();
            app.SetFocus(m_focused);
        }
        if (r.paused) setPaused(*r.paused);
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                app.RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                react(platform::WindowSignal::Background);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                react(platform::WindowSignal::Foreground);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        react(platform::WindowSignal::FocusLost);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        react(platform::WindowSignal::Minimized);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        react(platform::WindowSignal::FocusGained);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        react(platform::WindowSignal::Restored);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // F8 turns the "phone": swapping the window's sides flips portrait and landscape.
                if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F8 && !e.key.repeat) {
                    // A window of 1280 by 720 becomes 720 by 1280. Key repeats are excluded above,
                    // or holding the key would keep flipping it. The size is read afresh because
                    // it may have changed since the call began.
                    int w = 0, h = 0;
                    SDL_GetWindowSize(m_window, &w, &h);
                    SDL_SetWindowSize(m_window, h, w);
                    break;
                }
                in.InjectKey(MapKey(e.key.keysym.scancode), e.type == SDL_KEYDOWN,
                             e.key.repeat != 0);
                break;
            case SDL_TEXTINPUT:
                in.InjectText(e.text.text);
                break;
            case SDL_MOUSEMOTION:
                in.InjectMouseMove(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Left is 0 and right is 1; the middle button and any extra ones share 2.
                const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                              : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                    : 2;
                in.InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                     toScreen(e.button.x, e.button.y));
                break;
            }
            case SDL_MOUSEWHEEL:
                in.InjectScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window from the top left, so they
                // scale by pixels directly, without sx and sy: y of 0.25 on a height of 720
                // becomes 540.
                const glm::vec2 p(e.tfinger.x * static_cast<float>(dw),
                                  (1.0f - e.tfinger.y) * static_cast<float>(dh));
                const TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                      : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                               : TouchPhase::Moved;
                // Finger ids are 64-bit and arbitrary; fold them into a small non-negative range.
                in.InjectTouch(
                    static_cast<int>(static_cast<std::uint64_t>(e.tfinger.fingerId) & 0x3fffffff),
                    ph, p);
                break;
            }
            default:
                break;
        }
    }
    // Read again after the drain, so a resize handled in this call reaches Screen before the next
    // frame.
    DrawableSize(dw, dh);
    // The density follows the pixels per point: a scale of 2 reports 192.
    Screen::Of(app).Set(dw, dh, 96.0f * sx);
}

}  // namespace engine::platform
