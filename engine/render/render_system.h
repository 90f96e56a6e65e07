#pragma once
// Draws an App every frame: the scene through its cameras, then the
// interface tree, into an offscreen framebuffer that is shown in the window
// or read back for a screenshot. Needs a current GL context; a headless App
// simply has no RenderSystem.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/system.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/ui_renderer.h"

namespace engine {
class App;
}

namespace engine::render {

class RenderSystem : public System {
public:
    explicit RenderSystem(App& app) : m_app(app) {}
    /// Compiles shaders and loads fonts. False when GL is not usable.
    bool Init();

    /// Draw into the window after each frame (off for pure offscreen contexts).
    void SetPresentToWindow(bool on) { m_present = on; }
    /// Writes the next drawn frame to `path`; `done` gets whether it was written.
    void RequestScreenshot(std::filesystem::path path, std::function<void(bool)> done = {},
                           int colourBits = 8);
    /// Draws the current state now and returns the pixels (tests, tools).
    Image Capture();

    void OnDraw() override;
    /// Releases GL objects; call while the context is still current (before the window closes).
    void Shutdown();
    ~RenderSystem() override { Shutdown(); }

    Renderer& renderer() { return m_renderer; }
    UiRenderer& uiRenderer() { return m_ui; }

private:
    void Draw();
    App& m_app;
    Renderer m_renderer;
    UiRenderer m_ui;
    Framebuffer m_target;
    bool m_present = true;
    std::filesystem::path m_shotPath;
    std::function<void(bool)> m_shotDone;
    bool m_shotPending = false;
    int m_shotBits = 8;
};

}  // namespace engine::render
