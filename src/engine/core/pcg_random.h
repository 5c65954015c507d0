#pragma once
// A small seeded generator (PCG32), so runs with the same seed repeat exactly.
#include <cstdint>

#include "platform/random.h"

class PcgRandom final : public Random {
public:
    explicit PcgRandom(std::uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint32_t next();
    float range(float min, float max) override;
    int range(int min, int maxExclusive) override;

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 1442695040888963407ULL;
};
