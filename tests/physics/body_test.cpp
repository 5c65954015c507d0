// Rigid bodies: kinematic switching, centre of mass, forces, and bit-identical replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/vehicle_rigs.h"

using namespace rigs;

namespace {

// Names the cases in the test output. GoogleTest accepts only letters, digits and underscores here
// and needs the names to be unique within a suite.
const auto byName = [](const auto& row) { return std::string(row.param.name); };

// Sleeping is turned off so that a box at rest goes on being simulated and reacts when a test
// changes it. The centre of mass is given in the body's own frame and defaults to the middle of
// the box.
Body* makeBox(PhysicsWorld& world, Vec3 position, Vec3 size, float mass = 100, Vec3 com = {}) {
    BodyDesc d;
    d.mass = mass;
    d.position = position;
    d.centerOfMass = com;
    d.canSleep = false;
    ColliderDesc c;
    c.shape = Shape::box(size);
    d.colliders = {c};
    return world.createBody(std::move(d));
}

}  // namespace

TEST(Body, KinematicStaysPutAndDynamicFallsAgain) {
    PhysicsWorld world;
    makeGround(world, 100, 10);
    Body* b = makeBox(world, {0, 10, 0}, {1, 1, 1});
    run(world, 0.5f);
    // Confirms that the box is really falling, so the zero velocity checked later comes from the
    // switch to kinematic.
    ASSERT_LT(b->velocity().y, -1.0f);
    b->setKinematic(true);
    EXPECT_TRUE(b->isKinematic());
    const Vec3 held = b->position();
    run(world, 1.0f);
    EXPECT_EQ(b->position(), held);
    EXPECT_EQ(b->velocity(), Vec3{});
    b->setVelocity({5, 0, 0});
    world.step();
    EXPECT_EQ(b->velocity(), Vec3{}) << "a kinematic body ignores velocity writes";
    // The mass set at creation is still reported while the body is kinematic, ready for the switch
    // back.
    EXPECT_FLOAT_EQ(b->mass(), 100.0f);

    // A dynamic body resting on the kinematic one is carried by it and stays.
    Body* rider = makeBox(world, held + Vec3{0, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, 10);
    run(world, 1.0f);
    // The rider starts 1 m above the held centre and drops 0.25 m, until its half height of 0.25 m
    // rests on the box's half height of 0.5 m: 0.75 m between centres.
    EXPECT_NEAR(rider->position().y, held.y + 0.75f, 0.05f);

    b->setKinematic(false);
    EXPECT_FALSE(b->isKinematic());
    run(world, 0.5f);
    // Falling more than half a metre shows that gravity acts on the body again after the switch
    // back.
    EXPECT_LT(b->position().y, held.y - 0.5f);
}

struct ComCase {
    const char* name;
    float offsetX;
    int expectTip;  // -1 towards -x, 0 stays upright, +1 towards +x
};

class CentreOfMass : public ::testing::TestWithParam<ComCase> {};

// Two things are checked in turn: moving the centre of mass must not shift the body's frame, and
// gravity must then act at the new point.
TEST_P(CentreOfMass, PoseStaysWhenMovedAndBalanceFollowsIt) {
    const ComCase& c = GetParam();
    PhysicsWorld world;
    makeGround(world, 100, 10);
    // A column standing on its 0.6 m square foot; its frame is at its middle.
    Body* column = makeBox(world, {0, 1.0f, 0}, {0.6f, 2.0f, 0.6f}, 200);
    // The column settles first, so any change of pose measured next comes from setCenterOfMass and
    // not from landing.
    run(world, 0.5f);
    const Vec3 p = column->position();
    const Quat q = column->rotation();
    // The foot reaches 0.3 m to either side of the middle. An offset of 0.2 m stays above it and
    // the column stands; 0.6 m lies outside it and the column falls to that side.
    column->setCenterOfMass({c.offsetX, 0.5f, 0});
    EXPECT_EQ(column->centerOfMass(), (Vec3{c.offsetX, 0.5f, 0}));
    EXPECT_NEAR((column->position() - p).length(), 0, 1e-5f) << "moving the centre of mass keeps the pose";
    EXPECT_NEAR(column->rotation().w, q.w, 1e-6f);
    EXPECT_NEAR((column->worldCenterOfMass() - column->toWorldPoint({c.offsetX, 0.5f, 0})).length(), 0, 1e-5f);
    run(world, 3.0f);
    const Vec3 up = column->toWorldDirection({0, 1, 0});
    if (c.expectTip == 0) {
        // An upright y of 0.99 allows a lean of about 8 degrees; below 0.7 the column has leaned
        // more than 45.
        EXPECT_GT(up.y, 0.99f);
    } else {
        EXPECT_LT(up.y, 0.7f);
        // Multiplying by the expected sign lets one check serve both directions: a fall towards -x
        // gives a negative up.x, and times -1 it is positive.
        EXPECT_GT(up.x * static_cast<float>(c.expectTip), 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CentreOfMass,
                         ::testing::Values(ComCase{"Centred", 0, 0}, ComCase{"InsideFoot", 0.2f, 0},
                                           ComCase{"BeyondRightEdge", 0.6f, 1}, ComCase{"BeyondLeftEdge", -0.6f, -1}),
                         byName);

// The second box gets no force and serves as the reference for plain falling.
TEST(Body, ForceLastsOneGameStepThenClears) {
    PhysicsWorld world;
    Body* pushed = makeBox(world, {0, 50, 0}, {1, 1, 1}, 100);
    Body* free = makeBox(world, {5, 50, 0}, {1, 1, 1}, 100);
    pushed->addForce({1000, 0, 0});
    world.step();
    // 1000 N on 100 kg is 10 m/s², so one step adds 10 times kGameStep to the speed.
    EXPECT_NEAR(pushed->velocity().x, 1000.0f / 100.0f * kGameStep, 1e-4f);
    // Both boxes fall at the same rate, so the sideways force did not leak into the vertical axis.
    EXPECT_NEAR(pushed->velocity().y, free->velocity().y, 1e-5f);
    world.step();
    EXPECT_NEAR(pushed->velocity().x, 1000.0f / 100.0f * kGameStep, 1e-4f) << "no force on the second step";
    // A force equal to the weight each step holds the body still in the air.
    const Vec3 start = pushed->position();
    // A force equal to the weight only stops further acceleration. The box is already falling
    // after two steps, so its speed has to be zeroed or it would keep sinking.
    pushed->setVelocity({});
    for (int i = 0; i < 50; ++i) {
        // Added again in each pass because a step uses the force up.
        pushed->addForce({0, 100 * kGravity, 0});
        world.step();
    }
    EXPECT_NEAR((pushed->position() - start).length(), 0, 1e-3f);
    EXPECT_LT(free->velocity().y, -5.0f);
}

TEST(Body, StaticBodyDoesNotMove) {
    PhysicsWorld world;
    BodyDesc d;
    d.isStatic = true;
    ColliderDesc c;
    c.shape = Shape::box({4, 1, 4});
    d.colliders = {c};
    Body* slab = world.createBody(std::move(d));
    Body* box = makeBox(world, {0, 3, 0}, {1, 1, 1}, 500);
    run(world, 2.0f);
    EXPECT_EQ(slab->position(), Vec3{});
    // The slab is 1 m thick around the origin, so its top is at 0.5; the box's half height of 0.5
    // puts its centre at 1.0.
    EXPECT_NEAR(box->position().y, 1.0f, 0.05f);
    EXPECT_EQ(slab->velocity(), Vec3{});
}

// Removing bodies keeps the rest in creation order (the order steps and hashes walk them), whatever
// was removed before, and a removed body is gone from casts.
TEST(Body, DestroyedBodiesLeaveTheRestInCreationOrder) {
    PhysicsWorld world;
    std::vector<Body*> made;
    auto make = [&](int id) {
        BodyDesc d;
        d.isStatic = true;
        d.userId = id;
        d.position = {float(3 * id), 0, 0};
        ColliderDesc c;
        c.shape = Shape::box({1, 1, 1});
        d.colliders = {c};
        made.push_back(world.createBody(std::move(d)));
    };
    auto ids = [&] {
        std::vector<int> out;
        for (const auto& b : world.bodies()) out.push_back(b->userId());
        return out;
    };
    for (int id = 1; id <= 6; ++id) make(id);
    for (int k : {1, 3, 4}) world.destroyBody(made[std::size_t(k)]);
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 6}));
    make(7);
    world.destroyBody(made[0]);
    EXPECT_EQ(ids(), (std::vector<int>{3, 6, 7}));
    world.step();
    CastHit hit;
    for (float x : {3.0f, 6.0f}) EXPECT_FALSE(world.rayCast({x, 5, 0}, {0, -1, 0}, 10, hit)) << "a removed body answers at " << x;
    ASSERT_TRUE(world.rayCast({9, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.body->userId(), 3);
    for (Body* b : {made[2], made[5], made[6]}) world.destroyBody(b);
    EXPECT_TRUE(world.bodies().empty());
}

// ---------------------------------------------------------------------------------------------

namespace {

// One complete scripted drive, run inside the constructor, so a finished object holds the end
// state. Each instance has its own world, which keeps two replays from influencing each other.
struct Replay {
    PhysicsWorld world;
    Vehicle truck;
    Trailer trailer;
    std::vector<Vehicle> cars;
    std::vector<int> enters;
    // The scale multiplies the truck's throttle only, which gives a test a way to alter the input
    // very slightly.
    explicit Replay(float throttleScale) {
        makeGround(world, 400, 40, 0, 1, 0.4f);
        // Crates along the drive, so the run meets boxes as well as the mesh.
        const Vec3 crates[] = {{-5, 0.5f, 30}, {5, 0.5f, 34}, {-2.5f, 0.5f, 46}, {9, 0.5f, 8}, {-12, 0.5f, 18}, {2, 0.5f, 58}};
        for (const Vec3& p : crates) {
            BodyDesc d;
            d.isStatic = true;
            d.position = p;
            ColliderDesc c;
            c.shape = Shape::box({2, 1.5f, 2});
            d.colliders = {c};
            world.createBody(std::move(d));
        }
        truck = makeTruck(world, {0, 0.5f, 0});
        trailer = makeTrailer(world, truck);
        for (int i = 0; i < 3; ++i) cars.push_back(makeCar(world, {8.0f + 4.0f * static_cast<float>(i), 0.6f, 20}, {}, 300 + 10 * i));
        for (int i = 0; i < 4; ++i) {
            TriggerDesc t;
            t.shape = Shape::box({4, 3, 4});
            // The triggers stand at z = 10, 22, 34 and 46, along the truck's way forward.
            t.position = {0, 1.5f, 10.0f + 12.0f * static_cast<float>(i)};
            t.userId = 900 + i;
            world.createTrigger(std::move(t));
        }
        for (int i = 0; i < 1000; ++i) {
            // Time is worked out from the step number rather than summed up, so rounding errors do
            // not build up over the 1000 steps.
            float t = static_cast<float>(i) * kGameStep;
            // The truck is driven until 12 s, rolls freely until 14 s and brakes after that, so
            // the run covers these three states while the steering swings up to 12 degrees each
            // way.
            truck.drive(throttleScale * (t < 12 ? 9000.0f : 0.0f));
            truck.steer(12.0f * std::sin(t * 0.4f));
            truck.brake(t > 14 ? 3000.0f : 0.0f);
            cars[1].drive(t > 2 && t < 5 ? 1500.0f : 0.0f);
            world.step();
            // Events are collected after each step in the order reported, so comparing two lists
            // also compares that order.
            for (const TriggerEvent& e : world.triggerEvents())
                if (e.phase == TriggerPhase::Enter) enters.push_back(e.otherUserId);
        }
    }
};

}  // namespace

TEST(Determinism, SameInputsGiveBitIdenticalState) {
    // The third run has 0.01 % more throttle. Without it, a hash that ignored the state would pass
    // the equality checks.
    Replay a(1.0f), b(1.0f), c(1.0001f);
    EXPECT_EQ(a.world.stateHash(), b.world.stateHash());
    EXPECT_EQ(a.enters, b.enters);
    EXPECT_FALSE(a.enters.empty()) << "the drive passes through triggers";
    EXPECT_EQ(a.truck.body->position(), b.truck.body->position());
    EXPECT_NE(a.world.stateHash(), c.world.stateHash()) << "the hash sees a tiny change in input";
}

// The same drive ends on a committed hash, so any change to what the physics computes shows here
// and is made on purpose, with the reason in its commit.
TEST(Determinism, LevelDriveEndsOnItsCommittedHash) {
    const Replay run(1.0f);
    // The hash depends on the drive as well as the physics: moving a crate or changing an input in
    // Replay can change it too. On a mismatch the new value is printed in hex, in the form used
    // here.
    EXPECT_EQ(run.world.stateHash(), 0xdce7e14ebc4f59d2ull) << std::hex << run.world.stateHash();
}
