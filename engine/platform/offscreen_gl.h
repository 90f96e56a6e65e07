#pragma once
// An OpenGL 3.3 core context with no window, for screenshots and GL tests on
// machines with no display: EGL on Mesa's surfaceless platform (falling back
// to the default EGL display). Everything draws into framebuffer objects.

#include <string>

namespace engine::platform {

class OffscreenGl {
public:
    OffscreenGl() = default;
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    /// Creates the context and makes it current; false with `error` filled when
    /// unavailable. With `gles` an OpenGL ES 3.0 context (the phones' API).
    bool Create(std::string* error, bool gles = false);
    void Destroy();
    bool ready() const { return m_context != nullptr; }
    /// Makes this context current again (after another one was used on this thread).
    bool MakeCurrent();

private:
    void* m_display = nullptr;
    void* m_context = nullptr;
};

}  // namespace engine::platform
