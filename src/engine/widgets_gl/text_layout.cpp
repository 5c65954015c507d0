/*
 * Turns a UTF-8 string into positioned glyph quads. layout() derives a scale from the font size
 * and has breakLines() store byte ranges with their widths, then decodes each range again to place
 * its glyphs. The stored ranges are offsets into the string passed in, so they mean nothing
 * without it. Widths stay in atlas units until layout() multiplies them by the scale.
 */
#include "engine/widgets_gl/text_layout.h"

#include <cmath>

// decodeUtf8() moves i forward, which is why the loop has no step of its own. Kerning is added
// before each glyph that follows another character.
float TextLayout::advanceOf(const SdfAtlas& atlas, std::string_view text, std::size_t begin, std::size_t end) const {
    float w = 0;
    char32_t prev = 0;
    for (std::size_t i = begin; i < end;) {
        char32_t cp = decodeUtf8(text, i);
        if (const Glyph* g = atlas.glyph(cp)) w += g->advance + (prev ? atlas.kerning(prev, cp) : 0);
        prev = cp;
    }
    return w;
}

void TextLayout::breakLines(const SdfAtlas& atlas, std::string_view text, float scale, float maxWidth) {
    lines_.clear();
    // Dividing once here lets the measuring stay in atlas units: 300 pixels at scale 0.5 gives a
    // limit of 600.
    const float limit = maxWidth / scale;
    std::size_t lineStart = 0;
    // The <= gives a trailing newline its empty last line: "a\n" yields the ranges 0..1 and 2..2.
    while (lineStart <= text.size()) {
        std::size_t hardEnd = text.find('\n', lineStart);
        if (hardEnd == std::string_view::npos) hardEnd = text.size();
        // Greedy word wrap within [lineStart, hardEnd).
        std::size_t start = lineStart;
        while (true) {
            std::size_t end = hardEnd;
            float width = advanceOf(atlas, text, start, end);
            // A width of zero or less turns wrapping off, leaving just the explicit breaks.
            if (limit > 0 && width > limit) {
                std::size_t lastFit = std::string_view::npos;
                for (std::size_t sp = text.find(' ', start); sp != std::string_view::npos && sp < hardEnd;
                     sp = text.find(' ', sp + 1)) {
                    if (advanceOf(atlas, text, start, sp) > limit) break;
                    lastFit = sp;
                }
                // Requiring lastFit past start keeps a leading space from producing an empty line.
                if (lastFit != std::string_view::npos && lastFit > start) {
                    lines_.push_back({start, lastFit, advanceOf(atlas, text, start, lastFit)});
                    // The space that was broken at is skipped, so it belongs to neither line.
                    start = lastFit + 1;
                    continue;
                }
            }
            lines_.push_back({start, end, width});
            break;
        }
        if (hardEnd == text.size()) break;
        lineStart = hardEnd + 1;
    }
}

void TextLayout::layout(const SdfAtlas& atlas, std::string_view text, float size, Rect rect, TextAlign align) {
    quads_.clear();
    lines_.clear();
    if (!atlas.hasFont() || text.empty() || size <= 0) return;
    const float scale = size / SdfAtlas::kBaseSize;
    breakLines(atlas, text, scale, rect.width);
    const FontMetrics& m = atlas.metrics();
    const float lineHeight = (m.ascent - m.descent + m.lineGap) * scale;
    // There is one gap fewer than lines: with ascent 8, descent -2, gap 1 and scale 1, two lines
    // take 2 * 11 - 1 = 21.
    const float block = float(lines_.size()) * lineHeight - m.lineGap * scale;
    const float top = rect.y + rect.height / 2 + block / 2;
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        const Line& line = lines_[l];
        float w = line.width * scale;
        float x = align == TextAlign::Left ? rect.x : align == TextAlign::Right ? rect.x + rect.width - w
                                                                               : rect.x + (rect.width - w) / 2;
        // Line start and baseline snap to whole pixels; the glyphs after the first keep their
        // fractional advances.
        x = std::round(x);
        float baseline = std::round(top - m.ascent * scale - float(l) * lineHeight);
        char32_t prev = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            char32_t cp = decodeUtf8(text, i);
            const Glyph* g = atlas.glyph(cp);
            if (!g) continue;
            if (prev) x += atlas.kerning(prev, cp) * scale;
            prev = cp;
            // A glyph without width, such as a space, gets no quad but still moves x.
            if (g->x1 > g->x0)
                quads_.push_back({x + g->x0 * scale, baseline + g->y0 * scale, x + g->x1 * scale,
                                  baseline + g->y1 * scale, g->uv});
            x += g->advance * scale;
        }
    }
}
