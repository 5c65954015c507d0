// Steady-state frames make no heap allocations: hooks, physics steps, looping sequences, lookups and
// pointer drags on a scene of a few hundred objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "common/rotation.h"
#include "platform/widgets.h"
#include "support/engine_harness.h"

namespace {

// Does a typical object's work in every hook and counts it, so the tests can show that the
// measured frames were not idle.
class Spinner : public Component {
public:
    static constexpr const char* kTypeName = "Spinner";
    static void describe(TypeBuilder<Spinner>& t) {
        t.field<&Spinner::speed>("speed").field<&Spinner::partner>("partner").field<&Spinner::pulsing>("pulsing");
    }
    float speed = 90;
    GameObject* partner = nullptr;
    bool pulsing = false;
    int pulses = 0, frames = 0, steps = 0;
    std::vector<Spinner*> below;

    void start() override {
        // Room for more than the three Spinners of a row, so collecting them never has to grow the
        // list.
        below.reserve(8);
        if (pulsing) startSequence(pulse(), "pulso");
    }
    void update() override {
        ++frames;
        GameObject& o = gameObject();
        o.setLocalRotation(o.localRotation() * angleAxis(speed * services().time.deltaTime(), Vec3::up()));
        // Lookups game code makes every frame.
        if (o.getComponentInParent<Spinner>() != this) ++misses;
        // Just row 50 carries this tag, so the search has to find one object among hundreds.
        if (!scene().findWithTag("Meta")) ++misses;
        if (partner && !scene().find("Fila0/Hijo0")) ++misses;
        // clear() keeps the capacity, which lets the refill below reuse the same storage.
        below.clear();
        o.getComponentsInChildren(below, false);
    }
    void fixedUpdate() override {
        ++steps;
        GameObject& o = gameObject();
        o.setPosition(o.position() + o.forward() * (0.01f * services().time.fixedDeltaTime()));
    }
    // Loops forever inside one coroutine, so its frame is created once, when start() launches it,
    // and not again for each pulse.
    Sequence pulse() {
        while (true) {
            co_await wait(0.1);
            ++pulses;
            co_await nextFrame();
        }
    }
    // Lookups that gave the wrong answer. It must stay 0, or the frames would be measuring failed
    // searches.
    int misses = 0;
};

class Dragged : public Component {
public:
    static constexpr const char* kTypeName = "Dragged";
    static void describe(TypeBuilder<Dragged>&) {}
    int drags = 0;
    void onPointerDrag(const PointerEvent&) override { ++drags; }
};

void registerTypes(Registry& r) {
    r.add<Spinner>();
    r.add<Dragged>();
}

// 100 rows, each a root with two children, every one spinning; one in three pulses on a sequence.
std::string sceneOfSpinners() {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) {
        // k numbers the spinners across all rows: row i uses 3i for its root and 3i+1 and 3i+2 for
        // its children. So k % 3 == 0 makes exactly the roots pulse, and odd k gets a partner.
        auto spinner = [&](int k) {
            return nlohmann::json{{"type", "Spinner"}, {"speed", 10 + k}, {"pulsing", k % 3 == 0},
                                  {"partner", k % 2 ? nlohmann::json("Fila0") : nlohmann::json(nullptr)}};
        };
        nlohmann::json children = nlohmann::json::array();
        for (int c = 0; c < 2; ++c)
            children.push_back({{"name", "Hijo" + std::to_string(c)},
                                {"position", {c, 0, 1}},
                                {"components", nlohmann::json::array({spinner(i * 3 + c + 1)})}});
        objects.push_back({{"name", "Fila" + std::to_string(i)},
                           {"tag", i == 50 ? "Meta" : ""},
                           {"position", {i, 0, 0}},
                           {"components", nlohmann::json::array({spinner(i * 3)})},
                           {"children", children}});
    }
    objects.push_back(nlohmann::json::parse(R"({"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Palanca", "components": [{"type": "Layout"}, {"type": "Dragged"}]}]})"));
    return nlohmann::json{{"objects", objects}}.dump();
}

struct SteadyFrames : ::testing::Test {
    EngineHarness h{registerTypes};
    Vec2 at;
    int frame = 0;
    void SetUp() override {
        h.load(sceneOfSpinners());
        // The press must land on the widget that has Dragged, so its centre is read after loading
        // and before the first frame runs.
        at = h.comp<Layout>("UI/Palanca").screenRect().center();
        // A pointer held on a widget and dragged a little every frame.
        h.engine().gatherInput = [this] {
            Engine& e = h.engine();
            // The first frame presses and each later one drags. The offset runs 2, 0, 1, 2 and so
            // on, so the pointer is in a new place every time.
            if (frame++ == 0) e.router().down(*e.scene(), 0, at);
            else e.router().drag(*e.scene(), 0, at + Vec2{float(frame % 3), 0});
        };
        h.frames(30);  // every start done, every sequence running, every list at its size
    }
};

TEST_F(SteadyFrames, MakeNoHeapAllocations) {
    long count;
    {
        AllocationScope scope;
        h.frames(100);
        // The count is taken before any EXPECT runs, since the assertions may allocate on their
        // own account.
        count = scope.count();
    }
    EXPECT_EQ(count, 0);
    // The frames did the work they were meant to.
    auto& s = h.comp<Spinner>("Fila0");
    // 30 warm-up frames from SetUp and the 100 counted ones.
    EXPECT_EQ(s.frames, 130);
    EXPECT_GT(s.steps, 100);
    EXPECT_GT(s.pulses, 10);
    EXPECT_EQ(s.misses, 0);
    // The root's own Spinner and those of its two children.
    EXPECT_EQ(s.below.size(), 3u);
    // One fewer than the 130 frames, because the first was the press.
    EXPECT_EQ(h.comp<Dragged>("UI/Palanca").drags, 129);
}

TEST_F(SteadyFrames, MakeNoHeapAllocationsWhilePaused) {
    h.time().setTimeScale(0);
    // Whatever the change of time scale sets off once happens in these frames, outside the count.
    h.frames(5);
    long count;
    {
        AllocationScope scope;
        h.frames(100);
        count = scope.count();
    }
    EXPECT_EQ(count, 0);
    // Both totals include the warm-up, so they agree only if fixedUpdate ran once for each physics
    // step, with no extra calls while paused.
    EXPECT_EQ(h.physics().steps, h.comp<Spinner>("Fila0").steps);
}

}  // namespace
