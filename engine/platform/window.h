#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (depth and
// stencil), resizable, HiDPI aware. Its events become Input events, screen
// size changes and the App's focus/pause/quit calls.

#include <string>

struct SDL_Window;

namespace engine {
class App;
}

namespace engine::platform {

struct WindowConfig {
    std::string title = "Deep Station";
    int width = 1280;  ///< window points
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    /// An OpenGL ES 3.0 context instead of 3.3 core (browsers: WebGL 2).
    bool gles = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its context current. False with `error` filled when no display or
    /// GL 3.3.
    bool Open(const WindowConfig& config, std::string* error);
    void Close();
    bool open() const { return m_window != nullptr; }

    /// Drains SDL events into `app`: input, resize, focus (pause on loss), quit.
    void PumpEvents(App& app);
    void Swap();
    /// Drawable size in pixels (differs from points on HiDPI displays).
    void DrawableSize(int& w, int& h) const;
    /// Whether the window was minimised (or, on a phone, covered): the loop pauses stepping.
    bool paused() const { return m_paused; }
    /// Shows or hides the on-screen keyboard (text input).
    void SetTextInput(bool on);

private:
    SDL_Window* m_window = nullptr;
    void* m_gl = nullptr;
    bool m_paused = false;
    bool m_focused = true;
    bool m_sdlInit = false;
};

}  // namespace engine::platform
