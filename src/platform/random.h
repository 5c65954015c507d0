#pragma once
// Random numbers, seeded by the engine so runs can be repeated.

class Random {
public:
    virtual ~Random() = default;
    // A real in [min, max], both bounds included.
    virtual float range(float min, float max) = 0;
    // An integer in [min, maxExclusive); returns min when the range is empty.
    virtual int range(int min, int maxExclusive) = 0;
};
