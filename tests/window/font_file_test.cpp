// Font files the game may be handed (the default one damaged, one named by RIGPARK_FONT, a device, a
// FIFO): each is read safely or refused with its reason, and the atlas falls back to a usable font.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/widgets_gl/font_file.h"
#include "engine/widgets_gl/sdf_atlas.h"
#include "support/temp_assets.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::uint32_t u32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
std::uint16_t u16(const Bytes& b, std::size_t at) { return std::uint16_t(b[at] << 8 | b[at + 1]); }
void put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = std::uint8_t(v >> 8);
    b[at + 1] = std::uint8_t(v);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xffff);
}

// Where a table starts, from the font's directory.
std::size_t table(const Bytes& b, const char* name) {
    for (std::size_t i = 0, n = u16(b, 4); i < n; ++i)
        if (std::memcmp(b.data() + 12 + 16 * i, name, 4) == 0) return u32(b, 12 + 16 * i + 8);
    ADD_FAILURE() << "no table " << name;
    return 0;
}

// DejaVu Sans uses long glyph locations; the first glyph with an outline of the given kind.
std::size_t glyphWith(const Bytes& b, bool composite) {
    const std::size_t loca = table(b, "loca"), glyf = table(b, "glyf");
    EXPECT_EQ(u16(b, table(b, "head") + 50), 1u);
    for (std::size_t g = 0; g < u16(b, table(b, "maxp") + 4); ++g) {
        const std::size_t at = glyf + u32(b, loca + 4 * g), end = glyf + u32(b, loca + 4 * g + 4);
        if (end - at < 10) continue;
        const auto contours = std::int16_t(u16(b, at));
        if (composite ? contours < 0 : contours > 1) return at;
    }
    ADD_FAILURE() << "no such glyph";
    return 0;
}

class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = SdfAtlas::findDefaultFont();
        if (path_.empty() || getenv("RIGPARK_FONT")) GTEST_SKIP() << "no DejaVu Sans on this machine";
        good_ = readAll(path_);
        ASSERT_GT(good_.size(), 100000u);
    }
    std::string check(const Bytes& b) {
        Bytes padded = b;
        padded.resize(b.size() + kFontGuardBytes, 0);
        FontFile f;
        std::string error;
        return checkFont(padded.data(), b.size(), f, error) ? "" : error;
    }
    std::string path_;
    Bytes good_;
};

TEST_F(FontFileTest, TheDefaultFontPassesWithItsKerning) {
    FontFile f;
    std::string error;
    ASSERT_TRUE(loadFontFile(path_, f, error)) << error;
    EXPECT_TRUE(f.gposUsable);
    EXPECT_GT(f.numGlyphs, 1000);
    EXPECT_EQ(f.bytes.size(), good_.size() + kFontGuardBytes);
}

TEST_F(FontFileTest, DamageTheReaderWouldFollowIsRefusedWithItsReason) {
    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* says;
    } cases[] = {
        {"cut short", [](Bytes& b) { b.resize(200000); }, "outside the file"},
        {"cut inside the header", [](Bytes& b) { b.resize(8); }, "too short"},
        {"a directory of too many tables", [](Bytes& b) { put16(b, 4, 0xffff); }, "directory"},
        {"a table offset past the end", [](Bytes& b) { put32(b, 12 + 8, 0x7fffffff); }, "outside the file"},
        {"a collection", [](Bytes& b) { std::memcpy(b.data(), "ttcf", 4); }, "collection"},
        {"CFF outlines", [](Bytes& b) { std::memcpy(b.data(), "OTTO", 4); }, "CFF"},
        {"an unknown location format", [](Bytes& b) { put16(b, table(b, "head") + 50, 7); }, "glyph locations"},
        {"no glyphs", [](Bytes& b) { put16(b, table(b, "maxp") + 4, 0); }, "no glyphs"},
        {"a zero line height", [](Bytes& b) { put16(b, table(b, "hhea") + 6, u16(b, table(b, "hhea") + 4)); }, "line height"},
        {"no long metrics", [](Bytes& b) { put16(b, table(b, "hhea") + 34, 0); }, "horizontal metrics"},
        {"a glyph placed past its table", [](Bytes& b) { put32(b, table(b, "loca") + 4 * 5, 0x7ffffff0); }, "outside its table"},
        {"contours out of order",
         [](Bytes& b) {
             const std::size_t g = glyphWith(b, false);
             put16(b, g + 12, u16(b, g + 10));
         },
         "broken outline"},
        {"a component that is the glyph itself",
         [](Bytes& b) {
             const std::size_t g = glyphWith(b, true);
             // Find this glyph's own index from its location.
             const std::size_t loca = table(b, "loca"), glyf = table(b, "glyf");
             std::size_t self = 0;
             while (glyf + u32(b, loca + 4 * self) != g) ++self;
             put16(b, g + 12, unsigned(self));
         },
         "built of itself"},
        {"a component with a signed-negative index",
         [](Bytes& b) { put16(b, glyphWith(b, true) + 12, 0x8001); },
         "broken outline"},
        {"a character map of an unread format",
         [](Bytes& b) {
             const std::size_t cmap = table(b, "cmap");
             for (std::size_t i = 0, n = u16(b, cmap + 2); i < n; ++i) put16(b, cmap + u32(b, cmap + 4 + 8 * i + 4), 2);
         },
         "format 2"},
        {"a character map that claims more than it holds",
         [](Bytes& b) {
             // The subtable the reader picks: the last Unicode one.
             const std::size_t cmap = table(b, "cmap");
             std::size_t sub = 0;
             for (std::size_t i = 0, n = u16(b, cmap + 2); i < n; ++i) {
                 const unsigned platform = u16(b, cmap + 4 + 8 * i), encoding = u16(b, cmap + 4 + 8 * i + 2);
                 if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                     sub = cmap + u32(b, cmap + 4 + 8 * i + 4);
             }
             ASSERT_NE(sub, 0u);
             if (u16(b, sub) == 4) put16(b, sub + 6, 0xfffe);
             else put32(b, sub + 12, 0x0fffffff);  // format 12's group count
         },
         "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good_;
        c.damage(b);
        const std::string error = check(b);
        EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error;
    }
}

// Bytes flipped anywhere: whatever passes the checks is drawn (under the sanitisers in ./rig test).
TEST_F(FontFileTest, FlippedBytesAreRefusedOrDrawnSafely) {
    TempAssets dir;
    int drawn = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Bytes b = good_;
        std::mt19937 rng(seed);
        const std::size_t glyf = table(b, "glyf");
        // A few bytes of the outlines and what precedes them: damage that often passes the checks.
        for (int i = 0; i < 3; ++i) {
            const std::size_t at = i ? glyf + rng() % (b.size() - glyf) : 12 + rng() % (glyf - 12);
            b[at] = std::uint8_t(rng());
        }
        const std::string file = dir.dir() + "/f" + std::to_string(seed) + ".ttf";
        writeAll(file, b);
        SdfAtlas atlas;
        std::string error;
        if (atlas.build(file, error)) ++drawn;
        else EXPECT_NE(error.find("is unusable"), std::string::npos) << error;
    }
    EXPECT_GT(drawn, 0) << "no damaged font reached the reader: the damage tests only the checks";
}

TEST_F(FontFileTest, OnlyARegularFileOfAUsableSizeIsRead) {
    TempAssets dir;
    const std::string fifo = dir.dir() + "/fifo.ttf", empty = dir.dir() + "/empty.ttf", huge = dir.dir() + "/huge.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeAll(empty, {});
    writeAll(huge, good_);
    ASSERT_EQ(truncate(huge.c_str(), off_t(kMaxFontBytes) + 1), 0);
    const struct {
        std::string path;
        const char* says;
    } cases[] = {{"/dev/zero", "not a regular file"}, {fifo, "not a regular file"}, {dir.dir(), "not a regular file"},
                 {empty, "empty"}, {huge, "larger than"}, {dir.dir() + "/none.ttf", "No such file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FontFile f;
        std::string error;
        EXPECT_FALSE(loadFontFile(c.path, f, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(f.bytes.empty());
    }
}

TEST_F(FontFileTest, TheAtlasFallsBackToAUsableFontAndSaysWhy) {
    TempAssets dir;
    Bytes damaged = good_;
    damaged.resize(200000);
    const std::string bad = dir.dir() + "/bad.ttf";
    writeAll(bad, damaged);
    SdfAtlas atlas;
    std::string note;
    ASSERT_TRUE(atlas.build(SdfAtlas::fontCandidates(bad), note)) << note;
    EXPECT_TRUE(atlas.hasFont());
    EXPECT_NE(note.find("the font " + bad + " is unusable: a table lies outside the file; using " + path_),
              std::string::npos)
        << note;

    SdfAtlas none;
    std::string error;
    EXPECT_FALSE(none.build(std::vector<std::string>{bad, "/dev/zero"}, error));
    EXPECT_FALSE(none.hasFont());
    EXPECT_NE(error.find("/dev/zero is unusable: it is not a regular file"), std::string::npos) << error;
    EXPECT_NE(none.icon("paint"), nullptr) << "the icons are drawn without a font";
}

}  // namespace
