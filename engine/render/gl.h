#pragma once
// GL entry points. Desktop: OpenGL 3.3 core from the vendor-neutral dispatch
// library, which exports every core function and dispatches to whatever
// context is current (GLX window or EGL offscreen), so no loader is needed.
// Browser: OpenGL ES 3.0 (WebGL 2), the subset the renderer keeps to.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
