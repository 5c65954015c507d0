/*
 * Checks quaternion building, products, inversion, blending and conversion to and from Euler
 * angles, all in degrees. The axes are +x right, +y up and +z forward, and a positive yaw turns
 * forward towards right. Most tests compare components within a tolerance. Where one rotation has
 * two valid quaternions, or one angle two nearby readings on either side of 360, helpers compare
 * modulo the sign or the full turn.
 */
#include "common/rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kH = 0.70710678f;  // sqrt(1/2)
constexpr float kS22 = 0.38268343f;  // sin 22.5
constexpr float kC22 = 0.92387953f;  // cos 22.5
constexpr float kS60 = 0.8660254f;   // sin 60
constexpr Vec3 kUp = Vec3::up();
constexpr Vec3 kRight = Vec3::right();
constexpr Vec3 kFwd = Vec3::forward();
constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kLeft{-1, 0, 0};
constexpr Vec3 kBack{0, 0, -1};

// Compares per component with an absolute tolerance, since many expected values are 0 and a
// relative comparison would reject tiny rounding residue there.
void expectVec(Vec3 actual, Vec3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

void expectQuat(Quat actual, Quat expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
    EXPECT_NEAR(actual.w, expected.w, tol);
}

// q and -q are the same rotation.
void expectSameRotation(Quat actual, Quat expected, float tol = 1e-5f) {
    // A negative dot product means the two have opposite signs, so flipping one makes the
    // components comparable. For {0, 0, 0, -1} against identity the dot is -1, and actual becomes
    // the identity.
    if (dot(actual, expected) < 0) actual = {-actual.x, -actual.y, -actual.z, -actual.w};
    expectQuat(actual, expected, tol);
}

// Requires a reading in [0, 360) and then measures the gap around the circle. For 359.9995 against
// 0 the plain difference is 359.9995, but the shorter way round is 0.0005, so it passes with a
// tolerance of 0.001.
void expectAngle(float actual, float expected, float tol) {
    EXPECT_GE(actual, 0.0f);
    EXPECT_LT(actual, 360.0f);
    float d = std::fmod(std::fabs(actual - expected), 360.0f);
    EXPECT_LE(std::fmin(d, 360.0f - d), tol) << "actual " << actual << " expected " << expected;
}

// Gives the other quaternion of the same rotation, which the nlerp test uses to force the longer
// arc.
Quat negated(Quat q) { return {-q.x, -q.y, -q.z, -q.w}; }

TEST(Rotation, AngleAxisBuildsAndRotates) {
    // The vector part is the unit axis times the sine of half the angle, and w is the cosine of
    // that half. For 120 degrees about (1, 1, 1), sin 60 / sqrt(3) = 0.5 per component, so the
    // axis has to be normalized first, as for {0, 3, 0}. An axis of zero length has no direction
    // and yields the identity.
    struct Case {
        float degrees;
        Vec3 axis;
        Quat quat;
        Vec3 in, out;
    } cases[] = {
        {90, kUp, {0, kH, 0, kH}, kFwd, kRight},
        {90, kUp, {0, kH, 0, kH}, kRight, kBack},
        {90, kUp, {0, kH, 0, kH}, {1, 2, 3}, {3, 2, -1}},
        {90, kRight, {kH, 0, 0, kH}, kFwd, kDown},
        {90, kRight, {kH, 0, 0, kH}, kUp, kFwd},
        {90, kRight, {kH, 0, 0, kH}, {1, 2, 3}, {1, -3, 2}},
        {90, kFwd, {0, 0, kH, kH}, kRight, kUp},
        {-90, kUp, {0, -kH, 0, kH}, kFwd, kLeft},
        {180, kUp, {0, 1, 0, 0}, kFwd, kBack},
        {45, kUp, {0, kS22, 0, kC22}, kFwd, {kH, 0, kH}},
        {120, {1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, kRight, kUp},
        {90, {0, 3, 0}, {0, kH, 0, kH}, kFwd, kRight},
        {360, kUp, {0, 0, 0, -1}, kFwd, kFwd},
        {0, kUp, Quat::identity(), {1, 2, 3}, {1, 2, 3}},
        {30, Vec3::zero(), Quat::identity(), {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " about (" << c.axis.x << "," << c.axis.y
                                        << "," << c.axis.z << ")");
        Quat q = angleAxis(c.degrees, c.axis);
        // The sign matters here: 360 degrees must give w = -1, because half the angle is 180, and
        // not the equivalent identity.
        expectQuat(q, c.quat);
        expectVec(q * c.in, c.out);
    }
}

TEST(Rotation, ProductAppliesRightOperandFirst) {
    // The first two rows swap the same operands. Only the cross-product term changes sign, so z
    // goes from -0.5 to 0.5, and forward ends up down in one and right in the other.
    struct Case {
        Quat a, b, product;
        Vec3 in, out;
    } cases[] = {
        // Pitch down sends forward to down, and the yaw after it leaves down alone.
        {angleAxis(90, kUp), angleAxis(90, kRight), {0.5f, 0.5f, -0.5f, 0.5f}, kFwd, kDown},
        {angleAxis(90, kRight), angleAxis(90, kUp), {0.5f, 0.5f, 0.5f, 0.5f}, kFwd, kRight},
        {angleAxis(90, kUp), angleAxis(90, kFwd), {0.5f, 0.5f, 0.5f, 0.5f}, kRight, kUp},
        {angleAxis(90, kFwd), angleAxis(90, kUp), {-0.5f, 0.5f, 0.5f, 0.5f}, kRight, kBack},
        {angleAxis(90, kUp), angleAxis(90, kUp), {0, 1, 0, 0}, kFwd, kBack},
        {Quat::identity(), angleAxis(90, kRight), {kH, 0, 0, kH}, kUp, kFwd},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        Quat ab = c.a * c.b;
        expectQuat(ab, c.product);
        expectVec(ab * c.in, c.out);
    }
}

TEST(Rotation, Inverse) {
    // The inverse is the conjugate divided by the squared length, so inputs need not be unit
    // length: {1, 1, 1, 1} has squared length 4 and gives components of 0.25. A zero quaternion
    // can't be divided and falls back to the identity.
    struct Case {
        Quat q, expected;
    } cases[] = {
        {Quat::identity(), Quat::identity()},
        {{0, kH, 0, kH}, {0, -kH, 0, kH}},
        {{0, 0, 0, 2}, {0, 0, 0, 0.5f}},
        {{1, 1, 1, 1}, {-0.25f, -0.25f, -0.25f, 0.25f}},
        {{0, 0, 0, 0}, Quat::identity()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        expectQuat(inverse(cases[i].q), cases[i].expected);
    }
}

TEST(Rotation, Dot) {
    // 5 + 12 + 21 + 32 = 70, so w takes part like the other components.
    struct Case {
        Quat a, b;
        float expected;
    } cases[] = {
        {{1, 2, 3, 4}, {5, 6, 7, 8}, 70},
        {Quat::identity(), Quat::identity(), 1},
        {{0, kH, 0, kH}, Quat::identity(), kH},
        {{1, 0, 0, 0}, {0, 1, 0, 0}, 0},
        {{0, 0, 0, 1}, {0, 0, 0, -1}, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(dot(cases[i].a, cases[i].b), cases[i].expected);
    }
}

TEST(Rotation, Normalized) {
    // {0, 0, 3, 4} has length 5 and becomes 0.6 and 0.8. The sign survives scaling, and zero
    // length gives the identity instead of NaN.
    struct Case {
        Quat q, expected;
    } cases[] = {
        {{0, 0, 3, 4}, {0, 0, 0.6f, 0.8f}},
        {{0, 0, 0, -2}, {0, 0, 0, -1}},
        {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {Quat::identity(), Quat::identity()},
        {{0, 0, 0, 0}, Quat::identity()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        expectQuat(normalized(cases[i].q), cases[i].expected);
    }
}

// Also covers forwardOf, upOf and rightOf, which read the rotated basis.
TEST(Rotation, FromEulerAppliesZThenXThenY) {
    // For {30, 90, 0}, the pitch first tips forward to (0, -0.5, 0.866), then the yaw carries its
    // z part over to x, giving (0.866, -0.5, 0).
    struct Case {
        Vec3 euler, forward, up, right;
    } cases[] = {
        {{0, 0, 0}, kFwd, kUp, kRight},
        {{0, 90, 0}, kRight, kUp, kBack},
        {{0, -90, 0}, kLeft, kUp, kFwd},
        {{90, 0, 0}, kDown, kFwd, kRight},
        {{0, 0, 90}, kFwd, kLeft, kUp},
        {{45, 0, 0}, {0, -kH, kH}, {0, kH, kH}, kRight},
        // Pitch before yaw: the other order would leave forward level.
        {{30, 90, 0}, {kS60, -0.5f, 0}, {0.5f, kS60, 0}, kBack},
        // Roll before yaw: the other order would leave up pointing left.
        {{0, 90, 90}, kRight, kFwd, kUp},
        // Roll before pitch: the other order would tip up to forward.
        {{90, 0, 90}, kDown, kLeft, kFwd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.euler.x << "," << c.euler.y << "," << c.euler.z << ")");
        Quat q = fromEuler(c.euler);
        // Both overloads must describe the same rotation.
        EXPECT_EQ(q, fromEuler(c.euler.x, c.euler.y, c.euler.z));
        expectVec(forwardOf(q), c.forward);
        expectVec(upOf(q), c.up);
        expectVec(rightOf(q), c.right);
    }
}

TEST(Rotation, ToEulerReadsBackInRange) {
    // Angles read back in [0, 360), so -45 becomes 315 and 765 becomes 45. At exactly vertical the
    // roll is reported as 0 and the heading absorbs it: {90, 30, 10} gives 30 - 10 = 20, and {270,
    // 350, 20} gives 370, which wraps to 10.
    struct Case {
        Vec3 in, expected;
        float tol = 1e-3f;      // degrees
        float quatTol = 1e-5f;  // rebuilt rotation against the original
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 2, 3}, {1, 2, 3}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-45, 135, 60}, {315, 135, 60}},
        {{80, 350, 170}, {80, 350, 170}},
        {{-80, 200, -100}, {280, 200, 260}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{60, -170, 179}, {60, 190, 179}},
        {{0, 765, 0}, {0, 45, 0}},
        {{0, 0, -30}, {0, 0, 330}},
        // Pitch past vertical reads as the equivalent pitch under 90, turned round and rolled over.
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        // Near vertical, float input leaves heading and roll only loosely separable.
        {{89.9f, 30, 10}, {89.9f, 30, 10}, 1e-2f, 1e-4f},
        // Straight down only fixes heading minus roll, straight up heading plus roll.
        {{90, 0, 0}, {90, 0, 0}},
        {{90, 30, 10}, {90, 20, 0}},
        {{-90, 30, 10}, {270, 40, 0}},
        {{270, 350, 20}, {270, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.in.x << "," << c.in.y << "," << c.in.z << ")");
        Quat q = fromEuler(c.in);
        Vec3 e = toEuler(q);
        expectAngle(e.x, c.expected.x, c.tol);
        expectAngle(e.y, c.expected.y, c.tol);
        expectAngle(e.z, c.expected.z, c.tol);
        // Rebuilding shows that differing angles still mean the same rotation. The sign may flip
        // on the way: a roll of -30 comes back as 330, whose half angle makes w negative.
        expectSameRotation(fromEuler(e), q, c.quatTol);
    }
}

TEST(Rotation, Heading) {
    // Heading is 0 along +z and 90 along +x, so looking towards {1, 0, -1} is 135. With pitch 90,
    // forward has no horizontal part, yet the yaw of 30 must still come out.
    struct Case {
        Quat q;
        float expected;
    } cases[] = {
        {Quat::identity(), 0},
        {angleAxis(45, kUp), 45},
        {angleAxis(90, kUp), 90},
        {angleAxis(180, kUp), 180},
        {angleAxis(-30, kUp), 330},
        {angleAxis(400, kUp), 40},
        {angleAxis(359.9f, kUp), 359.9f},
        {angleAxis(-1e-6f, kUp), 0},  // 360 - 1e-6 rounds to 360 in float
        {fromEuler(30, 120, 45), 120},
        {fromEuler(-60, 250, -20), 250},
        {fromEuler(90, 30, 0), 30},
        {{0, 2 * kH, 0, 2 * kH}, 90},  // not unit length
        {lookRotation({1, 0, -1}), 135},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        expectAngle(heading(cases[i].q), cases[i].expected, 1e-3f);
    }
}

TEST(Rotation, NlerpTakesShorterArcAndClamps) {
    const Quat id = Quat::identity();
    const Quat yaw90 = angleAxis(90, kUp);
    // The blend is a normalized weighted sum. Halfway from identity to a yaw of 90 the sum is (0,
    // 0.7071, 0, 1.7071) with length 1.8478, giving 0.3827 and 0.9239, a yaw of 45. When the
    // inputs have a negative dot product one must be negated first; otherwise headings 170 and
    // -170 would cancel in y and blend to the identity.
    struct Case {
        Quat a, b;
        float t;
        Quat expected;
    } cases[] = {
        {id, yaw90, 0, id},
        {id, yaw90, 1, yaw90},
        {id, yaw90, 0.5f, {0, kS22, 0, kC22}},
        {id, yaw90, -1, id},
        {id, yaw90, 2, yaw90},
        {id, negated(yaw90), 0.5f, {0, kS22, 0, kC22}},
        {yaw90, angleAxis(90, kRight), 0.5f, {0.40824829f, 0.40824829f, 0, 0.81649658f}},
        {angleAxis(-60, kUp), angleAxis(60, kUp), 0.5f, id},
        // Headings 170 and -170 meet at 180, not at 0.
        {angleAxis(170, kUp), angleAxis(-170, kUp), 0.5f, {0, 1, 0, 0}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        expectSameRotation(nlerp(c.a, c.b, c.t), c.expected);
    }
}

TEST(Rotation, LookRotation) {
    // Up is only a hint: its part at right angles to forward is what counts, so forward {0, -1, 1}
    // with kUp yields an up of (0, 0.7071, 0.7071). Neither input has to be unit length. The later
    // rows fix the results where the inputs leave the roll open or give no direction, including
    // the half turn to kBack, which goes about the up axis.
    struct Case {
        Vec3 forward, up;
        Vec3 expForward, expUp, expRight;
    } cases[] = {
        {kFwd, kUp, kFwd, kUp, kRight},
        {{0, 0, 5}, kUp, kFwd, kUp, kRight},
        {kRight, kUp, kRight, kUp, kBack},
        {{1, 0, 1}, kUp, {kH, 0, kH}, kUp, {kH, 0, -kH}},
        {{0, -1, 1}, kUp, {0, -kH, kH}, {0, kH, kH}, kRight},
        {kBack, kUp, kBack, kUp, kLeft},
        {kRight, {0, 1, 1}, kRight, {0, kH, kH}, {0, kH, -kH}},
        {kFwd, {0, 0.001f, 0}, kFwd, kUp, kRight},
        {kFwd, kRight, kFwd, kRight, kDown},
        // Forward along up: the shortest turn from +z.
        {kUp, kUp, kUp, kBack, kRight},
        {kDown, kUp, kDown, kFwd, kRight},
        {kBack, kFwd, kBack, kUp, kLeft},
        {kFwd, Vec3::zero(), kFwd, kUp, kRight},
        {Vec3::zero(), kUp, kFwd, kUp, kRight},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        Quat q = lookRotation(c.forward, c.up);
        // Unit length is required even for inputs such as {0, 0, 5} or zero vectors.
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
        expectVec(forwardOf(q), c.expForward);
        expectVec(upOf(q), c.expUp);
        expectVec(rightOf(q), c.expRight);
    }
}

}  // namespace
