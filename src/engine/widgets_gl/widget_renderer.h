#pragma once
// The widget pass, drawn over the 3D view: canvases by sort order (then scene order), each one's
// widgets in tree order so later siblings cover earlier ones, which is also the order pointer routing
// treats as on top. Images are rounded panels or built-in icons; buttons tint their image while
// pressed and dim themselves and their contents while not interactable; sliders draw a track, a fill
// and a knob; texts are laid out by TextLayout. Everything is one batch of quads. A widget without
// a Layout has no rectangle and is not drawn. An image turns with its object's z rotation (the
// steering wheel); texts and sliders stay upright.
#include "engine/render/gl.h"

#include <string>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/stream_buffer.h"
#include "engine/widgets_gl/sdf_atlas.h"
#include "engine/widgets_gl/text_layout.h"
#include "engine/widgets_gl/widget_layer.h"
#include "platform/widgets.h"

class WidgetRenderer {
public:
    WidgetRenderer();
    ~WidgetRenderer();
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    // Builds the atlas from the first usable of `fonts` and uploads it. The fonts passed over (or,
    // with none usable, why) are logged by the caller from `fontError`; no font only disables text.
    bool init(const std::vector<std::string>& fonts, std::string& error, std::string& fontError);
    // Over what the window holds.
    void draw(Scene* scene, int width, int height);
    // The frame's last pass over views drawn smaller than the window: scales them up with the
    // widgets over them, from a layer drawn again only when the widgets' quads change.
    void drawOver(const ScaledView& view, Scene* scene, int width, int height);
    // Times the layer of drawOver() was drawn anew.
    long layerRedraws() const { return layer_.redraws(); }

    const SdfAtlas& atlas() const { return atlas_; }
    int quadsLastFrame() const { return quadsLastFrame_; }
    // Times the per-frame vertex buffer got new storage (growth, or orphaning as its ring wraps).
    long vertexStorageCalls() const { return vertexStream_.storageCalls(); }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float kind, halfW, halfH, radius;
    };
    struct CanvasItem {
        GameObject* object;
        int sortOrder;
        int order;
    };
    // This frame's quads into `vertices_`.
    void collect(Scene* scene, int width, int height);
    // `vertices_` into the bound framebuffer, blended over what it holds.
    void drawQuads(int width, int height);
    void findCanvases(GameObject& o);
    void drawTree(GameObject& o, float scale, float dim);
    void panel(Rect r, Color c, float radius);
    void sdfQuad(float x0, float y0, float x1, float y1, const AtlasRect& uv, Color c);
    // `degrees` turns the image about its centre, counter-clockwise (a widget's own z rotation).
    void image(const Image& img, Rect r, Color c, float scale, float degrees);
    void rotateLastQuad(Rect r, float degrees);
    void slider(const Slider& s, Rect r, float dim, float scale);
    void text(const Text& t, Rect r, float dim, float scale);

    GlProgram program_;
    GLuint vao_ = 0, ibo_ = 0, texture_ = 0;
    StreamBuffer vertexStream_;
    void pointAttributesAt(std::size_t at);
    int indexQuads_ = 0;
    SdfAtlas atlas_;
    TextLayout layout_;
    std::vector<Vertex> vertices_;
    std::vector<CanvasItem> canvases_;
    int quadsLastFrame_ = 0;
    WidgetLayer layer_;
};
