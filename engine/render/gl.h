#pragma once
// OpenGL 3.3 core entry points. The GL vendor-neutral dispatch library
// exports every core function, and dispatches to whatever context is current
// (GLX window or EGL offscreen), so no loader is needed.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
