#pragma once
// A GL test needs a context: an offscreen EGL one (no display needed). Tests
// skip with the reason when the machine has none.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/app.h"
#include "engine/platform/offscreen_gl.h"
#include "engine/render/render_system.h"
#include "engine/scene/screen.h"
#include "engine/ui/ui_system.h"

namespace rendertest {

inline engine::platform::OffscreenGl* SharedGl(std::string* why) {
    static std::string error;
    static std::unique_ptr<engine::platform::OffscreenGl> gl = [] {
        auto g = std::make_unique<engine::platform::OffscreenGl>();
        if (!g->Create(&error)) g.reset();
        return g;
    }();
    if (why) *why = error;
    return gl.get();
}

class GlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!SharedGl(&why)) GTEST_SKIP() << "no offscreen OpenGL context: " << why;
        scope = std::make_unique<engine::App::Scope>(app);
        engine::Screen::Of(app).Set(160, 120);
        engine::ui::AddInputAndUi(app);
        render = &app.AddSystem<engine::render::RenderSystem>(app);
        if (!render->Init()) GTEST_SKIP() << "OpenGL 3.3 core shaders unavailable";
        render->SetPresentToWindow(false);
    }
    /// RGBA of the pixel at (x, y) from the top left.
    static glm::ivec4 Px(const engine::render::Image& img, int x, int y) {
        const auto i =
            (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }
    engine::App app;
    std::unique_ptr<engine::App::Scope> scope;
    engine::render::RenderSystem* render = nullptr;
};

}  // namespace rendertest
