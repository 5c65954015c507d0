// Trigger volumes on Bullet report to their object's components once per game step, per collider:
// enter once, stay every step, leave once; switching a collider off or destroying it inside reports
// its leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "physics_scene/scene_rigs.h"

using namespace scene_rigs;

namespace {

using Calls = std::vector<TriggerRecorder::Call>;

// Splits one recording by collider and keeps the order of calls within each. The pointers serve
// only as keys and are never followed.
std::map<const Collider*, Calls> byCollider(const Calls& calls) {
    std::map<const Collider*, Calls> out;
    for (const auto& c : calls) out[c.other].push_back(c);
    return out;
}

// Enter, a stay in each following step, and a leave, with no step skipped or repeated.
::testing::AssertionResult onePass(const Calls& calls) {
    // The shortest full pass is an enter and a leave. Four calls at frames 10 to 13 must read
    // Enter, Stay, Stay, Leave.
    if (calls.size() < 2) return ::testing::AssertionFailure() << calls.size() << " calls";
    for (std::size_t i = 0; i < calls.size(); ++i) {
        TriggerPhase want = i == 0 ? TriggerPhase::Enter : i + 1 == calls.size() ? TriggerPhase::Leave : TriggerPhase::Stay;
        if (calls[i].phase != want)
            return ::testing::AssertionFailure() << "call " << i << " has phase " << int(calls[i].phase);
        if (i > 0 && calls[i].frame != calls[i - 1].frame + 1)
            return ::testing::AssertionFailure() << "call " << i << " at frame " << calls[i].frame << " after "
                                                 << calls[i - 1].frame;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(SceneTriggers, EachColliderOfADrivingTruckEntersStaysAndLeavesOnce) {
    SceneWorld w;
    std::string err;
    TruckSetup setup;
    setup.cruise = 5;
    ASSERT_TRUE(w.load(scene({ground(Ground::Mesh), truck(setup), zone("Zona", {0, 1.5f, 14}, {6, 3, 3})}), err)) << err;
    w.seconds(9);
    const GameObject& camion = *w.find("Camion");
    // Zone centre 14, plus 4.75 for the rear sensor behind the truck's origin, plus 1.5 for half
    // the zone's depth, plus 0.5 to spare. Without this, a missing leave could just mean the truck
    // was still inside.
    ASSERT_GT(camion.position().z, 14 + 4.75f + 1.5f + 0.5f) << "the truck has to clear the zone";

    auto seen = byCollider(w.get<TriggerRecorder>("Zona")->calls);
    ASSERT_EQ(seen.size(), 5u) << "three body colliders and the two ends; the ground is static, wheels are rays";
    int cuerpo = 0;
    for (const auto& [collider, calls] : seen) {
        EXPECT_TRUE(onePass(calls)) << calls.front().tag;
        cuerpo += calls.front().tag == "Cuerpo";
    }
    EXPECT_EQ(cuerpo, 3) << "colliders sharing a tag are reported one by one";

    // Gives the frame of a collider's first call, its enter. The front faces lie at z 4.7 for
    // Frontal, 1.5 for Caja and -4.65 for Reversa, so driving forward they reach the zone in that
    // order. at() throws if the collider was never seen.
    auto enterOf = [&](const char* path) { return seen.at(w.find(path)->getComponent<Collider>()).front().frame; };
    EXPECT_LT(enterOf("Camion/Frontal"), enterOf("Camion/Caja"));
    EXPECT_LT(enterOf("Camion/Caja"), enterOf("Camion/Reversa"));
}

enum class SwitchOff { Hide, Disable, Destroy };

struct SwitchCase {
    const char* name;
    SwitchOff how;
};

class SceneTriggerSwitchOff : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SceneTriggerSwitchOff, AColliderSwitchedOffInsideReportsLeavingOnce) {
    SceneWorld w;
    std::string err;
    // The zone spans x -5 to 5, y -1 to 5 and z -8 to 8, so the whole parked truck starts inside
    // it.
    ASSERT_TRUE(w.load(scene({ground(Ground::Box), truck({}), zone("Zona", {0, 2, 0}, {10, 6, 16})}), err)) << err;
    w.step(3);
    TriggerRecorder& rec = *w.get<TriggerRecorder>("Zona");
    ASSERT_EQ(byCollider(rec.calls).size(), 5u);
    GameObject& frontal = *w.find("Camion/Frontal");
    // Kept as a key only: after the Destroy case it must not be dereferenced.
    const Collider* target = frontal.getComponent<Collider>();
    // Drops the enters, so what follows holds only calls made after the switch.
    rec.calls.clear();

    switch (GetParam().how) {
    case SwitchOff::Hide: frontal.setShown(false); break;
    case SwitchOff::Disable: frontal.getComponent<Collider>()->setEnabled(false); break;
    case SwitchOff::Destroy: frontal.destroy(); break;
    }
    w.step(3);

    // A destroyed object lasts to the end of its frame, so it may stay once before leaving.
    auto seen = byCollider(rec.calls);
    // operator[] adds an empty list when the collider is missing, so the next check fails cleanly
    // instead of throwing.
    const Calls& gone = seen[target];
    ASSERT_FALSE(gone.empty());
    EXPECT_EQ(gone.back().phase, TriggerPhase::Leave);
    // The recorder copied the tag during the call, so it can be read even after the collider is
    // destroyed.
    EXPECT_EQ(gone.back().tag, "Frontal");
    // One call that is not a stay, with the last call a leave, means the leave came once and no
    // new enter slipped in.
    EXPECT_EQ(std::count_if(gone.begin(), gone.end(), [](const auto& c) { return c.phase != TriggerPhase::Stay; }), 1);
    EXPECT_LE(gone.size(), GetParam().how == SwitchOff::Destroy ? 2u : 1u);
    for (const auto& [collider, calls] : seen) {
        if (collider == target) continue;
        // The other four colliders must not notice the switch: three steps give three stays, with
        // no fresh enter or leave.
        EXPECT_EQ(calls.size(), 3u) << calls.front().tag << " stays, once per step";
        for (const auto& c : calls) EXPECT_EQ(c.phase, TriggerPhase::Stay);
    }

    // A destroyed object cannot be switched on again, and `frontal` must not be used past this
    // point in that case.
    if (GetParam().how == SwitchOff::Destroy) return;
    rec.calls.clear();
    if (GetParam().how == SwitchOff::Hide) frontal.setShown(true);
    else frontal.getComponent<Collider>()->setEnabled(true);
    // A single step, so the enter has to come in the first one after switching on.
    w.step();
    auto back = byCollider(rec.calls);
    ASSERT_EQ(back[target].size(), 1u);
    EXPECT_EQ(back[target][0].phase, TriggerPhase::Enter) << "switched on again, it enters again";
}

INSTANTIATE_TEST_SUITE_P(Ways, SceneTriggerSwitchOff,
                         ::testing::Values(SwitchCase{"Hidden", SwitchOff::Hide},
                                           SwitchCase{"Disabled", SwitchOff::Disable},
                                           SwitchCase{"Destroyed", SwitchOff::Destroy}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SceneTriggers, ATriggerOnABodyRidesWithItAndSeesWhatItMeets) {
    // A hitch-like sensor on the truck's nose meets a crate standing in its way. It reaches back
    // over the bumper and the cab's front (z 4.4 .. 4.7), so its own body is inside it all along.
    SceneWorld w;
    std::string err;
    TruckSetup setup;
    setup.cruise = 3;
    json camion = truck(setup);
    // Added as a child of the truck, so the sensor moves with the truck's body instead of standing
    // in the world.
    camion["children"].push_back(zone("Sensor", {0, 1.6f, 5.0f}, {1.5f, 1, 1.2f}));
    // The crate's near face is at z 14.5 and the sensor's front starts at 5.6, leaving 8.9 m to
    // cover: about 3 s at 3 m/s plus the run-up, within the 6 s given. In height, the sensor's 1.1
    // to 2.1 m overlaps the crate's 0 to 2 m.
    json caja = object("Caja", {0, 1, 15}, json::array({body(200, {}), box({1, 2, 1}, layers::kDefault)}));
    ASSERT_TRUE(w.load(scene({ground(Ground::Box), camion, caja}), err)) << err;
    w.seconds(6);
    const auto& calls = w.get<TriggerRecorder>("Camion/Sensor")->calls;
    ASSERT_FALSE(calls.empty()) << "the sensor reaches the crate";
    // The crate must be the very first report, so touching the ground or the truck's own parts
    // before it would fail here.
    EXPECT_EQ(calls.front().other, w.find("Caja")->getComponent<Collider>());
    EXPECT_EQ(calls.front().phase, TriggerPhase::Enter);
    const RigidBody* own = w.get<RigidBody>("Camion");
    // Following the recorded pointers is allowed here because this test destroys nothing.
    for (const auto& c : calls) EXPECT_NE(c.other->attachedRigidBody(), own) << "its own body is never reported";
}
