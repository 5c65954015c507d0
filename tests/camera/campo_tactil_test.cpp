#include "camera/campo_tactil.h"

#include <vector>

#include "level/game_fixture.h"
#include "platform/input.h"

namespace {

// The same behaviour under both names.
const char* kFields = R"({"objects":[
  {"name":"Mirar","components":[{"type":"CampoTactil"}]},
  {"name":"Zoom","components":[{"type":"ZoomTactil"}]}
]})";

class CampoTactilTest : public GameFixture {
protected:
    void SetUp() override {
        load(kFields);
        step();
    }
    void down(const char* field, int id, Vec2 p) { scene().dispatchPointer(at(field), 0, PointerEvent{id, p, {}}); }
    void up(const char* field, int id, Vec2 p) { scene().dispatchPointer(at(field), 2, PointerEvent{id, p, {}}); }
    void mouse(Vec2 p) { engine().input().setMouse(p); }
    // Ids follow the order of the list, starting at 0. A list that begins with another id has to
    // be built by hand, as the takeover test does.
    void touches(std::initializer_list<Vec2> at) {
        Touch t[Input::kMaxTouches];
        int n = 0;
        for (Vec2 p : at) t[n] = Touch{n, p, {}}, ++n;
        engine().input().setTouches(t, n);
    }
    // Looking up by CampoTactil also finds the ZoomTactil component, so both fields share the same
    // checks.
    CampoTactil& field(const char* name) { return *at(name).getComponent<CampoTactil>(); }
    static constexpr const char* kNames[] = {"Mirar", "Zoom"};
};

TEST_F(CampoTactilTest, ZoomFieldIsATouchFieldUnderItsOwnName) {
    EXPECT_EQ(field("Zoom").type().name, "ZoomTactil");
    EXPECT_EQ(field("Zoom").type().fields.size(), field("Mirar").type().fields.size());
}

TEST_F(CampoTactilTest, HoldingStillGivesNothingAndAMoveGivesThatFramesMovement) {
    for (const char* name : kNames) {
        mouse({100, 100});
        down(name, -1, {100, 100});
        step();
        EXPECT_EQ(field(name).TouchDist, (Vec2{0, 0})) << name;
        mouse({100, 112});
        step();
        EXPECT_EQ(field(name).TouchDist, (Vec2{0, 12})) << name;
        step();
        EXPECT_EQ(field(name).TouchDist, (Vec2{0, 0})) << name;  // the last frame's movement only
        up(name, -1, {100, 112});
    }
}

// A finger, too, gives only this frame's movement: held still, or not reported this frame, nothing.
TEST_F(CampoTactilTest, AFingerGivesOnlyThisFramesMovement) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        touches({{0, 0}});
        down(name, 0, {0, 0});
        step();
        EXPECT_EQ(field(name).TouchDist, (Vec2{0, 0}));
        const struct {
            std::vector<Vec2> dedos;
            Vec2 movido;
        } cuadros[] = {{{{8, 0}}, {8, 0}}, {{{8, 0}}, {0, 0}}, {{{12, 3}}, {4, 3}}, {{}, {0, 0}}, {{{12, 5}}, {0, 2}}};
        for (const auto& c : cuadros) {
            Touch t[Input::kMaxTouches];
            int n = 0;
            for (Vec2 p : c.dedos) t[n] = Touch{0, p, {}}, ++n;
            engine().input().setTouches(t, n);
            step();
            EXPECT_EQ(field(name).TouchDist, c.movido);
        }
        up(name, 0, {12, 5});
    }
}

TEST_F(CampoTactilTest, ReleaseGivesNothingNextFrameEvenIfThePointerMoved) {
    for (const char* name : kNames) {
        mouse({10, 10});
        down(name, -1, {10, 10});
        step();
        // The pointer moves by (30, 20) and lifts before the next step, so a field that still
        // measured after the release would report that move.
        mouse({40, 30});
        up(name, -1, {40, 30});
        step();
        EXPECT_FALSE(field(name).presionado) << name;
        EXPECT_EQ(field(name).TouchDist, (Vec2{0, 0})) << name;
    }
}

// The pressing pointer is followed by its id, wherever it sits in the list of touches.
TEST_F(CampoTactilTest, PointerFollowsItsOwnTouchByIdOrTheMouse) {
    const Vec2 start{50, 50}, m{60, 50}, t0{50, 70}, t1{20, 50};
    struct Case {
        const char* what;
        int id;
        std::vector<Touch> on;
        Vec2 follows;
    } cases[] = {
        {"the mouse, whatever the touches", -1, {{0, t0, {}}, {1, t1, {}}}, m},
        {"the only finger", 0, {{0, t0, {}}}, t0},
        {"the second of two", 1, {{0, t0, {}}, {1, t1, {}}}, t1},
        {"the first finger lifted: the second now leads the list", 1, {{1, t1, {}}}, t1},
        {"its touch not reported: no movement", 1, {}, start},
        {"an id no touch has", 4, {{0, t0, {}}, {1, t1, {}}}, start},
    };
    for (auto& k : cases) {
        // Each press starts again from (50, 50), so the mouse case gives (10, 0) and t1 gives
        // (-30, 0). When no touch has the id, the old point stays and the difference is zero.
        down("Mirar", k.id, start);
        mouse(m);
        engine().input().setTouches(k.on.data(), int(k.on.size()));
        step();
        EXPECT_EQ(field("Mirar").TouchDist, k.follows - start) << k.what;
        EXPECT_EQ(field("Mirar").PointerOld, k.follows) << k.what;
        up("Mirar", k.id, k.follows);
    }
}

TEST_F(CampoTactilTest, ASecondPointerTakesOverAndOnlyItsReleaseEndsThePress) {
    touches({{0, 0}, {300, 300}});
    down("Mirar", 0, {0, 0});
    down("Mirar", 1, {300, 300});
    EXPECT_EQ(field("Mirar").pointerId, 1);
    touches({{5, 5}, {310, 300}});
    step();
    EXPECT_EQ(field("Mirar").TouchDist, (Vec2{10, 0}));
    up("Mirar", 0, {5, 5});
    EXPECT_TRUE(field("Mirar").presionado) << "the finger it was taken from lifted";
    // Finger 1 is now at index 0 of the list. Found by id, it moves from 310 to 320, the expected
    // 10.
    Touch quedan[] = {{1, {320, 300}, {}}};
    engine().input().setTouches(quedan, 1);
    step();
    EXPECT_EQ(field("Mirar").TouchDist, (Vec2{10, 0})) << "the drag goes on without a jump";
    up("Mirar", 1, {320, 300});
    EXPECT_FALSE(field("Mirar").presionado);
}

}  // namespace
