// Timed sequences: waits in game time or frames, stopping by handle or name, ending with their owner.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/engine_harness.h"

namespace {

// Sets a flag when the coroutine frame that holds it is destroyed.
struct FrameGone {
    bool* gone;
    ~FrameGone() { *gone = true; }
};

class Sequencer : public Component {
public:
    static constexpr const char* kTypeName = "Sequencer";
    static void describe(TypeBuilder<Sequencer>&) {}

    std::vector<std::string> marks;
    std::array<int, 4> ticks{};
    bool startTickerOnStart = false;

    void start() override {
        if (startTickerOnStart) startSequence(ticker(0));
    }
    // Marks "<name><i>" before each of `count` waits, then "<name>!".
    Sequence steps(std::string name, double seconds, int count) {
        for (int i = 0; i < count; ++i) {
            marks.push_back(name + std::to_string(i));
            co_await wait(seconds);
        }
        marks.push_back(name + "!");
    }
    Sequence ticker(int slot) {
        while (true) {
            ++ticks[std::size_t(slot)];
            co_await nextFrame();
        }
    }
    Sequence guarded(bool* gone, int slot) {
        FrameGone guard{gone};
        while (true) {
            ++ticks[std::size_t(slot)];
            co_await nextFrame();
        }
    }
    Sequence stopsItself(int slot) {
        ++ticks[std::size_t(slot)];
        stopSequence("self");
        co_await nextFrame();
        ticks[std::size_t(slot)] += 100;
    }
    // Starts `n` tickers on the next frame and then waits; each child runs at once to its first wait.
    Sequence spawner(int n, std::vector<int>* counters) {
        co_await nextFrame();
        for (int i = 0; i < n; ++i) {
            startSequence(counting(&(*counters)[std::size_t(i)]));
            if ((*counters)[std::size_t(i)] != 1) marks.push_back("child did not run at once");
        }
        co_await wait(100);
    }
    Sequence counting(int* counter) {
        while (true) {
            ++*counter;
            co_await nextFrame();
        }
    }
};

void registerTypes(Registry& r) { r.add<Sequencer>(); }

const char* kTwoSequencers = R"({"objects":[
    {"name": "A", "children": [{"name": "B", "components": [{"type": "Sequencer"}]}]},
    {"name": "C", "components": [{"type": "Sequencer"}]}]})";

struct SequenceFixture : ::testing::Test {
    EngineHarness h{registerTypes};
    Sequencer* b = nullptr;
    Sequencer* c = nullptr;
    void SetUp() override {
        h.load(kTwoSequencers);
        h.frames(1);
        b = &h.comp<Sequencer>("A/B");
        c = &h.comp<Sequencer>("C");
    }
};

TEST_F(SequenceFixture, RunsAtOnceUpToItsFirstWait) {
    SequenceId id = b->startSequence(b->steps("a", 0.5, 2));
    EXPECT_TRUE(bool(id));
    EXPECT_EQ(b->marks, std::vector<std::string>{"a0"});

    // No wait at all: the whole body runs inside startSequence, and stopping it later is harmless.
    b->startSequence(b->steps("z", 1, 0));
    EXPECT_EQ(b->marks.back(), "z!");
    b->stopSequence(id);
    h.frames(60);
    EXPECT_EQ(b->marks, (std::vector<std::string>{"a0", "z!"}));
}

struct WaitCase {
    float dt;
    double seconds;
    int waits;
    int framesToEnd;  // frames run before the step after the last wait
};

TEST_F(SequenceFixture, WaitsSecondsOfGameTime) {
    const WaitCase cases[] = {
        {1.0f / 60, 0.5, 1, 30}, {0.02f, 0.1, 1, 5},  {0.1f, 0.25, 1, 3},
        {0.05f, 0.05, 1, 1},     {1.0f / 60, 0, 1, 1}, {0.1f, 0.3, 3, 9},  // each wait counts from its resume
    };
    for (const WaitCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << k.dt << ", wait " << k.seconds << " x" << k.waits);
        b->marks.clear();
        b->startSequence(b->steps("s", k.seconds, k.waits));
        int n = 0;
        while (b->marks.back() != "s!" && n < 1000) {
            h.frames(1, k.dt);
            ++n;
        }
        EXPECT_EQ(n, k.framesToEnd);
    }
}

TEST_F(SequenceFixture, NextFrameResumesOncePerFrame) {
    b->startSequence(b->ticker(0));  // between frames: runs now, then once in each following frame
    h.frames(5);
    EXPECT_EQ(b->ticks[0], 6);

    // Started inside a frame (from start), a one-frame wait ends in the next frame, not this one.
    EngineHarness fresh{registerTypes};
    fresh.load(R"({"objects":[{"name": "S", "components": [{"type": "Sequencer"}]}]})");
    auto& s = fresh.comp<Sequencer>("S");
    s.startTickerOnStart = true;
    fresh.frames(1);
    EXPECT_EQ(s.ticks[0], 1);
    fresh.frames(3);
    EXPECT_EQ(s.ticks[0], 4);
}

TEST_F(SequenceFixture, StopsByHandleAndByNameOnItsOwnerOnly) {
    SequenceId first = b->startSequence(b->ticker(0));
    b->startSequence(b->ticker(1), "walk");
    b->startSequence(b->ticker(2), "walk");
    c->startSequence(c->ticker(0), "walk");
    h.frames(2);
    ASSERT_EQ(b->ticks, (std::array<int, 4>{3, 3, 3, 0}));

    c->stopSequence(first);  // another component's handle does nothing
    b->stopSequence(first);
    h.frames(2);
    EXPECT_EQ(b->ticks, (std::array<int, 4>{3, 5, 5, 0}));

    b->stopSequence("walk");
    h.frames(2);
    EXPECT_EQ(b->ticks, (std::array<int, 4>{3, 5, 5, 0}));
    EXPECT_EQ(c->ticks[0], 7);

    // A sequence may stop itself by name; it never resumes after its wait.
    b->startSequence(b->stopsItself(3), "self");
    h.frames(3);
    EXPECT_EQ(b->ticks[3], 1);
}

TEST_F(SequenceFixture, EndsWithItsOwnerObject) {
    bool gone = false;
    b->startSequence(b->guarded(&gone, 0));
    c->startSequence(c->ticker(0));
    h.frames(2);
    ASSERT_EQ(b->ticks[0], 3);

    h.at("A").destroy();  // the owner's ancestor: ends at the end of the next frame, which still runs it
    EXPECT_FALSE(gone);
    h.frames(1);
    EXPECT_TRUE(gone);
    EXPECT_EQ(h.scene().find("A/B"), nullptr);
    h.frames(3);
    EXPECT_EQ(c->ticks[0], 7);
}

TEST_F(SequenceFixture, StandsStillAtTimeScaleZero) {
    b->startSequence(b->steps("p", 0.5, 1));
    h.frames(15);  // 0.25 s
    h.time().setTimeScale(0);
    double frozen = h.time().time();
    h.frames(600);
    EXPECT_EQ(b->marks.back(), "p0");
    EXPECT_EQ(h.time().time(), frozen);
    EXPECT_EQ(h.time().deltaTime(), 0.0f);

    h.time().setTimeScale(1);  // the rest of the wait, not all of it, remains
    h.frames(14);
    EXPECT_EQ(b->marks.back(), "p0");
    h.frames(1);
    EXPECT_EQ(b->marks.back(), "p!");
}

TEST_F(SequenceFixture, SequencesStartedInsideASequenceRunAtOnceAndKeepRunning) {
    std::vector<int> counters(300);  // more than the scheduler keeps room for
    b->startSequence(b->spawner(300, &counters));
    h.frames(1);
    h.frames(2);
    EXPECT_EQ(b->marks, std::vector<std::string>{});
    for (int k : counters) ASSERT_EQ(k, 3);
}

}  // namespace
