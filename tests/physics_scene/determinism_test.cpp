// Two runs of the same scene through the engine end with bit-identical object poses.
#include <gtest/gtest.h>

#include <cstring>

#include "physics_scene/scene_rigs.h"

using namespace scene_rigs;

namespace {

// Folds raw bytes into h by the FNV-1a step, xor first and multiply after, wrapping modulo 2^64.
// Hashing bytes rather than values makes the comparison exact: 0.0f and -0.0f give different
// hashes. The types passed in must have no padding, since their whole size is read.
void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

// Takes the parent before its children, in index order, so the hash depends on the order of the
// hierarchy as well as on the poses.
void hashTree(const GameObject& o, std::uint64_t& h) {
    const Vec3 p = o.position();
    const Quat q = o.rotation();
    mix(h, &p, sizeof p);
    mix(h, &q, sizeof q);
    for (std::size_t i = 0; i < o.childCount(); ++i) hashTree(*o.child(i), h);
}

std::uint64_t poseHash(Scene& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < s.rootCount(); ++i) hashTree(*s.root(i), h);
    return h;
}

struct Outcome {
    std::uint64_t start = 0, end = 0;
    long triggerCalls = 0;
};

// Builds a fresh world on every call, so nothing carries over between runs. If the load fails,
// both hashes stay 0 and the test's start/end check fails too.
Outcome drive() {
    SceneWorld w;
    std::string err;
    TruckSetup setup;
    setup.withBox = false;
    setup.cruise = 6;
    setup.steer = 8;
    json objects = {ground(Ground::Mesh), truck(setup), trailer(setup.position + Vec3{0, 0, -2.2f}, "Camion")};
    for (int i = 0; i < 4; ++i) {
        objects.push_back(zone("Zona" + std::to_string(i), {8.0f * float(i) - 12, 1.5f, 12}, {6, 3, 6}, "TriggerCounter"));
        // Cubes of 1.2 m at 1.5 m spacing start 0.3 m apart, each 0.3 m further along z than the
        // one below.
        objects.push_back(object("Caja" + std::to_string(i), {-20, 1.0f + 1.5f * float(i), 30 + 0.3f * float(i)},
                                 json::array({body(300, {}), box({1.2f, 1.2f, 1.2f}, layers::kDefault)})));
    }
    Outcome r;
    if (!w.load(scene(objects), err)) {
        ADD_FAILURE() << err;
        return r;
    }
    r.start = poseHash(w.scene());
    w.step(500);
    r.end = poseHash(w.scene());
    for (int i = 0; i < 4; ++i) {
        auto* c = w.get<TriggerCounter>("Zona" + std::to_string(i));
        r.triggerCalls += c->enters + c->stays + c->leaves;
    }
    return r;
}

}  // namespace

TEST(SceneDeterminism, FiveHundredStepsTwiceGiveTheSamePoses) {
    const Outcome a = drive();
    const Outcome b = drive();
    EXPECT_NE(a.start, a.end) << "the rig has to move for the comparison to mean anything";
    EXPECT_GT(a.triggerCalls, 0) << "and cross trigger zones";
    // Checking the start apart from the end tells a difference in loading from one in stepping.
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.triggerCalls, b.triggerCalls);
}
