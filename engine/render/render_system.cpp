/*
 * Runs the drawing of one frame and its readback. Draw sizes and binds the offscreen target,
 * renders the scene into it and then the interface on top; OnDraw follows with a pending
 * screenshot and the copy to the window, while Capture returns the pixels directly. Init must
 * succeed before OnDraw draws anything.
 */
#include "engine/render/render_system.h"

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/scene/screen.h"
#include "engine/ui/ui_system.h"

namespace engine::render {

bool RenderSystem::Init() {
    if (!m_renderer.Init()) return false;
    m_ui.Init();
    // Lets the interface show what a camera drew into a texture; the lookup gives 0 for an id
    // without a target.
    m_ui.renderTextureLookup = [this](std::uint64_t id) { return m_renderer.RenderTextureGl(id); };
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::Info("OpenGL {} on {}", version ? version : "?", renderer ? renderer : "?");
    return true;
}

void RenderSystem::RequestScreenshot(std::filesystem::path path, std::function<void(bool)> done,
                                     int colourBits) {
    // There is one slot: a second request before the next drawn frame replaces the first, whose
    // callback is then not called.
    m_shotPath = std::move(path);
    m_shotBits = colourBits;
    m_shotDone = std::move(done);
    m_shotPending = true;
}

void RenderSystem::Draw() {
    const Screen& s = Screen::Of(m_app);
    if (!m_target.Ensure(s.width(), s.height())) return;
    // Must be bound before RenderScene, which notes the current framebuffer and returns to it
    // after its texture cameras.
    m_target.Bind();
    m_renderer.RenderScene(m_app, s.width(), s.height());
    if (ui::UiSystem* ui = ui::UiSystem::Of(m_app)) {
        ui->Refresh();
        m_ui.Render(ui->drawList(), s.width(), s.height(), m_app.time().unscaledTime());
    }
}

Image RenderSystem::Capture() {
    Draw();
    m_target.Bind();
    Image img = ReadFramebuffer(m_target.width(), m_target.height());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

void RenderSystem::Shutdown() {
    m_target.Release();
    m_ui.Shutdown();
    m_renderer.Shutdown();
}

void RenderSystem::OnDraw() {
    if (!m_renderer.ready()) return;
    Draw();
    if (m_shotPending) {
        // Cleared up front, so a request is served by one frame whether or not the file can be
        // written.
        m_shotPending = false;
        m_target.Bind();
        const bool ok = WritePng(m_shotPath, ReadFramebuffer(m_target.width(), m_target.height()),
                                 m_shotBits);
        if (ok) log::Info("screenshot written to {}", m_shotPath.string());
        if (m_shotDone) m_shotDone(ok);
    }
    if (m_present) m_target.BlitToDefault();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::render
