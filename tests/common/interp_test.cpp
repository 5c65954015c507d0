/*
 * Checks clamping and linear interpolation of floats, vectors and colours against tables of inputs
 * and expected results. Each test loops over its own table, and SCOPED_TRACE attaches the current
 * row to a failure, since the assertion line is the same for every row. Each Lerp table includes a
 * t outside 0..1 and expects the nearer endpoint, so extrapolation counts as a failure.
 */
#include "common/interp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Interp, Clamp01) {
    struct Case {
        float t, expected;
    } cases[] = {{-1, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}, {-0.0f, 0}, {NAN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // NaN must come out as 0, so a clamp built from comparisons has to send the unordered case
        // to the lower bound. The sign of a zero result is not checked, because EXPECT_FLOAT_EQ
        // treats -0 and 0 as equal.
        EXPECT_FLOAT_EQ(clamp01(c.t), c.expected);
    }
}

TEST(Interp, LerpFloat) {
    // Descending ranges count too: 10 to 0 at 0.25 is 10 + (0 - 10) * 0.25 = 7.5.
    struct Case {
        float a, b, t, expected;
    } cases[] = {
        {0, 10, 0.5f, 5}, {0, 10, 0, 0},      {0, 10, 1, 10},  {0, 10, -1, 0},
        {0, 10, 2, 10},   {10, 0, 0.25f, 7.5f}, {-4, 4, 0.75f, 2}, {3, 3, 0.7f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.expected);
    }
}

TEST(Interp, InverseLerp) {
    // A descending range divides two negatives: (7.5 - 10) / (0 - 10) = 0.25. When both ends are
    // equal the answer is 0 whatever v is, which keeps a division by zero out of the result.
    struct Case {
        float a, b, v, expected;
    } cases[] = {
        {0, 10, 5, 0.5f}, {10, 0, 7.5f, 0.25f}, {-4, 4, 2, 0.75f}, {0, 10, -5, 0},
        {0, 10, 15, 1},   {2, 2, 2, 0},         {2, 2, 100, 0},    {0, 10, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " in " << c.a << ".." << c.b);
        EXPECT_FLOAT_EQ(InverseLerp(c.a, c.b, c.v), c.expected);
    }
}

TEST(Interp, LerpVec3) {
    struct Case {
        Vec3 a, b;
        float t;
        Vec3 expected;
    } cases[] = {
        {{0, 0, 0}, {2, 4, -6}, 0.5f, {1, 2, -3}},
        {{1, 1, 1}, {3, -1, 5}, 0.25f, {1.5f, 0.5f, 2}},
        {{0, 0, 0}, {2, 4, -6}, 1.5f, {2, 4, -6}},
        {{7, 8, 9}, {2, 4, -6}, -0.5f, {7, 8, 9}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Vec3 r = Lerp(cases[i].a, cases[i].b, cases[i].t);
        EXPECT_FLOAT_EQ(r.x, cases[i].expected.x);
        EXPECT_FLOAT_EQ(r.y, cases[i].expected.y);
        EXPECT_FLOAT_EQ(r.z, cases[i].expected.z);
    }
}

TEST(Interp, LerpColor) {
    // Alpha is blended like the other channels.
    struct Case {
        Color a, b;
        float t;
        Color expected;
    } cases[] = {
        {{0, 0, 0, 0}, {1, 0.5f, 0.2f, 1}, 0.5f, {0.5f, 0.25f, 0.1f, 0.5f}},
        {{1, 1, 1, 1}, {0, 0, 0, 0}, 0.25f, {0.75f, 0.75f, 0.75f, 0.75f}},
        {{0.2f, 0.4f, 0.6f, 1}, {1, 0, 0, 0}, 3, {1, 0, 0, 0}},
        {{0.2f, 0.4f, 0.6f, 1}, {1, 0, 0, 0}, -3, {0.2f, 0.4f, 0.6f, 1}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Color r = Lerp(cases[i].a, cases[i].b, cases[i].t);
        EXPECT_FLOAT_EQ(r.r, cases[i].expected.r);
        EXPECT_FLOAT_EQ(r.g, cases[i].expected.g);
        EXPECT_FLOAT_EQ(r.b, cases[i].expected.b);
        EXPECT_FLOAT_EQ(r.a, cases[i].expected.a);
    }
}

}  // namespace
