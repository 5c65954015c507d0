#pragma once
// The 3D views of a frame left in a texture smaller than the window, for the last pass of the
// frame to scale up (and lay the widgets over) instead of a separate copy to the window.
#include "engine/render/gl.h"

struct ScaledView {
    GLuint texture = 0;  // 0: the views are already in the window
    int width = 0, height = 0;
};
