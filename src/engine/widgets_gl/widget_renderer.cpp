#include "engine/widgets_gl/widget_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl_texture.h"

namespace {

// Positions are window pixels with y up. The shape is passed flat, as its kind, half size and
// radius are the same at a quad's four corners.
const char* const kWidgetVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// kind 0: a rounded rectangle, vUv is the offset from its centre in pixels;
// kind 1: a distance field from the atlas (glyphs and icons).
const char* const kWidgetFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
    float coverage;
    if (vShape.x < 0.5) {
        vec2 q = abs(vUv) - vShape.yz + vShape.w;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.w;
        coverage = clamp(0.5 - d, 0.0, 1.0);
    } else {
        float v = texture(uAtlas, vUv).r;
        float w = max(fwidth(v) * 0.7, 0.004);
        coverage = smoothstep(0.5 - w, 0.5 + w, v);
    }
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// The geometric mean of the width and height ratios. For a 1280 x 720 reference, 1920 x 1080 gives
// 1.5 and 2560 x 720 gives sqrt(2 * 1), about 1.41. A reference without area falls back to 1
// rather than dividing by zero.
float canvasScale(Vec2 screen, Vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0) return 1;
    return std::sqrt((screen.x / reference.x) * (screen.y / reference.y));
}

Color scaled(Color c, Color t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; }

// A disabled component reads as a missing one, so callers need a single null test.
template <class T> T* enabledOn(const GameObject& o) {
    T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

}  // namespace

WidgetRenderer::WidgetRenderer() {
    vertices_.reserve(4 * 2048);
    canvases_.reserve(8);
}

WidgetRenderer::~WidgetRenderer() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (texture_) glDeleteTextures(1, &texture_);
}

// The frame's quads start `at` bytes into the vertex stream (with the stream bound).
void WidgetRenderer::pointAttributesAt(std::size_t at) {
    // With a buffer bound, GL takes this pointer argument as a byte offset into it.
    auto field = [&](std::size_t offset) { return reinterpret_cast<const void*>(at + offset); };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), field(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), field(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), field(offsetof(Vertex, r)));
    // Reads kind, halfW, halfH and radius as one vec4, so those four members must stay adjacent
    // and in this order; the same holds for r, g, b, a above.
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), field(offsetof(Vertex, kind)));
}

bool WidgetRenderer::init(const std::vector<std::string>& fonts, std::string& error, std::string& fontError) {
    if (!program_.build("widgets", kWidgetVertexShader, kWidgetFragmentShader, error)) return false;
    atlas_.build(fonts, fontError);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    texture_ = newTexture2D(GL_R8, atlas_.width(), atlas_.height(), GL_RED, GL_UNSIGNED_BYTE,
                            atlas_.pixels().data(), GL_LINEAR);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    vertexStream_.create(GL_ARRAY_BUFFER);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexStream_.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    pointAttributesAt(0);
    glBindVertexArray(0);
    program_.use();
    glUniform1i(program_.uniform("uAtlas"), 0);
    return layer_.init(error);
}

// Appends one quad of kind 0. Its uv carries the offset from the centre in pixels, from which the
// fragment shader computes the distance to the rounded edge. Invisible or empty panels append
// nothing, which image() has to allow for.
void WidgetRenderer::panel(Rect r, Color c, float radius) {
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    float hw = r.width / 2, hh = r.height / 2;
    // No more than half the shorter side: a 100 x 40 panel asked for radius 30 gets 20 and has
    // fully round ends.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    // Half a pixel of margin so the rim's antialiasing is not clipped.
    float mx = hw + 1, my = hh + 1;
    float cx = r.x + hw, cy = r.y + hh;
    auto v = [&](float sx, float sy) {
        vertices_.push_back({cx + sx * mx, cy + sy * my, sx * mx, sy * my, c.r, c.g, c.b, c.a, 0, hw, hh, radius});
    };
    v(-1, -1), v(1, -1), v(1, 1), v(-1, 1);
}

// Appends one quad of kind 1, whose coverage comes from the atlas; the shape fields stay 0 because
// that branch of the shader doesn't use them.
void WidgetRenderer::sdfQuad(float x0, float y0, float x1, float y1, const AtlasRect& uv, Color c) {
    if (c.a <= 0) return;
    auto v = [&](float x, float y, float u, float t) {
        vertices_.push_back({x, y, u, t, c.r, c.g, c.b, c.a, 1, 0, 0, 0});
    };
    // Atlas rows run top down: v0 belongs to the top edge.
    v(x0, y0, uv.u0, uv.v1), v(x1, y0, uv.u1, uv.v1), v(x1, y1, uv.u1, uv.v0), v(x0, y1, uv.u0, uv.v0);
}

// Draws an icon when the atlas knows the name, otherwise a rounded panel. The corner radius is in
// canvas units, hence the scale, while the rectangle is already in pixels.
void WidgetRenderer::image(const Image& img, Rect r, Color c, float scale, float degrees) {
    const std::size_t before = vertices_.size();
    const AtlasRect* uv = img.icon.empty() ? nullptr : atlas_.icon(img.icon);
    if (!uv) {
        panel(r, c, img.cornerRadius * scale);  // an unknown icon still shows where it would be
    } else {
        // Icons keep their square shape, centred in the rectangle.
        float side = std::min(r.width, r.height);
        float x0 = r.x + (r.width - side) / 2, y0 = r.y + (r.height - side) / 2;
        sdfQuad(x0, y0, x0 + side, y0 + side, *uv, c);
    }
    // A fully transparent or empty image appends nothing. Without the count, the turn would then
    // hit the quad of whichever widget was drawn before.
    if (degrees != 0 && vertices_.size() == before + 4) rotateLastQuad(r, degrees);
}

// Turns the last four vertices about the centre of r, so it must directly follow the call that
// appended them. At 90 degrees a corner offset of (10, 0) becomes (0, 10), counter-clockwise with
// y up.
void WidgetRenderer::rotateLastQuad(Rect r, float degrees) {
    const float a = degrees * 0.017453293f, cs = std::cos(a), sn = std::sin(a);
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // Only the positions turn: the shape coordinates travel with their corners.
    for (std::size_t i = vertices_.size() - 4; i < vertices_.size(); ++i) {
        Vertex& v = vertices_[i];
        const float dx = v.x - cx, dy = v.y - cy;
        v.x = cx + dx * cs - dy * sn;
        v.y = cy + dx * sn + dy * cs;
    }
}

void WidgetRenderer::slider(const Slider& s, Rect r, float dim, float scale) {
    float span = s.maxValue - s.minValue;
    // The clamp keeps the knob on the track when the value is out of range, and an empty range
    // puts it at the left end. A value of 2.5 in 0..10 on a 200 pixel track gives t = 0.25, a 50
    // pixel fill and the knob centred at its end.
    float t = span != 0 ? std::clamp((s.value - s.minValue) / span, 0.0f, 1.0f) : 0;
    // A little over a quarter of the height, but at least 6 canvas units, so a flat slider keeps a
    // visible track.
    float trackH = std::max(6 * scale, r.height * 0.28f);
    float knob = std::min(r.height, 44 * scale);
    float cy = r.y + r.height / 2;
    Rect track{r.x, cy - trackH / 2, r.width, trackH};
    panel(track, Color{0.82f, 0.85f, 0.89f, dim}, trackH / 2);
    // At t = 0 the fill has no width and panel() drops it.
    panel(Rect{track.x, track.y, track.width * t, trackH}, Color{0.16f, 0.55f, 0.86f, dim}, trackH / 2);
    float kx = r.x + r.width * t;
    // The knob's shadow sits 2 canvas units lower and is appended first, so the knob covers most
    // of it.
    panel(Rect{kx - knob / 2, cy - knob / 2 - 2 * scale, knob, knob}, Color{0, 0, 0, 0.18f * dim}, knob / 2);
    panel(Rect{kx - knob / 2, cy - knob / 2, knob, knob}, Color{1, 1, 1, dim}, knob / 2);
}

void WidgetRenderer::text(const Text& t, Rect r, float dim, float scale) {
    if (t.text.empty()) return;
    // layout_ is shared by the texts and overwritten by each call, so its quads are copied into
    // the batch before the next text is laid out.
    layout_.layout(atlas_, t.text, t.fontSize * scale, r, t.alignment);
    Color c = t.color;
    c.a *= dim;
    for (const GlyphQuad& q : layout_.quads()) sdfQuad(q.x0, q.y0, q.x1, q.y1, q.uv, c);
}

// Walks depth first, parent before children, so children paint over it. An inactive object hides
// its whole subtree; one without an enabled Layout draws nothing itself, but its children are
// still visited.
void WidgetRenderer::drawTree(GameObject& o, float scale, float dim) {
    if (!o.active()) return;
    Layout* layout = enabledOn<Layout>(o);
    if (layout) {
        Rect r = layout->screenRect();
        Button* button = enabledOn<Button>(o);
        Color tint{1, 1, 1, 1};
        // dim is a by-value parameter, so the change reaches this object and its descendants but
        // not its siblings. Nested disabled buttons multiply: 0.45 * 0.45 is about 0.2. The
        // pressed tint, in contrast, affects just this object's image.
        if (button && !button->interactable) dim *= 0.45f;
        else if (button && button->pressed()) tint = button->pressedTint;
        if (Image* img = enabledOn<Image>(o)) {
            Color c = scaled(img->color, tint);
            c.a *= dim;
            image(*img, r, c, scale, o.localEulerAngles().z);
        }
        if (Slider* s = enabledOn<Slider>(o)) slider(*s, r, dim, scale);
        if (Text* t = enabledOn<Text>(o)) text(*t, r, dim, scale);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) drawTree(*o.child(i), scale, dim);
}

// Gathers the topmost enabled canvases in scene order. An object whose Canvas is disabled is
// passed through like a plain one, so a canvas further down can still be found.
void WidgetRenderer::findCanvases(GameObject& o) {
    if (!o.active()) return;
    if (Canvas* c = enabledOn<Canvas>(o)) {
        // The list size at this moment serves as discovery order, which the sort in collect() uses
        // for equal sortOrder.
        canvases_.push_back({&o, c->sortOrder, int(canvases_.size())});
        return;  // a canvas inside a canvas draws as part of it
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) findCanvases(*o.child(i));
}

// Rebuilds the batch from nothing each frame; a null scene leaves it empty. clear() keeps the
// capacity, so a steady interface needs no new allocation here.
void WidgetRenderer::collect(Scene* scene, int width, int height) {
    vertices_.clear();
    canvases_.clear();
    if (scene)
        for (std::size_t i = 0; i < scene->rootCount(); ++i) findCanvases(*scene->root(i));
    // The order index breaks ties, so a plain sort is stable here and needs no buffer.
    std::sort(canvases_.begin(), canvases_.end(), [](const CanvasItem& a, const CanvasItem& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.order < b.order;
    });
    Vec2 screen{float(width), float(height)};
    // The Canvas lookup can be dereferenced because findCanvases() found one on this object in the
    // same call.
    for (const CanvasItem& c : canvases_)
        drawTree(*c.object, canvasScale(screen, c.object->getComponent<Canvas>()->referenceResolution), 1);
    quadsLastFrame_ = int(vertices_.size() / 4);
}

void WidgetRenderer::draw(Scene* scene, int width, int height) {
    collect(scene, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawQuads(width, height);
}

void WidgetRenderer::drawOver(const ScaledView& view, Scene* scene, int width, int height) {
    collect(scene, width, height);
    // A Vertex is twelve floats without padding, so equal bytes mean an equal picture and the
    // layer can compare raw memory.
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    bool direct = false;
    if (!layer_.holds(vertices_.data(), bytes, width, height)) {
        const bool drawing = layer_.begin(vertices_.data(), bytes, width, height);
        for (std::size_t q = 0; q + 3 < vertices_.size(); q += 4) {
            // Minimum and maximum run over the four corners because a turned image's first corner
            // need not be its lowest or leftmost.
            float x0 = vertices_[q].x, x1 = x0, y0 = vertices_[q].y, y1 = y0;
            for (std::size_t i = q + 1; i < q + 4; ++i) {
                x0 = std::min(x0, vertices_[i].x), x1 = std::max(x1, vertices_[i].x);
                y0 = std::min(y0, vertices_[i].y), y1 = std::max(y1, vertices_[i].y);
            }
            layer_.cover(x0, y0, x1, y1);
        }
        if (drawing) drawQuads(width, height);
        else direct = true;
        // Needed whether or not the layer could be drawn: it builds the triangles that compose()
        // uses and binds the window again.
        layer_.end();
    }
    layer_.compose(view, width, height, !direct);
    // A device without the layer's target gets the widgets straight over the scaled view.
    if (direct) {
        drawQuads(width, height);
        // begin() has stored these bytes although no picture exists. Without forgetting them, an
        // unchanged next frame would pass holds(), skip the direct path and show no widgets.
        layer_.invalidate();
    }
}

void WidgetRenderer::drawQuads(int width, int height) {
    const int quads = int(vertices_.size() / 4);
    if (quads == 0) return;

    glBindVertexArray(vao_);
    // write() returns where this frame's data begins in the stream, so the attribute pointers have
    // to be set again on each draw.
    pointAttributesAt(vertexStream_.write(vertices_.data(), vertices_.size() * sizeof(Vertex), sizeof(Vertex)));
    // The buffer at least doubles, which keeps refills rare: 101 quads against room for 100
    // allocates 200.
    if (quads > indexQuads_) {
        // Indices only ever grow; they are the same two triangles per quad.
        int n = std::max(quads, indexQuads_ * 2);
        std::vector<GLuint> idx(std::size_t(n) * 6);
        for (int q = 0; q < n; ++q) {
            GLuint b = GLuint(q) * 4;
            GLuint* p = &idx[std::size_t(q) * 6];
            // Corners run around the quad, so its diagonal joins the first and third: quad 1 uses
            // 4, 5, 6 and 4, 6, 7.
            p[0] = b, p[1] = b + 1, p[2] = b + 2, p[3] = b, p[4] = b + 2, p[5] = b + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
        indexQuads_ = n;
    }

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of ONE so coverage adds up properly in the layer: 0.5 over an
    // empty pixel stores 0.5, where SRC_ALPHA would store 0.25. The colour is multiplied by alpha
    // on the way in, giving the premultiplied form compose() expects.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(program_.uniform("uScreen"), float(width), float(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}
