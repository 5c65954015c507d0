/*
 * Builds a whole WAV file in memory, a 44-byte header followed by the samples, then writes it to
 * disk in one go. The sizes in the header come from the sample count, so nothing has to be patched
 * afterwards.
 */
#include "wav.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace synth {
namespace {

// WAV is little-endian whatever the host is.
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
void put32(std::vector<char>& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}
void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool writeWav16(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error) {
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the data.
    // Three samples give 36 + 6 = 42 in a 50-byte file.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, std::uint32_t(sampleRate));
    put32(out, std::uint32_t(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : samples) {
        // Clamping comes before scaling because a larger value would not fit 16 bits; 1 becomes
        // 32767 and -1 becomes -32767.
        float c = s > 1 ? 1 : (s < -1 ? -1 : s);
        put16(out, std::uint16_t(std::int16_t(std::lround(c * 32767.0f))));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = path + ": cannot write (" + std::strerror(errno) + ")";
        return false;
    }
    f.write(out.data(), std::streamsize(out.size()));
    if (!f) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

}  // namespace synth
