#pragma once
// Values the game's and the simulator's command lines share, read once so that both accept the
// same text and word a bad one the same way.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

// `--dt`: seconds above 0 and at most 1; a longer step would tunnel through the physics.
inline bool readFrameStep(const std::string& v, double& dt, std::string& error) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end || !(d > 0) || d > 1) {
        error = "--dt needs seconds above 0 and at most 1, not \"" + v + "\"";
        return false;
    }
    dt = d;
    return true;
}

// `--seed`: digits only, no sign that would wrap round to a huge seed.
inline bool readSeed(const std::string& v, std::uint64_t& seed, std::string& error) {
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size()) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return false;
    }
    seed = n;
    return true;
}
