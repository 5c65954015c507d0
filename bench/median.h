#pragma once
#include <algorithm>
#include <vector>

// The middle sample (the upper one of an even count); 0 for none, so a skipped run reports nothing odd.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
