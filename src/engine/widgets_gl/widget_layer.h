#pragma once
// The widget pass kept in a window-sized texture, for frames whose 3D views were drawn smaller
// than the window (a software rasteriser at a large size). The frame's last pass scales the views
// up and lays the layer over them in one go, so the widgets cost nothing while they stay the same
// and the window's pixels are written once. The layer is drawn again whenever the frame's quads
// differ in any byte (position, colour, glyph, size of the window) from the ones it holds, and the
// pass samples it only in the cells of the window its quads touch.
#include "engine/render/gl.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/scaled_view.h"

class WidgetLayer {
public:
    WidgetLayer();
    ~WidgetLayer();
    WidgetLayer(const WidgetLayer&) = delete;
    WidgetLayer& operator=(const WidgetLayer&) = delete;

    bool init(std::string& error);

    // Whether the layer already shows these quad bytes at this window size.
    bool holds(const void* quads, std::size_t bytes, int width, int height) const;
    // Starts drawing a new picture of these quads: binds the layer, cleared, as the target. False
    // when the device gives no such target; the widgets then go straight to the window.
    bool begin(const void* quads, std::size_t bytes, int width, int height);
    // A quad's bounding box in window pixels, between begin() and end().
    void cover(float x0, float y0, float x1, float y1);
    void end();
    // Forgets the picture, so the next frame draws it again.
    void invalidate() { heldW_ = heldH_ = 0; }

    // The window (bound, width x height): the view scaled up, the layer laid over it.
    void compose(const ScaledView& view, int width, int height, bool withLayer);

    long redraws() const { return redraws_; }

    static constexpr int kCell = 64;  // pixels a side of the cells the layer's use is tracked in

private:
    void release();

    GlProgram viewOnly_, viewAndLayer_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint fbo_ = 0, texture_ = 0;
    int texW_ = 0, texH_ = 0;
    bool unavailable_ = false;
    std::vector<unsigned char> held_;
    int heldW_ = 0, heldH_ = 0;
    int cellsX_ = 0, cellsY_ = 0;
    std::vector<std::uint8_t> covered_;
    std::vector<float> rects_;  // the window's cells as triangles: the covered runs, then the rest
    int coveredVertices_ = 0, allVertices_ = 0;
    long redraws_ = 0;
};
