// The printf-based number texts the browser build uses must write what std::to_chars writes here,
// or the same script would answer differently in the page.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "common/float_text.h"

namespace {

std::string portable(float f) {
    char buf[32];
    return {buf, float_text_portable::shortestFloatText(buf, buf + sizeof buf, f)};
}

std::string standard(float f) {
    char buf[32];
    return {buf, std::to_chars(buf, buf + sizeof buf, f).ptr};
}

}  // namespace

TEST(FloatText, ShortestMatchesToCharsOnEdgesAndNotation) {
    const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.3f, 1.5f, 100.0f, 1000.0f, 100000.0f, 123456.0f,
                           1e7f, 1.25e-5f, 0.0001f, 0.001f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f,
                           16777216.0f, 16777217.0f, 9.81f, -273.15f, 0.02f, 1.0f / 3.0f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float f : cases) EXPECT_EQ(portable(f), standard(f)) << "for " << standard(f);
}

TEST(FloatText, ShortestMatchesToCharsOverRandomBitPatterns) {
    std::mt19937 rng(7);
    int checked = 0;
    while (checked < 20000) {
        const std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isnan(f)) continue;
        ASSERT_EQ(portable(f), standard(f)) << "bits " << bits;
        ++checked;
    }
}

TEST(FloatText, WholeNumbersMatchToChars) {
    for (double d : {0.0, 1.0, -7.0, 59.0, 1e15, 4503599627370497.0, 1e300, -1e308}) {
        char a[320], b[320];
        std::string p(a, float_text_portable::wholeNumberText(a, a + sizeof a, d));
        std::string s(b, std::to_chars(b, b + sizeof b, std::fabs(d), std::chars_format::fixed, 0).ptr);
        EXPECT_EQ(p, s);
    }
}
