// Trigger volumes: enter / stay / leave per collider child, once per game step.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "physics/vehicle_rigs.h"

using namespace rigs;

namespace {

// Turns a table row into a test name, so each case struct used with it needs a name member.
// GoogleTest wants these names unique within a suite and made of letters, digits or underscores.
const auto byName = [](const auto& row) { return std::string(row.param.name); };

constexpr int kTriggerId = 900;
constexpr int kFrontId = 11;
constexpr int kRearId = 12;

// A copy of one event with the step it came from, so a whole run can be examined afterwards. The
// body pointer is kept for comparison and is not followed.
struct Logged {
    std::uint64_t step;
    TriggerPhase phase;
    int other;
    Body* body;
};

// A two-collider cart and one trigger, laid out either for a horizontal sweep or for a fall.
// Stepping through step() gathers the events into the log that the tests read.
struct Scene {
    PhysicsWorld world;
    Trigger* trigger = nullptr;
    Body* cart = nullptr;
    std::vector<Logged> log;

    explicit Scene(bool kinematic, std::uint32_t detectMask = 0xffffffffu) {
        makeGround(world, 200, 10);
        TriggerDesc t;
        t.shape = Shape::box({6, 2, 6});
        // The trigger is 6 × 2 × 6, so it covers z from 7 to 13 for the sweep and y from 6 to 8
        // for the fall. The cart starts clear of it in both layouts.
        t.position = kinematic ? Vec3{0, 1, 10} : Vec3{0, 7, 0};
        t.userId = kTriggerId;
        t.layer = kLayerTrigger;
        t.detectMask = detectMask;
        trigger = world.createTrigger(std::move(t));
        BodyDesc d;
        d.isKinematic = kinematic;
        d.mass = 500;
        d.position = kinematic ? Vec3{0, 1, 0} : Vec3{0, 12, 0};
        // Falling, the cart is stood on end so its two children cross the trigger one after the other.
        if (!kinematic) d.rotation = {0.70710678f, 0, 0, 0.70710678f};
        d.userId = 10;
        ColliderDesc front, rear;
        front.shape = rear.shape = Shape::box({1, 1, 1});
        front.position = {0, 0, 1};
        rear.position = {0, 0, -1};
        front.userId = kFrontId;
        rear.userId = kRearId;
        // The children sit on different layers so that a detect mask can pick out one of them.
        front.layer = kLayerVehicle;
        rear.layer = kLayerDefault;
        // The order matters: the front collider is index 0, which is how the disabling test
        // addresses it.
        d.colliders = {front, rear};
        cart = world.createBody(std::move(d));
    }
    // Logs the events of this step under one step number. It expects the scene's own trigger id,
    // so a test that adds another trigger must step the world directly.
    void step() {
        world.step();
        for (const TriggerEvent& e : world.triggerEvents()) {
            EXPECT_EQ(e.triggerUserId, kTriggerId);
            log.push_back({world.stepCount(), e.phase, e.otherUserId, e.otherBody});
        }
    }
    std::vector<Logged> of(int id) const {
        std::vector<Logged> r;
        for (const Logged& l : log)
            if (l.other == id) r.push_back(l);
        return r;
    }
};

// One enter, a stay on every following step while inside, one leave; nothing outside that window.
void expectOneVisit(const std::vector<Logged>& events, int id) {
    // Three events guarantee at least one stay and keep the size() - 2 below in range. A failed
    // assertion here leaves this helper but not the calling test.
    ASSERT_GE(events.size(), 3u) << "collider " << id;
    EXPECT_EQ(events.front().phase, TriggerPhase::Enter);
    EXPECT_EQ(events.back().phase, TriggerPhase::Leave);
    // Each stay must follow the event before it by exactly one step, beginning with the enter:
    // enter on 40 means stays on 41, 42 and so on.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].phase, TriggerPhase::Stay);
        EXPECT_EQ(events[i].step, events[i - 1].step + 1) << "a stay on every game step";
    }
    EXPECT_EQ(events.back().step, events[events.size() - 2].step + 1);
}

}  // namespace

struct PassCase {
    const char* name;
    bool kinematic;
};

class TriggerPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(TriggerPass, EachChildEntersStaysAndLeavesOnItsOwn) {
    Scene s(GetParam().kinematic);
    for (int i = 0; i < 150; ++i) {
        // Moves the cart 0.15 a step from z = 0 to 22.35. The front child reaches the trigger at
        // cart z = 5.5 and the rear at 7.5, about 13 steps later. They leave at 12.5 and 14.5,
        // well before the run ends.
        if (GetParam().kinematic) s.cart->setPose({0, 1, 0.15f * static_cast<float>(i)}, {});
        s.step();
    }
    auto front = s.of(kFrontId), rear = s.of(kRearId);
    expectOneVisit(front, kFrontId);
    expectOneVisit(rear, kRearId);
    EXPECT_NE(front.front().step, rear.front().step) << "children two metres apart arrive at different steps";
    for (const Logged& l : s.log) EXPECT_EQ(l.body, s.cart);
    // Counts stays by step number. A count of 2 means both children were inside on that step.
    std::map<std::uint64_t, int> staysPerStep;
    for (const Logged& l : s.log)
        if (l.phase == TriggerPhase::Stay) ++staysPerStep[l.step];
    int bothInside = 0;
    for (auto& [step, n] : staysPerStep) bothInside += n == 2 ? 1 : 0;
    EXPECT_GT(bothInside, 0) << "both children reported separately on the same step";
    EXPECT_EQ(s.trigger->insideCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerPass,
                         ::testing::Values(PassCase{"KinematicSweep", true}, PassCase{"DynamicFall", false}),
                         byName);

struct GoneCase {
    const char* name;
    int action;  // 0 destroy body, 1 disable front collider, 2 disable trigger
};

class TriggerGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(TriggerGone, ColliderThatVanishesInsideLeaves) {
    Scene s(true);
    // At z = 10 the children sit at 11 and 9, both well inside the trigger's 7 to 13.
    s.cart->setPose({0, 1, 10}, {});
    s.step();
    s.step();
    ASSERT_EQ(s.trigger->insideCount(), 2);
    // Drops the enter and stay events, so the counts below cover just what follows the action.
    s.log.clear();
    const int action = GetParam().action;
    // The cart pointer is dead after this, and nothing below uses it in this case.
    if (action == 0) s.world.destroyBody(s.cart);
    if (action == 1) s.cart->setColliderEnabled(0, false);
    if (action == 2) s.trigger->setEnabled(false);
    s.step();
    // The second step shows that the leave is not repeated, and gives the remaining child its
    // second stay when one collider is disabled.
    s.step();
    auto front = s.of(kFrontId), rear = s.of(kRearId);
    ASSERT_EQ(front.size(), 1u);
    EXPECT_EQ(front[0].phase, TriggerPhase::Leave);
    if (action == 0) {
        EXPECT_EQ(front[0].body, nullptr) << "a destroyed body is not handed out";
    }
    if (action == 1) {
        ASSERT_EQ(rear.size(), 2u) << "the other child is still inside";
        EXPECT_EQ(rear[0].phase, TriggerPhase::Stay);
    } else {
        ASSERT_EQ(rear.size(), 1u);
        EXPECT_EQ(rear[0].phase, TriggerPhase::Leave);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerGone,
                         ::testing::Values(GoneCase{"BodyDestroyed", 0}, GoneCase{"ColliderDisabled", 1},
                                           GoneCase{"TriggerDisabled", 2}),
                         byName);

// With the vehicle layer alone in the mask, a single step logs one enter for the front child and
// nothing for the rear.
TEST(Trigger, DetectMaskSelectsLayers) {
    Scene s(true, bit(kLayerVehicle));
    s.cart->setPose({0, 1, 10}, {});
    s.step();
    ASSERT_EQ(s.log.size(), 1u);
    EXPECT_EQ(s.log[0].other, kFrontId);
}

TEST(Trigger, AttachedTriggerFollowsItsBody) {
    Scene s(true);
    TriggerDesc t;
    t.shape = Shape::sphere(0.5f);
    t.attachTo = s.cart;
    // Relative to the cart, since the trigger is attached to it.
    t.position = {0, 0, 3};
    t.userId = 901;
    Trigger* nose = s.world.createTrigger(std::move(t));
    BodyDesc post;
    post.isStatic = true;
    ColliderDesc c;
    c.shape = Shape::box({0.4f, 2, 0.4f});
    c.userId = 55;
    post.position = {0, 1, 8};
    post.colliders = {c};
    s.world.createBody(std::move(post));
    int enteredAt = -1;
    for (int i = 0; i < 40 && enteredAt < 0; ++i) {
        s.cart->setPose({0, 1, 0.25f * static_cast<float>(i)}, {});
        s.world.step();
        // The scene's own trigger also covers the place where the post stands, so the trigger
        // pointer is checked along with the phase and id.
        for (const TriggerEvent& e : s.world.triggerEvents())
            if (e.trigger == nose && e.phase == TriggerPhase::Enter && e.otherUserId == 55) enteredAt = i;
    }
    // The nose sphere reaches the post when the cart is at z ≈ 8 − 3 − 0.7.
    ASSERT_GE(enteredAt, 0);
    // The cart moves in steps of 0.25, so the first position past 4.3 is 4.5, at i = 18. The
    // tolerance has to cover that overshoot.
    EXPECT_NEAR(0.25f * static_cast<float>(enteredAt), 4.3f, 0.3f);
}
