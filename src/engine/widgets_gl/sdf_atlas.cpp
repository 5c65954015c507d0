#include "engine/widgets_gl/sdf_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/widgets_gl/font_file.h"
#include "engine/widgets_gl/icons.h"

struct SdfAtlas::Font {
    FontFile file;
    stbtt_fontinfo info{};
    float scale = 1;
};

namespace {

constexpr int kPadding = 8;
// The distance fields of the charset cost about a pixel-vertex each; DejaVu Sans needs some 10^7.
constexpr double kMaxFieldWork = 2e9;

const char* const kUsualFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                   "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/system/fonts/DejaVuSans.ttf"};

// The characters of the languages a Latin-script game is likely to be translated into.
std::vector<char32_t> charset() {
    std::vector<char32_t> cs;
    for (char32_t c = 0x20; c < 0x7f; ++c) cs.push_back(c);
    for (char32_t c = 0xa0; c < 0x180; ++c) cs.push_back(c);
    // Each codepoint may appear only once here, since each one gets its own glyph entry. The order
    // is free because build sorts the glyphs.
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201a, 0x201c, 0x201d, 0x201e, 0x2022, 0x2026, 0x2030,
                       0x2039, 0x203a, 0x20ac, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x221e, 0x2264,
                       0x2265, 0x2713, 0xfffd})
        cs.push_back(c);
    return cs;
}

}  // namespace

SdfAtlas::SdfAtlas() = default;
SdfAtlas::~SdfAtlas() = default;

std::string SdfAtlas::findDefaultFont() {
    if (const char* env = std::getenv("RIGPARK_FONT"); env && *env) return env;
    for (const char* p : kUsualFonts) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p;
    }
    return {};
}

std::vector<std::string> SdfAtlas::fontCandidates(const std::string& first) {
    std::vector<std::string> out;
    const auto add = [&](const std::string& p) {
        if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    add(first);
    if (const char* env = std::getenv("RIGPARK_FONT"); env && *env) add(env);
    for (const char* p : kUsualFonts) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) add(p);
    }
    return out;
}

bool SdfAtlas::place(int w, int h, int& x, int& y) {
    if (w > kWidth) return false;
    // Blocks fill a shelf from left to right, and a new shelf starts below the tallest block. Icon
    // cells take 129 pixels each, so seven fit on an empty shelf: an eighth would start at 903 and
    // end at 1031, past 1024.
    if (shelf_.x + w > kWidth) {
        shelf_.y += shelf_.height;
        shelf_.x = 0;
        shelf_.height = 0;
    }
    x = shelf_.x;
    y = shelf_.y;
    // The extra pixel here and in the height keeps neighbouring blocks apart.
    shelf_.x += w + 1;
    shelf_.height = std::max(shelf_.height, h + 1);
    int needed = shelf_.y + shelf_.height;
    if (needed > height_) {
        // Height doubles from 256, so a need of 300 gives 512. The width is fixed, so rows already
        // written keep their offsets when the vector grows.
        int h2 = std::max(height_, 256);
        while (h2 < needed) h2 *= 2;
        pixels_.resize(std::size_t(kWidth) * std::size_t(h2), 0);
        height_ = h2;
    }
    return true;
}

// Divides by the current height, so the result holds only once nothing more will be placed.
AtlasRect SdfAtlas::rectOf(int x, int y, int w, int h) const {
    return {float(x) / kWidth, float(y) / float(height_), float(x + w) / kWidth, float(y + h) / float(height_)};
}

bool SdfAtlas::build(const std::string& fontPath, std::string& error) {
    return build(std::vector<std::string>{fontPath}, error);
}

// Reads and checks the font, sets its reader up and makes sure its distance fields can be afforded.
std::unique_ptr<SdfAtlas::Font> SdfAtlas::openFont(const std::string& path, std::string& error) {
    auto font = std::make_unique<Font>();
    if (!loadFontFile(path, font->file, error)) return nullptr;
    if (!stbtt_InitFont(&font->info, font->file.bytes.data(), 0)) {
        error = "it is not a TrueType font";
        return nullptr;
    }
    if (!font->file.gposUsable) font->info.gpos = 0;
    font->scale = stbtt_ScaleForPixelHeight(&font->info, kBaseSize);
    double work = 0;
    for (char32_t cp : charset()) {
        const int index = glyphIndex(*font, cp);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!stbtt_GetGlyphBox(&font->info, index, &x0, &y0, &x1, &y1)) continue;
        const double w = (double(x1) - x0) * font->scale + 2 * kPadding, h = (double(y1) - y0) * font->scale + 2 * kPadding;
        work += w * h * font->file.vertices[std::size_t(index)];
    }
    if (work > kMaxFieldWork) {
        error = "its glyphs are too large or too intricate to draw";
        return nullptr;
    }
    return font;
}

int SdfAtlas::glyphIndex(const Font& font, char32_t cp) {
    const int index = stbtt_FindGlyphIndex(&font.info, int(cp));
    return index >= 0 && index < font.file.numGlyphs ? index : 0;  // a map to no glyph: missing
}

bool SdfAtlas::build(const std::vector<std::string>& fontPaths, std::string& error) {
    pixels_.clear();
    height_ = 0;
    shelf_ = {};
    glyphs_.clear();
    icons_.clear();
    question_ = nullptr;
    font_.reset();

    // The first font that reads and passes the checks; `error` tells of every one passed over.
    error.clear();
    std::unique_ptr<Font> font;
    for (const std::string& path : fontPaths) {
        if (path.empty()) continue;
        std::string why;
        font = openFont(path, why);
        if (font) {
            if (!error.empty()) error += "; using " + path;
            break;
        }
        error += (error.empty() ? "" : "; ") + ("the font " + path + " is unusable: " + why);
    }
    const bool fontOk = font != nullptr;
    if (!fontOk && error.empty()) error = "no user-interface font found (set RIGPARK_FONT to a .ttf file)";

    struct Placed {
        Glyph g;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    if (fontOk) {
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&font->info, &asc, &desc, &gap);
        metrics_ = {asc * font->scale, desc * font->scale, gap * font->scale};
        for (char32_t cp : charset()) {
            int index = glyphIndex(*font, cp);
            if (index == 0 && cp != U'?') continue;
            int adv = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&font->info, index, &adv, &lsb);
            Glyph g;
            g.codepoint = cp;
            g.advance = adv * font->scale;
            int w = 0, h = 0, xoff = 0, yoff = 0;
            unsigned char* sdf = stbtt_GetGlyphSDF(&font->info, font->scale, index, kPadding, kSdfEdge, kSdfSlope, &w,
                                                   &h, &xoff, &yoff);
            int x = 0, y = 0;
            if (sdf && place(w, h, x, y)) {
                for (int row = 0; row < h; ++row)
                    std::copy_n(sdf + row * w, w, pixels_.begin() + long(y + row) * kWidth + x);
                // stb's offsets are y down from the baseline; ours are y up.
                g.x0 = float(xoff);
                g.x1 = float(xoff + w);
                g.y1 = float(-yoff);
                g.y0 = float(-yoff - h);
                placed.push_back({g, x, y, w, h});
            } else {
                placed.push_back({g, 0, 0, 0, 0});  // a space: advance only
            }
            if (sdf) stbtt_FreeSDF(sdf, nullptr);
        }
        font_ = std::move(font);
    }
    buildIcons();
    // Texture coordinates are fixed once the atlas has its final height.
    for (Placed& p : placed) {
        if (p.w > 0) p.g.uv = rectOf(p.x, p.y, p.w, p.h);
        glyphs_.push_back(p.g);
    }
    std::sort(glyphs_.begin(), glyphs_.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    question_ = glyph(U'?');
    return fontOk;
}

void SdfAtlas::buildIcons() {
    struct Cell {
        const IconInfo* icon;
        int x, y;
    };
    // Positions are collected first and turned into rectangles in a second pass, once the last
    // icon has been placed and the height is final.
    std::vector<Cell> cells;
    std::vector<std::uint8_t> field;
    for (const IconInfo& info : builtInIcons()) {
        int x = 0, y = 0;
        if (!place(kIconCell, kIconCell, x, y)) continue;
        renderIconField(info, kIconCell, field);
        for (int row = 0; row < kIconCell; ++row)
            std::copy_n(field.begin() + long(row) * kIconCell, kIconCell,
                        pixels_.begin() + long(y + row) * kWidth + x);
        cells.push_back({&info, x, y});
    }
    for (const Cell& c : cells) {
        AtlasRect r = rectOf(c.x, c.y, kIconCell, kIconCell);
        icons_.emplace_back(c.icon->name, r);
        // Aliases get their own entries with the same rectangle, so they cost no texture space.
        for (const char* alias : c.icon->aliases)
            if (alias) icons_.emplace_back(alias, r);
    }
}

const Glyph* SdfAtlas::glyph(char32_t cp) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                               [](const Glyph& g, char32_t c) { return g.codepoint < c; });
    if (it != glyphs_.end() && it->codepoint == cp) return &*it;
    // Null when no font was loaded, so callers have to check.
    return question_;
}

float SdfAtlas::kerning(char32_t a, char32_t b) const {
    if (!font_) return 0;
    // stb answers in font units; the scale converts them to pixels at the base size.
    return float(stbtt_GetCodepointKernAdvance(&font_->info, int(a), int(b))) * font_->scale;
}

const AtlasRect* SdfAtlas::icon(std::string_view name) const {
    // A linear search for an exact, case-sensitive match.
    for (const auto& [n, r] : icons_)
        if (n == name) return &r;
    return nullptr;
}

// The index must be below s.size() on entry, since the first byte is read unchecked.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the number of bytes that follow; a stray continuation byte or
    // an invalid lead gives -1.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + std::size_t(extra) >= s.size()) {
        ++i;
        return 0xfffd;
    }
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 82 AC starts
    // with 2, becomes 0x82 and ends as 0x20AC.
    char32_t cp = c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + std::size_t(k));
        if ((n & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        cp = (cp << 6) | (n & 0x3f);
    }
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Rejects values encoded in more bytes than they need, such as C0 80 for 0, as well as
    // surrogates and values past the Unicode limit.
    if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        ++i;
        return 0xfffd;
    }
    i += std::size_t(extra) + 1;
    return cp;
}
