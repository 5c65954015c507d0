#pragma once
// The one way our drawing code reaches GL: through the desktop loader (libepoxy, GL 3.3 or GLES 3.0
// at run time) on the desktop, and through the GLES 3 header in the browser, where WebGL 2 is GLES 3.0.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
inline bool glIsDesktop() { return false; }
// WebGL 2 has no mapped buffers: data goes in by copy.
inline constexpr bool kGlMapsBuffers = false;
#else
#include <epoxy/gl.h>
inline bool glIsDesktop() { return epoxy_is_desktop_gl(); }
inline constexpr bool kGlMapsBuffers = true;
#endif
