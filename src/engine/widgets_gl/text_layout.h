#pragma once
// Text inside a widget rectangle: UTF-8 decoded, words wrapped to the rectangle's width (an
// explicit '\n' breaks too; a word longer than the width stays whole), lines aligned left,
// centred or right and the block centred vertically.
#include <string_view>
#include <vector>

#include "engine/widgets_gl/sdf_atlas.h"
#include "platform/widgets.h"

struct GlyphQuad {
    float x0, y0, x1, y1;  // screen pixels, y up
    AtlasRect uv;
};

class TextLayout {
public:
    TextLayout() {
        lines_.reserve(16);
        quads_.reserve(256);
    }
    // Replaces quads() with the glyphs of `text` at `size` pixels in `rect`.
    void layout(const SdfAtlas& atlas, std::string_view text, float size, Rect rect, TextAlign align);
    const std::vector<GlyphQuad>& quads() const { return quads_; }
    int lineCount() const { return int(lines_.size()); }

private:
    struct Line {
        std::size_t begin, end;
        float width;
    };
    float advanceOf(const SdfAtlas& atlas, std::string_view text, std::size_t begin, std::size_t end) const;
    void breakLines(const SdfAtlas& atlas, std::string_view text, float scale, float maxWidth);

    std::vector<Line> lines_;
    std::vector<GlyphQuad> quads_;
};
