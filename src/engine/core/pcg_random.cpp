/*
 * Turns a 64-bit state into repeatable 32-bit numbers; both range functions draw one number from
 * next, so the order of calls decides the results.
 */
#include "engine/core/pcg_random.h"

void PcgRandom::reseed(std::uint64_t seed) {
    state_ = 0;
    next();
    state_ += seed;
    next();
}

std::uint32_t PcgRandom::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift within 0 to 31, also when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

float PcgRandom::range(float min, float max) {
    // 24 random bits over 2^24 - 1 reach both bounds.
    double t = double(next() >> 8) / double((1u << 24) - 1);
    return float(min + (max - min) * t);
}

int PcgRandom::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the full int range would overflow an int. For range(3, 7) the
    // span is 4, and a draw of 10 gives 3 + 2 = 5.
    auto span = static_cast<std::uint64_t>(std::int64_t(maxExclusive) - min);
    return int(min + std::int64_t(next() % span));
}
