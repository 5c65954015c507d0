/*
 * Keeps the drawn widgets in a texture and merges them with the scaled view in one pass. The
 * caller asks holds() first; on a mismatch it runs begin(), cover() for each quad, its own
 * drawing, and end(), and then compose() in either case. begin() sizes a grid of cells, cover()
 * marks it, and end() turns it into triangles with the covered cells in front. compose() draws
 * those two parts with different programs, so it needs the buffer from an earlier end().
 */
#include "engine/widgets_gl/widget_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl_texture.h"

namespace {

// Positions arrive in window pixels and the 0..1 result doubles as texture coordinate: x = 640 on
// a 1280 wide window gives vUv.x 0.5 and clip x 0.
const char* const kComposeVertexShader = R"(
layout(location = 0) in vec2 aPosition;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aPosition / uScreen;
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The layer holds premultiplied colour: what the widgets' blending leaves on a transparent start.
const char* const kComposeFragmentShader = R"(
in vec2 vUv;
uniform sampler2D uView;
#if LAYER
uniform sampler2D uLayer;
#endif
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uView, vUv).rgb;
#if LAYER
    vec4 w = texture(uLayer, vUv);
    c = w.rgb + c * (1.0 - w.a);
#endif
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace

WidgetLayer::WidgetLayer() {
    held_.reserve(64 * 1024);
    covered_.reserve(1024);
    rects_.reserve(4096);
}

WidgetLayer::~WidgetLayer() {
    release();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Zeroing the handles makes a repeated call harmless and tells begin() to create the target again.
// The vertex array and buffer stay, since they don't depend on the window size.
void WidgetLayer::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    texW_ = texH_ = 0;
}

bool WidgetLayer::init(std::string& error) {
    // Both programs come from the same sources; LAYER decides whether the widget texture is
    // sampled at all.
    if (!viewOnly_.build("compose", kComposeVertexShader, kComposeFragmentShader, error, "#define LAYER 0\n"))
        return false;
    if (!viewAndLayer_.build("compose", kComposeVertexShader, kComposeFragmentShader, error, "#define LAYER 1\n"))
        return false;
    viewOnly_.use();
    // The sampler units are set once here and must match the units compose() binds: the view on 0,
    // the layer on 1.
    glUniform1i(viewOnly_.uniform("uView"), 0);
    viewAndLayer_.use();
    glUniform1i(viewAndLayer_.uniform("uView"), 0);
    glUniform1i(viewAndLayer_.uniform("uLayer"), 1);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The vertex array remembers this buffer, so end() can refill it without setting the pointer
    // again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

// The lengths must agree before memcmp may run over them, and the zero case avoids handing it a
// null pointer from an empty vector. After invalidate() the held size is 0 x 0, which no real
// window matches.
bool WidgetLayer::holds(const void* quads, std::size_t bytes, int width, int height) const {
    return width == heldW_ && height == heldH_ && bytes == held_.size() &&
           (bytes == 0 || std::memcmp(quads, held_.data(), bytes) == 0);
}

bool WidgetLayer::begin(const void* quads, std::size_t bytes, int width, int height) {
    ++redraws_;
    const auto* b = static_cast<const unsigned char*>(quads);
    // The copy and the grid are set up even when the target is unavailable, because end() and
    // compose() still need the cells to draw the view.
    held_.assign(b, b + bytes);
    heldW_ = width, heldH_ = height;
    // Rounded up so a partial cell counts: 1280 x 720 gives 20 x 12 cells, the top row covering
    // just 704..720.
    cellsX_ = (width + kCell - 1) / kCell, cellsY_ = (height + kCell - 1) / kCell;
    covered_.assign(std::size_t(cellsX_) * std::size_t(cellsY_), 0);
    if (unavailable_) return false;
    if (!fbo_ || texW_ != width || texH_ != height) {
        release();
        // Sampled one texel per window pixel.
        texture_ = newTexture2D(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, GL_NEAREST);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            // Remembered for the object's lifetime, so later frames don't retry the creation,
            // whatever the size.
            unavailable_ = true;
            return false;
        }
        texW_ = width, texH_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // Alpha must start at 0 so that untouched pixels let the view through in compose().
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Marks the cells a box touches, clamped to the grid. A box from x = 64 to 100 marks columns 0 and
// 1, because its margin reaches 63. For a box wholly outside the window, the first index exceeds
// the last and nothing is marked.
void WidgetLayer::cover(float x0, float y0, float x1, float y1) {
    // One pixel more on each side: the quads' own antialiased rims reach that far.
    const int cx0 = std::max(0, int(std::floor((x0 - 1) / kCell))), cy0 = std::max(0, int(std::floor((y0 - 1) / kCell)));
    const int cx1 = std::min(cellsX_ - 1, int(std::floor((x1 + 1) / kCell)));
    const int cy1 = std::min(cellsY_ - 1, int(std::floor((y1 + 1) / kCell)));
    for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x) covered_[std::size_t(y) * std::size_t(cellsX_) + std::size_t(x)] = 1;
}

void WidgetLayer::end() {
    // Each row of cells as runs of the same kind: covered runs first, then the rest.
    rects_.clear();
    // `to` is exclusive, and the min() trims the last column and row to the window's edge.
    auto run = [&](int y, int from, int to) {
        const float x0 = float(from * kCell), x1 = float(std::min(to * kCell, heldW_));
        const float y0 = float(y * kCell), y1 = float(std::min((y + 1) * kCell, heldH_));
        const float v[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
        rects_.insert(rects_.end(), v, v + 12);
    };
    // The pass number is the cell value looked for. A row 0 0 1 1 0 gives the run 2..4 in the
    // first pass, then 0..2 and 4..5 in the second: 6 covered vertices out of 18.
    for (int pass = 1; pass >= 0; --pass) {
        for (int y = 0; y < cellsY_; ++y)
            for (int x = 0; x < cellsX_;) {
                const std::uint8_t* row = &covered_[std::size_t(y) * std::size_t(cellsX_)];
                if (row[x] != pass) {
                    ++x;
                    continue;
                }
                int to = x;
                while (to < cellsX_ && row[to] == pass) ++to;
                run(y, x, to);
                x = to;
            }
        // Two floats make a vertex; this count is where compose() splits the buffer.
        if (pass == 1) coveredVertices_ = int(rects_.size() / 2);
    }
    allVertices_ = int(rects_.size() / 2);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(rects_.size() * sizeof(float)), rects_.data(), GL_STATIC_DRAW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Blending is off because the shader does the mixing itself, and the runs don't overlap, so each
// window pixel is written once.
void WidgetLayer::compose(const ScaledView& view, int width, int height, bool withLayer) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, view.texture);
    // Without a usable layer, or with no covered cell, the plain program draws the whole buffer
    // from vertex 0.
    const bool layer = withLayer && texture_ && coveredVertices_ > 0;
    if (layer) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glActiveTexture(GL_TEXTURE0);
        viewAndLayer_.use();
        glUniform2f(viewAndLayer_.uniform("uScreen"), float(width), float(height));
        glDrawArrays(GL_TRIANGLES, 0, coveredVertices_);
    }
    viewOnly_.use();
    glUniform2f(viewOnly_.uniform("uScreen"), float(width), float(height));
    const int first = layer ? coveredVertices_ : 0;
    glDrawArrays(GL_TRIANGLES, first, allVertices_ - first);
    // Depth clears obey this mask too, so leaving it off would break the next 3D pass.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}
