#pragma once
// One single-channel texture of signed distance fields for everything the widget pass draws with
// edges: the glyphs of the user-interface font (from stb_truetype) and the built-in icons. A
// distance field stays sharp at any size, so one atlas serves 16 px labels and a 300 px wheel.
//
// Encoding, shared by glyphs and icons: 128 is the edge, each pixel outward subtracts kSdfSlope.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/vec.h"

inline constexpr int kSdfEdge = 128;
inline constexpr float kSdfSlope = 16;  // value per atlas pixel; 8 px of falloff each side

struct AtlasRect {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v0 at the top row
};

struct Glyph {
    char32_t codepoint = 0;
    // Quad corners relative to the pen on the baseline at the atlas's base size, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
    AtlasRect uv;
};

struct FontMetrics {
    float ascent = 0, descent = 0, lineGap = 0;  // at the base size; descent is negative
};

class SdfAtlas {
public:
    static constexpr float kBaseSize = 44;  // pixel height glyph fields are made at
    static constexpr int kIconCell = 128;
    static constexpr int kWidth = 1024;

    SdfAtlas();
    ~SdfAtlas();
    SdfAtlas(const SdfAtlas&) = delete;
    SdfAtlas& operator=(const SdfAtlas&) = delete;

    // Builds glyphs for Latin-1, Latin Extended-A and common punctuation, then the icons, from the
    // first of the fonts that reads and passes the checks of a font file (see font_file.h). Without a
    // font the icons are still built and text is skipped (false, with the reason). `error` also tells
    // of the fonts passed over before one that worked.
    bool build(const std::vector<std::string>& fontPaths, std::string& error);
    bool build(const std::string& fontPath, std::string& error);
    bool hasFont() const { return !glyphs_.empty(); }

    // The glyph for a codepoint; characters the font lacks show as '?'. Null without a font.
    const Glyph* glyph(char32_t cp) const;
    float kerning(char32_t left, char32_t right) const;  // at the base size
    const FontMetrics& metrics() const { return metrics_; }

    // The icon's cell, or null for a name that is not built in.
    const AtlasRect* icon(std::string_view name) const;

    int width() const { return kWidth; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Where to look for the user-interface font: $RIGPARK_FONT, then the usual DejaVu Sans paths.
    static std::string findDefaultFont();
    // `first` (when given), then $RIGPARK_FONT, then the usual paths that exist: the fonts to try in turn.
    static std::vector<std::string> fontCandidates(const std::string& first);

private:
    struct Font;
    static std::unique_ptr<Font> openFont(const std::string& path, std::string& error);
    static int glyphIndex(const Font& font, char32_t cp);
    struct Shelf {
        int x = 0, y = 0, height = 0;
    };
    // Reserves a w x h block; grows the texture downwards as needed.
    bool place(int w, int h, int& x, int& y);
    AtlasRect rectOf(int x, int y, int w, int h) const;
    void buildIcons();

    std::vector<std::uint8_t> pixels_;
    int height_ = 0;
    Shelf shelf_;
    std::vector<Glyph> glyphs_;  // sorted by codepoint
    const Glyph* question_ = nullptr;
    std::vector<std::pair<std::string, AtlasRect>> icons_;
    FontMetrics metrics_;
    std::unique_ptr<Font> font_;  // kept for kerning
};

// Decodes one UTF-8 character at s[i] and advances i; a malformed sequence yields U+FFFD and
// skips one byte, so any byte string can be drawn.
char32_t decodeUtf8(std::string_view s, std::size_t& i);
