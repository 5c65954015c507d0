#pragma once
// Sums of stored counters (coins) that stop at the ends of a 32-bit int instead of wrapping: a
// balance near the top plus a bonus must not turn into a debt.
#include <cstdint>
#include <limits>

inline int addSaturated(int a, int b) {
    const std::int64_t sum = std::int64_t(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(sum);
}
