/*
 * Creates an EGL context that draws without a window surface, and tears it down again. Create
 * finds and initializes a display, picks the API and a config, makes the context and binds it to
 * the calling thread; a failing step goes through one lambda that stores the reason and calls
 * Destroy. The two handles are stored as each becomes usable, and Destroy leaves both null, so it
 * can run after a partial Create and again from the destructor.
 */
#include "engine/platform/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace engine::platform {

OffscreenGl::~OffscreenGl() { Destroy(); }

bool OffscreenGl::Create(std::string* error, bool gles) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        Destroy();
        return false;
    };
    EGLDisplay dpy = EGL_NO_DISPLAY;
    const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // The query without a display returns null where EGL has no client extensions, so the pointer
    // is tested before strstr reads it.
    if (exts && std::strstr(exts, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (dpy == EGL_NO_DISPLAY) return fail("no EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) return fail("eglInitialize failed");
    // Stored once initialized; a failure before the context exists then finds no context in
    // Destroy, which just clears the fields.
    m_display = dpy;
    // The bound API is per-thread state that eglCreateContext reads, so this must come before the
    // context is made.
    if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
        return fail("EGL cannot bind the OpenGL API");
    const EGLint renderable = gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
    const EGLint configAttrs[] = {
        EGL_RENDERABLE_TYPE, renderable, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
        EGL_BLUE_SIZE,       8,          EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The count starts at 0, so an empty or failed choice leads to a context without a config
    // below.
    eglChooseConfig(dpy, configAttrs, &config, 1, &count);
    const EGLint glAttrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_NONE};
    const EGLint esAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    const EGLint* ctxAttrs = gles ? esAttrs : glAttrs;
    // Surfaceless contexts need no config; pass one when there is one.
    EGLContext ctx =
        eglCreateContext(dpy, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttrs);
    if (ctx == EGL_NO_CONTEXT)
        return fail(gles ? "cannot create an OpenGL ES 3.0 context through EGL"
                         : "cannot create an OpenGL 3.3 core context through EGL");
    m_context = ctx;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx))
        return fail("EGL surfaceless contexts unsupported");
    return true;
}

bool OffscreenGl::MakeCurrent() {
    return m_context && eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
}

void OffscreenGl::Destroy() {
    // The display is shared by every context of the process, so it is not terminated here.
    if (m_display && m_context) {
        // A context that is still current is only marked for deletion; unbinding it first lets the
        // destroy take effect at once.
        if (eglGetCurrentContext() == m_context)
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
    }
    m_display = nullptr;
    m_context = nullptr;
}

}  // namespace engine::platform
