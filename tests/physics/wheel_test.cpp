// Behaviour of the wheel layer on the test truck: parking, driving, braking, turning, wheelspin.
// Bounds are generous on purpose: they catch wrong physics, not tuning drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/vehicle_rigs.h"

using namespace rigs;

namespace {

// About 13.9 m/s.
constexpr float kFiftyKmh = 50.0f / 3.6f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Test names from the table rows.
const auto byName = [](const auto& row) { return std::string(row.param.name); };

// The ground rises towards +z and a positive pitch lowers the nose, hence the minus sign. Ten
// percent gives about -5.7 degrees.
float slopePitch(float percent) { return -std::atan(percent / 100.0f) * kRadToDeg; }

// Least-squares circle through planar samples: x² + z² + D·x + E·z + F = 0.
float fitRadius(const std::vector<Vec3>& pts) {
    // The three normal equations with their right-hand side in the fourth column. Doubles are used
    // because sums of squared coordinates would lose too much in floats.
    double m[3][4] = {};
    for (const Vec3& p : pts) {
        double row[3] = {p.x, p.z, 1.0};
        double rhs = -(double(p.x) * p.x + double(p.z) * p.z);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
            m[i][3] += row[i] * rhs;
        }
    }
    // Gauss-Jordan elimination. The largest remaining entry is swapped into the pivot place, and
    // the column is then cleared in all other rows, so each unknown ends up as one division. The
    // samples must include three points that are not in line, or a pivot becomes zero.
    for (int c = 0; c < 3; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[pivot][k]);
        for (int r = 0; r < 3; ++r) {
            if (r == c) continue;
            double f = m[r][c] / m[c][c];
            for (int k = 0; k < 4; ++k) m[r][k] -= f * m[c][k];
        }
    }
    double d = m[0][3] / m[0][0], e = m[1][3] / m[1][1], f = m[2][3] / m[2][2];
    // The centre is (-D/2, -E/2). A circle of radius 5 about (3, 0) has D = -6, E = 0 and F = -16,
    // and 9 + 0 + 16 = 25 gives back 5.
    return static_cast<float>(std::sqrt(d * d / 4 + e * e / 4 - f));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct CurvePoint {
    float slip;
    float expected;
};

TEST(FrictionCurve, RisesToExtremumThenSettlesOnAsymptote) {
    // Peaks at 1.0 for slip 0.4, then falls to 0.5 at slip 0.8 and stays there, with a stiffness
    // of 1.
    FrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    // Half way up the rise the value is already 0.75, while half way down the fall it is the plain
    // midpoint. Negative slips give the same positive values, so the curve works on the size of
    // the slip and the caller supplies the direction.
    const CurvePoint table[] = {
        {0.0f, 0.0f}, {0.2f, 0.75f}, {0.4f, 1.0f}, {-0.4f, 1.0f}, {0.6f, 0.75f}, {0.8f, 0.5f}, {3.0f, 0.5f}, {-3.0f, 0.5f},
    };
    for (const CurvePoint& p : table) EXPECT_NEAR(c.evaluate(p.slip), p.expected, 1e-4f) << "slip " << p.slip;
    for (int i = 0; i < 40; ++i) {
        const float s = 0.01f * static_cast<float>(i);
        EXPECT_LE(c.evaluate(s), c.evaluate(s + 0.01f)) << "rising at " << s;
    }
    FrictionCurve stiff = c;
    // Stiffness scales the value and leaves the slip positions alone: the peak of 1.0 becomes 2.0
    // at the same 0.4.
    stiff.stiffness = 2;
    EXPECT_NEAR(stiff.evaluate(0.4f), 2.0f, 1e-4f);
}

// The tyre's implicit slip is the first sign change of s - target + gain · curve(s / d): found here
// by a fine scan, against the solver's closed forms and bisection, over gains from a light car to a
// loaded truck wheel and slips on every part of the curve.
TEST(FrictionCurve, ImplicitSlipIsTheFirstRootOfTheSubstepBalance) {
    const FrictionCurve curves[] = {{0.4f, 1.0f, 0.8f, 0.5f, 1.0f}, {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}, {0.1f, 1.2f, 0.15f, 0.3f, 0.8f}};
    int onFallingPart = 0;
    for (const FrictionCurve& c : curves)
        for (float gain : {0.0f, 0.05f, 0.5f, 2.25f, 6.0f})
            for (float d : {0.5f, 2.0f, 14.0f})
                for (float target : {0.0f, 0.01f, 0.15f, 0.5f, 1.0f, 3.0f, 9.0f}) {
                    // Starts at -target for s = 0 and is gain · curve, so not negative, at s =
                    // target. A root therefore lies between the two, and on the curve's falling
                    // part there can be more than one.
                    auto g = [&](float s) { return s - target + gain * c.evaluate(s / d); };
                    // Stands if rounding keeps the scan from seeing a sign change at its very last
                    // sample.
                    float reference = target;
                    const int n = 20000;
                    for (int i = 1; i <= n; ++i) {
                        // Scanning upwards from zero is what makes this the first root. A target
                        // of 0 is settled on the first pass, with s = 0 and g = 0.
                        const float s = target * static_cast<float>(i) / n;
                        if (g(s) >= 0) {
                            reference = s;
                            break;
                        }
                    }
                    const float got = c.implicitSlip(target, gain, d);
                    // The scan can overshoot the root by one step, target / 20000 = 5e-5 · target,
                    // which the second term of the tolerance covers.
                    EXPECT_NEAR(got, reference, 1e-4f + 6e-5f * target)
                        << "target " << target << " gain " << gain << " d " << d << " extremum " << c.extremumSlip;
                    // Checks the balance itself as well: the answer may not stop noticeably short
                    // of the sign change.
                    EXPECT_GE(g(got), -1e-3f * (1 + target));
                    const float t = got / d;
                    // Counts answers strictly between peak and asymptote, where several roots are
                    // possible, so the test fails if the table stops reaching that hard region.
                    onFallingPart += (t > c.extremumSlip && t < c.asymptoteSlip) ? 1 : 0;
                }
    EXPECT_GT(onFallingPart, 0) << "the table reaches the curve's falling part";
}

// ---------------------------------------------------------------------------------------------

struct RestCase {
    const char* name;
    float slopePercent;
    float brakePerWheel;
    bool canSleep;
    bool expectRolling;
};

class TruckAtRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(TruckAtRest, StaysPutOrRollsAsItShould) {
    const RestCase& c = GetParam();
    PhysicsWorld world;
    makeGround(world, 400, 40, c.slopePercent);
    TruckNumbers n;
    n.canSleep = c.canSleep;
    // Pitched to match the slope and set down from 0.05 above it, so all wheels meet the ground at
    // about the same time.
    Vehicle truck = makeTruck(world, {0, 0.05f, 0}, yawPitch(0, slopePitch(c.slopePercent)), n);
    truck.brake(c.brakePerWheel);
    // The drop and the springs' settling happen before the start position is taken, so they do not
    // count as movement.
    run(world, 2.0f);

    const Vec3 start = truck.body->position();
    float lateSpeed = 0;
    for (int i = 0; i < 500; ++i) {
        world.step();
        // Leaves out the first 50 steps and keeps the highest speed of the remaining 450, so one
        // late twitch is enough to fail.
        if (i >= 50) lateSpeed = std::max(lateSpeed, truck.body->velocity().length());
    }
    const float moved = (truck.body->position() - start).length();
    if (c.expectRolling) {
        EXPECT_GT(moved, 0.5f);
        // A truck that rolls away is checked for distance alone.
        return;
    }
    EXPECT_LT(moved, 0.01f);
    EXPECT_LT(lateSpeed, 0.01f);
    float load = 0;
    for (Wheel* w : truck.wheels) {
        GroundHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        load += hit.force;
    }
    // The wheels carry the part of the weight that presses into the slope, so it is scaled by the
    // cosine of the slope angle, about 0.995 at 10 percent.
    const float weight = n.mass * kGravity * std::cos(std::atan(c.slopePercent / 100.0f));
    EXPECT_NEAR(load, weight, 0.1f * weight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TruckAtRest,
    ::testing::Values(RestCase{"FlatNoTorque", 0, 0, false, false}, RestCase{"FlatNoTorqueMaySleep", 0, 0, true, false},
                      RestCase{"SlopeBraked", 10, 4000, false, false},
                      RestCase{"SlopeUnbrakedRollsAway", 10, 0, false, true}),
    byName);

// ---------------------------------------------------------------------------------------------

struct DriveCase {
    const char* name;
    float totalWheelTorque;
    float minSeconds, maxSeconds;
};

class TruckDrive : public ::testing::TestWithParam<DriveCase> {};

TEST_P(TruckDrive, ReachesFiftyInAPlausibleTime) {
    const DriveCase& c = GetParam();
    PhysicsWorld world;
    makeGround(world, 1200, 60);
    // Starts near one end of a ground that spans ±600, leaving 1150 m to drive along +z.
    Vehicle truck = makeTruck(world, {0, 0.05f, -550});
    run(world, 1.0f);
    truck.drive(c.totalWheelTorque);
    float t = 0;
    // The limit of 90 s lies above the longest time a case allows, so a truck that never gets
    // there fails the check below and does not hang the test.
    while (truck.forwardSpeed() < kFiftyKmh && t < 90) {
        world.step();
        t += kGameStep;
    }
    EXPECT_GE(t, c.minSeconds);
    EXPECT_LE(t, c.maxSeconds);
    EXPECT_LT(std::fabs(truck.body->position().x), 1.0f) << "a straight run should stay straight";
}

// 11 t at 0.45 m: 3000 N·m at the wheels gives about 0.5 m/s² and 15000 N·m about 2.9 m/s².
INSTANTIATE_TEST_SUITE_P(Cases, TruckDrive,
                         ::testing::Values(DriveCase{"Total3000AtWheels", 3000, 10, 60},
                                           DriveCase{"Engine3000TimesFirstGear5", 15000, 2, 15}),
                         byName);

// ---------------------------------------------------------------------------------------------

struct BrakeCase {
    const char* name;
    float brakePerWheel;
    float minMetres, maxMetres;
    // Selects which of the two observations made while braking is required.
    bool wheelsLock;
};

class TruckBrake : public ::testing::TestWithParam<BrakeCase> {};

TEST_P(TruckBrake, StopsWithinDistance) {
    const BrakeCase& c = GetParam();
    PhysicsWorld world;
    makeGround(world, 600, 30);
    Vehicle truck = makeTruck(world, {0, 0.05f, -200});
    run(world, 1.0f);
    // Sets the speed of the body alone. The wheels are still turning slowly and would look locked
    // if the brakes came on now.
    truck.body->setVelocity({0, 0, kFiftyKmh});
    run(world, 0.3f);  // let the wheels spin up to road speed
    const Vec3 start = truck.body->position();
    truck.brake(c.brakePerWheel);
    bool sawLockedSlide = false, sawRollingWhileBraking = false;
    // The step limit ends the loop for a truck that does not stop, and the distance check then has
    // to catch it.
    for (int i = 0; i < 3000 && truck.body->velocity().length() > 0.02f; ++i) {
        world.step();
        // Wheels are judged above 3 m/s only, since near standstill they stop turning even without
        // locking.
        if (truck.forwardSpeed() > 3) {
            // Compares with exactly 0, so this counts wheels that are fully stopped and not merely
            // slow.
            bool allLocked = std::all_of(truck.wheels.begin(), truck.wheels.end(),
                                         [](Wheel* w) { return w->angularVelocity() == 0; });
            bool allRolling = std::all_of(truck.wheels.begin(), truck.wheels.end(),
                                          [](Wheel* w) { return w->angularVelocity() > 1; });
            sawLockedSlide = sawLockedSlide || allLocked;
            sawRollingWhileBraking = sawRollingWhileBraking || allRolling;
        }
    }
    // Measured in the plane, so the nose dipping under braking adds nothing. At 4000 N·m the six
    // wheels give about 53 kN, or 4.8 m/s² on 11 t, which stops the truck from 13.9 m/s in roughly
    // 20 m.
    const float distance = planar(truck.body->position(), start);
    EXPECT_GE(distance, c.minMetres);
    EXPECT_LE(distance, c.maxMetres);
    if (c.wheelsLock)
        EXPECT_TRUE(sawLockedSlide);
    else
        EXPECT_TRUE(sawRollingWhileBraking);
    const Vec3 stopped = truck.body->position();
    run(world, 2.0f);
    EXPECT_LT((truck.body->position() - stopped).length(), 0.01f) << "a braked truck stays stopped";
}

// Unlocked braking force is brake torque / radius per wheel: 6 × 2.2 kN on 11 t at 1000 N·m.
INSTANTIATE_TEST_SUITE_P(Cases, TruckBrake,
                         ::testing::Values(BrakeCase{"Service1000", 1000, 10, 80, false},
                                           BrakeCase{"Firm4000", 4000, 10, 40, false},
                                           BrakeCase{"Locking20000", 20000, 10, 60, true}),
                         byName);

// ---------------------------------------------------------------------------------------------

struct TurnCase {
    const char* name;
    float steerDegrees;
};

class TruckTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TruckTurn, FullLockAtWalkingPaceTurnsTightly) {
    const TurnCase& c = GetParam();
    PhysicsWorld world;
    makeGround(world, 200, 20);
    Vehicle truck = makeTruck(world, {0, 0.05f, 0});
    run(world, 1.0f);
    truck.steer(c.steerDegrees);
    std::vector<Vec3> path;
    float yawRate = 0, speed = 0;
    const int steps = 2000;
    for (int i = 0; i < steps; ++i) {
        // A simple speed holder, worked out afresh for each step. At rest it asks for 14000 and is
        // cut to 8000, at 1 m/s it gives 4000, and from 1.4 m/s up it gives nothing. It never
        // brakes.
        truck.drive(std::clamp(10000.0f * (1.4f - truck.forwardSpeed()), 0.0f, 8000.0f));
        world.step();
        // The first half lets the truck settle into a steady circle. The curved run-in would spoil
        // the fit.
        if (i >= steps / 2) {
            path.push_back(truck.body->worldCenterOfMass());
            // A plain sum that is not averaged, since just its sign is used.
            yawRate += truck.body->angularVelocity().y;
            speed += truck.forwardSpeed();
        }
    }
    speed /= static_cast<float>(path.size());
    const float radius = fitRadius(path);
    // The front axle is 6 m ahead of the middle of the tandem, so 45 degrees of steer puts the
    // turning centre about 6 m to the side. The centre of mass then runs at about 6.3 m if no tyre
    // slips, and slip widens that.
    EXPECT_GE(radius, 6.0f);
    EXPECT_LE(radius, 14.0f);
    EXPECT_GT(speed, 0.7f);
    EXPECT_LT(speed, 2.5f);
    // The product is positive when yaw and steer share a sign, so one check serves both left and
    // right.
    EXPECT_GT(yawRate * c.steerDegrees, 0) << "positive steer turns right (yaw about +y)";
}

INSTANTIATE_TEST_SUITE_P(Cases, TruckTurn,
                         ::testing::Values(TurnCase{"Right", 45}, TurnCase{"Left", -45}),
                         byName);

// ---------------------------------------------------------------------------------------------

struct PatchCase {
    const char* name;
    float friction;
    bool expectSpin;
};

class TruckOnPatch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(TruckOnPatch, FullTorqueSpinsOnlyOnLowFriction) {
    const PatchCase& c = GetParam();
    PhysicsWorld world;
    makeGround(world, 400, 40);
    BodyDesc patch;
    patch.isStatic = true;
    ColliderDesc sheet;
    sheet.shape = Shape::box({60, 0.1f, 60});
    // The top of the sheet is at -0.03 + 0.05 = 0.02, just above the flat ground, so the wheels
    // meet the sheet first. The truck starts at 0.07 to keep the usual 0.05 drop.
    sheet.position = {0, -0.03f, 0};
    sheet.layer = kLayerGround;
    sheet.userId = 77;
    sheet.friction = c.friction;
    patch.colliders.push_back(sheet);
    world.createBody(std::move(patch));
    Vehicle truck = makeTruck(world, {0, 0.07f, -5});
    run(world, 1.0f);
    // 15000 N·m at a radius of 0.45 m asks for about 33 kN. The four driven wheels carry about 72
    // kN, so a friction of 1.0 can hold that and 0.1, some 7 kN, cannot.
    truck.drive(15000);
    run(world, 1.5f);
    for (int i : truck.driven) {
        GroundHit hit;
        ASSERT_TRUE(truck.wheels[static_cast<std::size_t>(i)]->getGroundHit(hit));
        // Confirms that the wheel stands on the sheet. On the ground mesh the slip would say
        // nothing about the friction under test.
        EXPECT_EQ(hit.colliderUserId, 77);
        if (c.expectSpin)
            EXPECT_GT(hit.forwardSlip, 0.3f);
        else
            EXPECT_LT(hit.forwardSlip, 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TruckOnPatch,
                         ::testing::Values(PatchCase{"Asphalt", 1.0f, false}, PatchCase{"Ice", 0.1f, true}),
                         byName);

// ---------------------------------------------------------------------------------------------

TEST(Wheel, AirborneReportsNoContact) {
    PhysicsWorld world;
    makeGround(world, 100, 10);
    Vehicle truck = makeTruck(world, {0, 5, 0});
    truck.drive(4000);
    world.step();
    for (Wheel* w : truck.wheels) {
        GroundHit hit;
        // A leftover value that must be gone afterwards: even when it returns false, getGroundHit
        // has to clear what the caller passed in.
        hit.force = 123;
        EXPECT_FALSE(w->getGroundHit(hit));
        EXPECT_EQ(hit.normal, Vec3{});
        EXPECT_EQ(hit.forwardSlip, 0);
        EXPECT_EQ(hit.sidewaysSlip, 0);
        EXPECT_EQ(hit.force, 0);
    }
    EXPECT_GT(truck.wheels[static_cast<std::size_t>(truck.driven[0])]->angularVelocity(), 0) << "a driven wheel spins up in the air";
}

struct PoseCase {
    float steerDegrees;
};

TEST(Wheel, PoseFollowsSuspensionSteerAndSpin) {
    PhysicsWorld world;
    makeGround(world, 100, 10);
    Vehicle truck = makeTruck(world, {0, 0.05f, 0});
    run(world, 2.0f);
    const PoseCase table[] = {{0}, {30}, {-30}};
    Wheel* front = truck.wheels[0];
    for (const PoseCase& c : table) {
        // The pose is read without a step in between, so the new steer angle has to show at once.
        front->setSteerAngle(c.steerDegrees);
        Vec3 p;
        Quat q;
        front->getWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.45f, 0.05f) << "the wheel centre rests one radius above the ground";
        const float a = c.steerDegrees / kRadToDeg;
        // Spin turns the wheel about this same axis, so it drops out and steer alone decides the
        // direction. At 30 degrees the axle points to (0.87, 0, -0.5).
        Vec3 axle = rotate(q, {1, 0, 0});
        EXPECT_NEAR(axle.x, std::cos(a), 1e-3f);
        EXPECT_NEAR(axle.z, -std::sin(a), 1e-3f);
        GroundHit hit;
        ASSERT_TRUE(front->getGroundHit(hit));
        // The ground was created first, so it is body 0.
        EXPECT_EQ(hit.body, world.bodies()[0].get());
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    EXPECT_EQ(front->body(), truck.body);
    // Rolling changes the spin angle, which turns the wheel about its axle.
    front->setSteerAngle(0);
    truck.body->setVelocity({0, 0, 2});
    run(world, 0.3f);
    EXPECT_NE(front->spinAngle(), 0.0f);
    EXPECT_GT(front->angularVelocity(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Parked rigs: they settle, hold and fall asleep like any resting body, braked or on free wheels.

struct ParkCase {
    const char* name;
    float slopePercent;
    float brakePerWheel;
    bool car;
    bool trailer;
};

class ParkedRig : public ::testing::TestWithParam<ParkCase> {};

TEST_P(ParkedRig, SettlesAndSleeps) {
    const ParkCase& c = GetParam();
    PhysicsWorld world;
    makeGround(world, 400, 40, c.slopePercent);
    const Quat pose = yawPitch(0, slopePitch(c.slopePercent));
    Vehicle v = c.car ? makeCar(world, {0, 0.05f, 0}, pose) : makeTruck(world, {0, 0.05f, 0}, pose);
    Trailer t;
    // Comes after the vehicle, whose pose it copies. It is built for the truck's fifth wheel, so a
    // case should not combine it with the car.
    if (c.trailer) t = makeTrailer(world, v);
    // Brakes the towing vehicle only. The trailer's wheels stay free, so the truck's brakes hold
    // both on the slope.
    v.brake(c.brakePerWheel);
    run(world, 1.0f);
    const Vec3 settled = v.body->position();
    float sleptAt = -1;
    for (int i = 0; i < 350 && sleptAt < 0; ++i) {
        world.step();
        // Counts from the start of the run, including the first second. The vehicle and its
        // trailer must be asleep on the same step.
        if (v.body->isSleeping() && (!c.trailer || t.vehicle.body->isSleeping())) sleptAt = 1.0f + static_cast<float>(i + 1) * kGameStep;
    }
    ASSERT_GE(sleptAt, 0) << "still awake after 8 s at " << v.body->velocity().length() << " m/s";
    EXPECT_LT(sleptAt, 4.0f);
    EXPECT_LT((v.body->position() - settled).length(), 0.01f) << "no creep while settling";
    // Checked after the rig has fallen asleep, so the hold must outlast the change from awake to
    // sleeping.
    for (Wheel* w : v.wheels) EXPECT_TRUE(w->isHolding());
}

INSTANTIATE_TEST_SUITE_P(Cases, ParkedRig,
                         ::testing::Values(ParkCase{"CarFreeWheelsFlat", 0, 0, true, false},
                                           ParkCase{"CarBrakedOnSlope", 8, 500, true, false},
                                           ParkCase{"TruckFreeWheelsFlat", 0, 0, false, false},
                                           // Rolling resistance (1 %) holds free wheels on a gentler slope.
                                           ParkCase{"TruckFreeWheelsOnAGentleSlope", 0.5f, 0, false, false},
                                           ParkCase{"TruckBrakedOnSlope", 10, 4000, false, false},
                                           ParkCase{"TruckAndTrailerBrakedOnSlope", 5, 4000, false, true}),
                         byName);

// A drive too small to turn a wheel against its rolling resistance, set on every grounded wheel each
// step (a standing trailer's), lets the body fall asleep and does not wake it; a real drive does. On
// the move the small drive still acts: at walking pace its wheels roll free instead of holding.
TEST(ParkedRig, ATorqueBelowRollingResistanceSleepsStandingAndActsRolling) {
    PhysicsWorld world;
    makeGround(world, 400, 40);
    Vehicle car = makeCar(world, {0, 0.05f, -150});
    auto drive = [&](float torque) {
        for (Wheel* w : car.wheels) w->setMotorTorque(w->isGrounded() ? torque : 0);
    };
    bool slept = false;
    for (int i = 0; i < 400 && !slept; ++i) {
        drive(0.05f);
        world.step();
        slept = car.body->isSleeping();
    }
    ASSERT_TRUE(slept) << "still awake at " << car.body->velocity().length() << " m/s";
    for (int i = 0; i < 20; ++i) {
        drive(0.05f);
        world.step();
    }
    EXPECT_TRUE(car.body->isSleeping()) << "the small drive woke it";
    drive(400);
    world.step();
    EXPECT_FALSE(car.body->isSleeping()) << "a drive that turns the wheels wakes it";

    for (float torque : {0.0f, 0.05f}) {
        PhysicsWorld w2;
        makeGround(w2, 400, 40);
        Vehicle rolling = makeCar(w2, {0, 0.05f, -150});
        run(w2, 0.5f);
        rolling.body->setVelocity(rolling.forward() * 0.6f);
        for (int i = 0; i < 3; ++i) {
            for (Wheel* w : rolling.wheels) w->setMotorTorque(w->isGrounded() ? torque : 0);
            w2.step();
        }
        for (Wheel* w : rolling.wheels) EXPECT_EQ(w->isHolding(), torque == 0) << "drive " << torque;
    }
}

// A braked truck pushed harder than its brakes hold (13.3 kN against 16 kN) starts to move: each wheel
// leaves the hold once and stays out, instead of flicking in and out at the hold speed.
TEST(ParkedRig, PushedPastItsBrakesLeavesTheHoldOnce) {
    PhysicsWorld world;
    makeGround(world, 400, 40);
    Vehicle truck = makeTruck(world, {0, 0.05f, -150});
    truck.brake(1000);
    run(world, 1.0f);
    const Vec3 start = truck.body->position();
    std::vector<int> changes(truck.wheels.size(), 0);
    // Assumed true and not read from the wheels, so a wheel that is out of its hold at the first
    // check already counts as one change.
    std::vector<bool> holding(truck.wheels.size(), true);
    for (int i = 0; i < 400; ++i) {
        // Given again before each step, along the current heading. The 2.7 kN left over after the
        // brakes moves 11 t at about 0.25 m/s², enough to cover the 2 m asked for below.
        truck.body->addForce(truck.forward() * 16000.0f);
        world.step();
        for (std::size_t k = 0; k < truck.wheels.size(); ++k) {
            // Must run before the stored state is updated, or no change would ever be seen.
            changes[k] += truck.wheels[k]->isHolding() != holding[k] ? 1 : 0;
            holding[k] = truck.wheels[k]->isHolding();
        }
    }
    EXPECT_GT(planar(truck.body->position(), start), 2.0f) << "the push is more than the brakes hold";
    for (std::size_t k = 0; k < truck.wheels.size(); ++k) EXPECT_LE(changes[k], 2) << "wheel " << k;
}
