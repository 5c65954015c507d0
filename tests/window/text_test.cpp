// UTF-8 decoding, the glyph and icon atlas, and text layout inside a widget rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/widgets_gl/icons.h"
#include "engine/widgets_gl/text_layout.h"

namespace {

// One row of the decoding table: raw bytes in, code points out, with 0xfffd wherever the decoder
// has to replace something.
struct Utf8Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> expected;
};

TEST(Utf8, DecodesAndReplacesWhatIsMalformed) {
    // In the malformed rows each rejected byte yields its own 0xfffd, so the three bytes of the
    // surrogate half give three replacements, and a broken sequence never swallows the valid
    // letter after it.
    const Utf8Case cases[] = {
        {"ascii", "Ab", {U'A', U'b'}},
        {"two bytes", "ñá", {0xf1, 0xe1}},
        {"three bytes", "€—", {0x20ac, 0x2014}},
        {"four bytes", "\xf0\x9f\x9a\x9a", {0x1f69a}},
        {"stray continuation byte", "a\x80z", {U'a', 0xfffd, U'z'}},
        {"truncated at the end", "a\xc3", {U'a', 0xfffd}},
        {"lead byte without its continuation", "\xe2\x82z", {0xfffd, 0xfffd, U'z'}},
        {"overlong encoding of '/'", "\xc0\xaf", {0xfffd, 0xfffd}},
        {"surrogate half", "\xed\xa0\x80", {0xfffd, 0xfffd, 0xfffd}},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char32_t> got;
        // The loop has no step of its own: decodeUtf8 moves i forward, and must do so even on bad
        // input or the loop would never end. For e2 82 'z', i goes 0, 1, 2, 3 and yields two
        // replacements and then the z.
        for (std::size_t i = 0; i < c.bytes.size();) got.push_back(decodeUtf8(c.bytes, i));
        EXPECT_EQ(got, c.expected);
    }
}

class AtlasTest : public ::testing::Test {
protected:
    // The atlas is built once and shared by the tests of this suite. It is static because gtest
    // makes a new fixture object for each test. A failed build is only remembered here, so that
    // SetUp can skip.
    static void SetUpTestSuite() {
        atlas_ = new SdfAtlas();
        fontLoaded_ = atlas_->build(SdfAtlas::findDefaultFont(), fontError_);
    }
    static void TearDownTestSuite() { delete atlas_; }
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests use atlas_ without
        // asking whether the font was loaded.
        if (!fontLoaded_) GTEST_SKIP() << "no DejaVu Sans on this machine: " << fontError_;
    }
    static SdfAtlas* atlas_;
    static bool fontLoaded_;
    static std::string fontError_;
};
SdfAtlas* AtlasTest::atlas_ = nullptr;
bool AtlasTest::fontLoaded_ = false;
std::string AtlasTest::fontError_;

TEST_F(AtlasTest, AccentedLettersHaveGlyphsOfTheirOwn) {
    const Glyph* question = atlas_->glyph(U'?');
    ASSERT_NE(question, nullptr);
    for (char32_t c : {U'á', U'é', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ü', U'ç', U'¿', U'¡', U'€', U'—', U'ł', U'œ', U'−'}) {
        const Glyph* g = atlas_->glyph(c);
        ASSERT_NE(g, nullptr);
        // A letter missing from the atlas comes back as the question mark's glyph, not as null, so
        // only the stored code point proves that the letter has a glyph of its own.
        EXPECT_EQ(g->codepoint, c) << "U+" << std::hex << unsigned(c);
        EXPECT_GT(g->advance, 0);
    }
    // Beyond the charset: shown as a question mark rather than dropped.
    EXPECT_EQ(atlas_->glyph(0x4e2d), question);
}

TEST_F(AtlasTest, EveryIconAndAliasHasAShape) {
    std::vector<std::uint8_t> field;
    for (const IconInfo& icon : builtInIcons()) {
        SCOPED_TRACE(icon.name);
        const AtlasRect* r = atlas_->icon(icon.name);
        ASSERT_NE(r, nullptr);
        for (const char* alias : icon.aliases) {
            // The alias list may hold null entries, which name nothing.
            if (!alias) continue;
            const AtlasRect* a = atlas_->icon(alias);
            ASSERT_NE(a, nullptr) << alias;
            // An alias must lead to the very cell of its icon, not to a second drawing of it, so
            // the coordinates are compared exactly.
            EXPECT_TRUE(a->u0 == r->u0 && a->v0 == r->v0 && a->u1 == r->u1 && a->v1 == r->v1) << alias;
        }
        // Something inside and the rim of the cell outside: a broken distance function fills or
        // empties the whole cell.
        renderIconField(icon, SdfAtlas::kIconCell, field);
        // Values above kSdfEdge lie inside the shape. In a cell 64 wide, for example, the two
        // limits below would ask for more than 204 and fewer than 3072 of its 4096 samples.
        long inside = std::count_if(field.begin(), field.end(), [](std::uint8_t v) { return v > kSdfEdge; });
        EXPECT_GT(inside, long(field.size()) / 20);
        EXPECT_LT(inside, long(field.size()) * 3 / 4);
        const int n = SdfAtlas::kIconCell;
        // The field is stored row by row, n samples each. A shape that reached the rim would be
        // cut off by the edge of its cell.
        for (int i = 0; i < n; ++i) {
            EXPECT_LT(field[std::size_t(i)], kSdfEdge);                         // top row
            EXPECT_LT(field[std::size_t(n * (n - 1) + i)], kSdfEdge);           // bottom row
            EXPECT_LT(field[std::size_t(n * i)], kSdfEdge);                     // left column
            EXPECT_LT(field[std::size_t(n * i + n - 1)], kSdfEdge);             // right column
        }
    }
    EXPECT_EQ(atlas_->icon("no_such_icon"), nullptr);
}

TEST_F(AtlasTest, MirroredIconsAreMirrorImages) {
    std::vector<std::uint8_t> left, right;
    auto find = [](const char* name) {
        for (const IconInfo& i : builtInIcons())
            if (std::string(i.name) == name) return &i;
        // The cast gives both returns the same type, which a lambda with a deduced return type
        // requires. Both arrow names below must be in the table, since the result is dereferenced
        // straight away.
        return static_cast<const IconInfo*>(nullptr);
    };
    const int n = 64;
    renderIconField(*find("arrow_left"), n, left);
    renderIconField(*find("arrow_right"), n, right);
    int mismatches = 0;
    // Column x is paired with n - 1 - x, so 0 meets 63. The bytes are promoted to int before the
    // subtraction, so a negative difference does not wrap, and a difference of up to 2 passes as
    // rounding.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) mismatches += std::abs(left[std::size_t(y * n + x)] - right[std::size_t(y * n + n - 1 - x)]) > 2;
    // Two swapped arrows would still mirror each other, so this alone does not settle which way
    // each one points.
    EXPECT_EQ(mismatches, 0);
    // And the left arrow's point is on the left.
    EXPECT_GT(left[std::size_t(n / 2 * n + n / 6)], right[std::size_t(n / 2 * n + n / 6)]);
}

// The box starts inside out, so that the first quad replaces all four sides.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
// With no quads the box stays inside out and its x1 is -1e9, which passes any upper limit. Tests
// that check only such a limit need a count of the quads as well.
Bounds boundsOf(const std::vector<GlyphQuad>& qs) {
    Bounds b;
    for (const GlyphQuad& q : qs)
        b = {std::min(b.x0, q.x0), std::min(b.y0, q.y0), std::max(b.x1, q.x1), std::max(b.y1, q.y1)};
    return b;
}

TEST_F(AtlasTest, AlignsWithinTheRectangle) {
    TextLayout t;
    const Rect r{100, 200, 400, 60};
    struct Case {
        TextAlign align;
        const char* what;
    };
    for (Case c : {Case{TextAlign::Left, "left"}, Case{TextAlign::Center, "centre"}, Case{TextAlign::Right, "right"}}) {
        SCOPED_TRACE(c.what);
        t.layout(*atlas_, "Camión", 32, r, c.align);
        // Six quads from seven bytes: the ó takes two bytes but is one letter.
        ASSERT_EQ(t.quads().size(), 6u);
        Bounds b = boundsOf(t.quads());
        const float slack = 6;  // side bearings and the field's padding
        // For this rectangle the targets are 100, 300 and 500: the text's left edge, middle or
        // right edge is held against the one that fits the alignment.
        const float expected[] = {r.x, r.x + r.width / 2, r.x + r.width};
        const float measured[] = {b.x0, (b.x0 + b.x1) / 2, b.x1};
        // Indexing by the enum relies on Left, Center and Right having the values 0, 1 and 2, the
        // order of both arrays.
        int k = static_cast<int>(c.align);
        EXPECT_NEAR(measured[k], expected[k], slack);
        // The line sits in the middle of the rectangle's height.
        EXPECT_GT(b.y0, r.y - 8);
        EXPECT_LT(b.y1, r.y + r.height + 8);
        EXPECT_NEAR((b.y0 + b.y1) / 2, r.y + r.height / 2, 10);
    }
}

TEST_F(AtlasTest, WrapsWordsToTheWidthAndBreaksAtNewlines) {
    TextLayout t;
    const std::string text = "El camión entra marcha atrás en la zona";
    t.layout(*atlas_, text, 28, Rect{0, 0, 2000, 100}, TextAlign::Left);
    EXPECT_EQ(t.lineCount(), 1);
    // The right edge of the unwrapped line serves as its width, so the narrow rectangle below
    // suits whatever font was found.
    float oneLine = boundsOf(t.quads()).x1;

    t.layout(*atlas_, text, 28, Rect{0, 0, oneLine / 2.5f, 100}, TextAlign::Left);
    // At this width two lines could hold only 2 / 2.5, or 80%, of the text, so a third is needed.
    EXPECT_GE(t.lineCount(), 3);
    EXPECT_LE(boundsOf(t.quads()).x1, oneLine / 2.5f + 4);
    // Of the 34 bytes that are not spaces, ó and á account for one extra each, which leaves 32
    // quads. Spaces draw none.
    std::size_t letters = std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }) - 2;  // two 2-byte letters
    EXPECT_EQ(t.quads().size(), letters) << "wrapping loses no letters";

    // The rectangle is far wider than the text, so only the newline can cause the second line.
    t.layout(*atlas_, "Nivel\nsuperado", 28, Rect{0, 0, 2000, 100}, TextAlign::Left);
    EXPECT_EQ(t.lineCount(), 2);
    // A word wider than the rectangle stays whole on its own line.
    t.layout(*atlas_, "Supercalifragilístico", 28, Rect{0, 0, 40, 100}, TextAlign::Left);
    // Breaking before the word as well would leave an empty first line and make this 2.
    EXPECT_EQ(t.lineCount(), 1);
}

TEST_F(AtlasTest, ScalesWithTheFontSize) {
    TextLayout t;
    t.layout(*atlas_, "Hola", 20, Rect{0, 0, 1000, 100}, TextAlign::Left);
    Bounds small = boundsOf(t.quads());
    t.layout(*atlas_, "Hola", 40, Rect{0, 0, 1000, 100}, TextAlign::Left);
    Bounds big = boundsOf(t.quads());
    // Widths are compared rather than right edges, so an offset at the start of the line does not
    // count. The ratio may lie between 1.8 and 2.2.
    EXPECT_NEAR((big.x1 - big.x0) / (small.x1 - small.x0), 2.0f, 0.2f);
}

}  // namespace
