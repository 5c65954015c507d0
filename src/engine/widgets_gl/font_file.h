#pragma once
// A TrueType file made safe for stb_truetype, which follows every offset and count it finds without
// checking it against the file: a broken or hostile font (a damaged download, /dev/zero, a FIFO) would
// crash or hang the game at start.
//
// Only a regular file up to kMaxFontBytes is read. Every offset and count that could send the reader
// arbitrarily far is checked against the bytes (the table directory, the character map, glyph
// locations, every glyph's outline and its components, metrics); what is left are 16-bit offsets and
// counts, which can overshoot a checked structure by well under kFontGuardBytes, and the file is
// followed by that many zero bytes. Pair kerning from GPOS is used only when its class tables fit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t kMaxFontBytes = std::size_t(32) << 20;
inline constexpr std::size_t kFontGuardBytes = std::size_t(1) << 20;
// Real glyphs have a few hundred outline points; a glyph far beyond would make its distance field cost
// minutes.
inline constexpr std::uint32_t kMaxGlyphVertices = 4096;

struct FontFile {
    std::vector<unsigned char> bytes;  // the file, then kFontGuardBytes zeros
    bool gposUsable = false;
    int numGlyphs = 0;
    // Per glyph, how many outline vertices the reader will make of it (its components included).
    std::vector<std::uint32_t> vertices;
};

// False, with the reason, when the file is not a regular file of a usable size or fails the checks.
bool loadFontFile(const std::string& path, FontFile& out, std::string& error);
// The checks on bytes already in memory: `size` bytes of font followed by the guard.
bool checkFont(const unsigned char* data, std::size_t size, FontFile& out, std::string& error);
