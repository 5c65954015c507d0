#include "camera/campo_tactil.h"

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
    void touches(std::initializer_list<Vec2> at) {
        Touch t[Input::kMaxTouches];
        int n = 0;
        for (Vec2 p : at) t[n] = Touch{n, p, {}}, ++n;
        engine().input().setTouches(t, n);
    }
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

TEST_F(CampoTactilTest, ReleaseGivesNothingNextFrameEvenIfThePointerMoved) {
    for (const char* name : kNames) {
        mouse({10, 10});
        down(name, -1, {10, 10});
        step();
        mouse({40, 30});
        up(name, -1, {40, 30});
        step();
        EXPECT_FALSE(field(name).presionado) << name;
        EXPECT_EQ(field(name).TouchDist, (Vec2{0, 0})) << name;
    }
}

// Which position a pressing pointer id follows, by the touches on the screen at the time.
TEST_F(CampoTactilTest, PointerIdPicksATouchByIndexOrFallsBackToTheMouse) {
    const Vec2 start{50, 50}, m{60, 50}, t0{50, 70}, t1{20, 50};
    struct Case {
        int id, touchCount;
        Vec2 follows;
    } cases[] = {
        {-1, 2, m},   // the mouse, whatever the touches
        {0, 1, t0},
        {1, 2, t1},
        {1, 1, m},    // the second finger's slot is gone
        {0, 0, m},
        {4, 2, m},
    };
    for (auto& k : cases) {
        down("Mirar", k.id, start);
        mouse(m);
        if (k.touchCount == 0) touches({});
        else if (k.touchCount == 1) touches({t0});
        else touches({t0, t1});
        step();
        EXPECT_EQ(field("Mirar").TouchDist, k.follows - start) << "id " << k.id << ", touches " << k.touchCount;
        EXPECT_EQ(field("Mirar").PointerOld, k.follows);
        up("Mirar", k.id, k.follows);
    }
}

TEST_F(CampoTactilTest, ASecondPointerTakesOverAndAnyReleaseEndsThePress) {
    touches({{0, 0}, {300, 300}});
    down("Mirar", 0, {0, 0});
    down("Mirar", 1, {300, 300});
    EXPECT_EQ(field("Mirar").pointerId, 1);
    touches({{5, 5}, {310, 300}});
    step();
    EXPECT_EQ(field("Mirar").TouchDist, (Vec2{10, 0}));
    up("Mirar", 0, {5, 5});
    EXPECT_FALSE(field("Mirar").presionado);
}

}  // namespace
