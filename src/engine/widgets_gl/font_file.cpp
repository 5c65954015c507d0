#include "engine/widgets_gl/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <map>

namespace {

// Big-endian reads inside [0, size); callers check ranges first with has().
struct Bytes {
    const unsigned char* d;
    std::size_t n;
    bool has(std::uint64_t at, std::uint64_t len) const { return at <= n && len <= n - at; }
    std::uint16_t u16(std::size_t at) const { return std::uint16_t(d[at] << 8 | d[at + 1]); }
    std::int16_t s16(std::size_t at) const { return std::int16_t(u16(at)); }
    std::uint32_t u32(std::size_t at) const { return std::uint32_t(u16(at)) << 16 | u16(at + 2); }
};

struct Table {
    std::size_t at = 0, length = 0;
    bool found = false;
    std::size_t end() const { return at + length; }
};

constexpr std::uint32_t tag(const char (&t)[5]) {
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
           std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint8_t(t[3]);
}

bool fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

// The character map subtable the reader picks (the last Unicode one, as it does), checked for the
// reads each format makes.
bool checkCmap(const Bytes& b, const Table& cmap, std::string& error) {
    if (cmap.length < 4) return fail(error, "its character map is cut short");
    const std::size_t records = b.u16(cmap.at + 2);
    if (!b.has(cmap.at + 4, 8 * records) || cmap.at + 4 + 8 * records > cmap.end())
        return fail(error, "its character map lists more subtables than it holds");
    std::uint64_t sub = 0;
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t r = cmap.at + 4 + 8 * i;
        const std::uint16_t platform = b.u16(r), encoding = b.u16(r + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) sub = cmap.at + std::uint64_t(b.u32(r + 4));
    }
    if (sub == 0) return fail(error, "it maps no Unicode characters");
    const std::uint64_t room = sub < cmap.end() ? cmap.end() - sub : 0;
    if (room < 8) return fail(error, "its character map points outside itself");
    const std::uint16_t format = b.u16(sub);
    switch (format) {
        case 0:
            if (room < 262) return fail(error, "its character map (format 0) is cut short");
            return true;
        case 6: {
            if (room < 10 || room < 10 + 2 * std::uint64_t(b.u16(sub + 8)))
                return fail(error, "its character map (format 6) is cut short");
            return true;
        }
        case 4: {
            const std::uint64_t length = b.u16(sub + 2);
            const std::uint32_t segments = b.u16(sub + 6) / 2u;
            if (length > room || segments == 0 || 16 + 8 * std::uint64_t(segments) > length)
                return fail(error, "its character map (format 4) is cut short");
            // The binary search trusts these three; wrong ones make it read outside the segments.
            std::uint32_t range = 1, selector = 0;
            while (range * 2 <= segments) range *= 2, ++selector;
            if (b.u16(sub + 8) != 2 * range || b.u16(sub + 10) != selector || b.u16(sub + 12) != 2 * (segments - range))
                return fail(error, "its character map (format 4) has a wrong search header");
            const std::uint64_t ends = sub + 14, starts = ends + 2 * segments + 2, offsets = starts + 4 * segments;
            for (std::uint32_t s = 0; s < segments; ++s) {
                const std::uint16_t last = b.u16(ends + 2 * s), first = b.u16(starts + 2 * s);
                const std::uint16_t offset = b.u16(offsets + 2 * s);
                if (offset == 0 || first > last) continue;
                const std::uint64_t highest = offsets + 2 * s + offset + 2 * std::uint64_t(last - first);
                if (highest + 2 > sub + length) return fail(error, "its character map (format 4) points outside itself");
            }
            return true;
        }
        case 12:
        case 13: {
            if (room < 16 || 16 + 12 * std::uint64_t(b.u32(sub + 12)) > room)
                return fail(error, "its character map (format " + std::to_string(format) + ") is cut short");
            return true;
        }
        default:
            return fail(error, "its character map has format " + std::to_string(format) + ", which is not read");
    }
}

struct Glyphs {
    const Bytes& b;
    const Table& glyf;
    std::size_t loca;
    bool longOffsets;
    int count;
    std::vector<std::vector<std::uint16_t>> components;
    std::vector<std::uint32_t> own;  // vertices of the glyph's own outline

    std::uint64_t offset(int g) const {
        return longOffsets ? b.u32(loca + 4 * std::size_t(g)) : 2 * std::uint64_t(b.u16(loca + 2 * std::size_t(g)));
    }

    bool check(std::string& error) {
        components.assign(std::size_t(count), {});
        own.assign(std::size_t(count), 0);
        for (int g = 0; g < count; ++g) {
            const std::uint64_t from = offset(g), to = offset(g + 1);
            if (from > glyf.length || to > glyf.length) return fail(error, "glyph " + std::to_string(g) + " lies outside its table");
            if (from >= to) continue;  // no outline: the reader skips it too
            if (!checkOne(g, glyf.at + from, glyf.at + to))
                return fail(error, "glyph " + std::to_string(g) + " has a broken outline");
        }
        return true;
    }

    bool checkOne(int g, std::uint64_t at, std::uint64_t end) {
        if (end - at < 10) return false;
        const int contours = b.s16(at);
        if (contours > 0) {
            std::uint64_t p = at + 10;
            if (p + 2 * std::uint64_t(contours) + 2 > end) return false;
            int previous = -1;
            for (int c = 0; c < contours; ++c) {
                const int last = b.u16(p + 2 * c);
                // Out of order, the reader starts more contours than it made room for.
                if (last <= previous) return false;
                previous = last;
            }
            const std::uint64_t points = std::uint64_t(previous) + 1;
            p += 2 * std::uint64_t(contours);
            p += 2 + b.u16(p);
            std::uint64_t xBytes = 0, yBytes = 0;
            for (std::uint64_t i = 0; i < points;) {
                if (p >= end) return false;
                const std::uint8_t flag = b.d[p++];
                std::uint64_t times = 1;
                if (flag & 8) {
                    if (p >= end) return false;
                    times += b.d[p++];
                }
                times = std::min(times, points - i);
                xBytes += times * ((flag & 2) ? 1 : (flag & 16) ? 0 : 2);
                yBytes += times * ((flag & 4) ? 1 : (flag & 32) ? 0 : 2);
                i += times;
            }
            if (p + xBytes + yBytes > end) return false;
            own[std::size_t(g)] = std::uint32_t(points + 2 * std::uint64_t(contours));
            return true;
        }
        if (contours == 0) return true;
        std::uint64_t p = at + 10;
        for (bool more = true; more;) {
            if (p + 4 > end) return false;
            const std::uint16_t flags = b.u16(p), part = b.u16(p + 2);
            // The reader places a component only by its x/y offsets (point matching is not read).
            // The reader takes the index as signed: one past 32767 would index before the table.
            if (!(flags & 2) || part >= count || part > 32767) return false;
            p += 4 + ((flags & 1) ? 4 : 2);
            p += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (p > end) return false;
            components[std::size_t(g)].push_back(part);
            more = flags & 0x20;
        }
        return true;
    }

    // Components are outlines the reader fetches recursively: no cycle, a bounded nesting and a bounded
    // total, so it neither recurses without end nor blows one glyph up into millions of points.
    static constexpr int kMaxNesting = 8;

    bool total(std::vector<std::uint32_t>& out, std::string& error) {
        out.assign(std::size_t(count), 0);
        height_.assign(std::size_t(count), 0);
        std::vector<std::uint8_t> state(std::size_t(count), 0);  // 0 new, 1 on the path, 2 done
        for (int g = 0; g < count; ++g)
            if (!visit(g, 0, state, out)) return fail(error, "glyph " + std::to_string(g) + " is built of itself or of too much");
        return true;
    }

    bool visit(int g, int depth, std::vector<std::uint8_t>& state, std::vector<std::uint32_t>& out) {
        const std::size_t i = std::size_t(g);
        if (state[i] == 2) return true;
        if (state[i] == 1 || depth > kMaxNesting) return false;  // a cycle, or nested too deep from above
        state[i] = 1;
        std::uint64_t sum = own[i];
        int height = 0;
        for (std::uint16_t part : components[i]) {
            if (!visit(part, depth + 1, state, out)) return false;
            sum += out[part];
            height = std::max(height, height_[part] + 1);
            if (sum > kMaxGlyphVertices || height > kMaxNesting) return false;
        }
        out[i] = std::uint32_t(sum);
        height_[i] = height;
        state[i] = 2;
        return true;
    }

    std::vector<int> height_;
};

// Pair kerning in GPOS: its class-pair arrays are indexed by 16-bit products, the one read the guard
// cannot absorb. Any other inconsistency also leaves GPOS out; kerning then comes from 'kern' alone.
bool gposFits(const Bytes& b, const Table& gpos) {
    const auto inside = [&](std::uint64_t at, std::uint64_t len) { return at >= gpos.at && at + len <= gpos.end(); };
    if (!inside(gpos.at, 10)) return false;
    const std::uint64_t list = gpos.at + b.u16(gpos.at + 8);
    if (!inside(list, 2)) return false;
    const std::uint16_t lookups = b.u16(list);
    if (!inside(list + 2, 2 * std::uint64_t(lookups))) return false;
    for (std::uint16_t l = 0; l < lookups; ++l) {
        const std::uint64_t lookup = list + b.u16(list + 2 + 2 * l);
        if (!inside(lookup, 6)) return false;
        const std::uint16_t subtables = b.u16(lookup + 4);
        if (!inside(lookup + 6, 2 * std::uint64_t(subtables))) return false;
        if (b.u16(lookup) != 2) continue;
        for (std::uint16_t s = 0; s < subtables; ++s) {
            const std::uint64_t table = lookup + b.u16(lookup + 6 + 2 * s);
            if (!inside(table, 16)) return false;
            if (b.u16(table) == 2 && b.u16(table + 4) == 4 && b.u16(table + 6) == 0) {
                const std::uint64_t classes = std::uint64_t(b.u16(table + 12)) * b.u16(table + 14);
                if (!inside(table + 16, 2 * classes)) return false;
            }
        }
    }
    return true;
}

}  // namespace

bool checkFont(const unsigned char* data, std::size_t size, FontFile& out, std::string& error) {
    const Bytes b{data, size};
    if (!b.has(0, 12)) return fail(error, "it is too short to be a font");
    const std::uint32_t kind = b.u32(0);
    if (kind == tag("ttcf")) return fail(error, "it is a font collection, which is not read");
    if (kind == tag("OTTO")) return fail(error, "its outlines are CFF, which are not read");
    if (kind != 0x00010000u && kind != tag("true")) return fail(error, "it is not a TrueType font");
    const std::size_t tables = b.u16(4);
    if (!b.has(12, 16 * tables)) return fail(error, "its table directory is cut short");
    std::map<std::uint32_t, Table> found;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t r = 12 + 16 * i;
        Table t{b.u32(r + 8), b.u32(r + 12), true};
        if (!b.has(t.at, t.length)) return fail(error, "a table lies outside the file");
        found.emplace(b.u32(r), t);  // the reader takes the first of a name
    }
    const auto need = [&](const char (&name)[5], std::size_t least, Table& t) {
        auto it = found.find(tag(name));
        if (it == found.end()) return fail(error, std::string("it has no '") + name + "' table");
        if (it->second.length < least) return fail(error, std::string("its '") + name + "' table is cut short");
        t = it->second;
        return true;
    };
    Table cmap, head, hhea, hmtx, loca, glyf, maxp;
    if (!need("cmap", 4, cmap) || !need("head", 54, head) || !need("hhea", 36, hhea) || !need("hmtx", 0, hmtx) ||
        !need("loca", 0, loca) || !need("glyf", 0, glyf) || !need("maxp", 6, maxp))
        return false;
    const std::uint16_t locaFormat = b.u16(head.at + 50);
    if (locaFormat > 1) return fail(error, "its glyph locations have an unknown format");
    const int glyphs = b.u16(maxp.at + 4);
    if (glyphs == 0) return fail(error, "it has no glyphs");
    const int ascent = b.s16(hhea.at + 4), descent = b.s16(hhea.at + 6);
    // The reader scales by this height; a tiny one would make every glyph thousands of pixels wide.
    if (ascent - descent < 16) return fail(error, "its line height is implausible");
    const int longMetrics = b.u16(hhea.at + 34);
    if (longMetrics < 1 || longMetrics > glyphs) return fail(error, "its horizontal metrics do not match its glyphs");
    if (hmtx.length < 4 * std::size_t(longMetrics) + 2 * std::size_t(glyphs - longMetrics))
        return fail(error, "its horizontal metrics are cut short");
    if (loca.length < (std::size_t(glyphs) + 1) * (locaFormat ? 4 : 2)) return fail(error, "its glyph locations are cut short");
    if (!checkCmap(b, cmap, error)) return false;

    Glyphs g{b, glyf, loca.at, locaFormat == 1, glyphs, {}, {}};
    if (!g.check(error) || !g.total(out.vertices, error)) return false;
    auto gpos = found.find(tag("GPOS"));
    out.gposUsable = gpos != found.end() && gposFits(b, gpos->second);
    out.numGlyphs = glyphs;
    return true;
}

bool loadFontFile(const std::string& path, FontFile& out, std::string& error) {
    out = {};
    // Opened without blocking, so a FIFO cannot hang the start; it is then refused as no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(error, std::strerror(errno));
    struct stat st {};
    std::string why;
    if (fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) why = "it is not a regular file";
    else if (st.st_size <= 0) why = "it is empty";
    else if (std::uint64_t(st.st_size) > kMaxFontBytes) why = "it is larger than " + std::to_string(kMaxFontBytes >> 20) + " MB";
    std::size_t size = 0;
    if (why.empty()) {
        size = std::size_t(st.st_size);
        out.bytes.assign(size + kFontGuardBytes, 0);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, out.bytes.data() + got, size - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
        }
        if (got != size) why = "it could not be read whole";
    }
    ::close(fd);
    if (!why.empty()) {
        out.bytes.clear();
        return fail(error, why);
    }
    if (!checkFont(out.bytes.data(), size, out, error)) {
        out.bytes.clear();
        return false;
    }
    return true;
}
