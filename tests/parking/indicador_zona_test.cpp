#include "parking/parking_fixture.h"

// The tick and the cross follow the marker's colour through every state the player can see.
TEST_F(ParkingFixture, ZoneShapesRepeatTheMarkerColour) {
    struct Case {
        const char* state;
        bool parked, c1, c2;
        bool tick, cross;
    } cases[] = {
        {"approaching", false, false, false, false, false},
        {"holding", true, false, false, true, false},
        {"one wrong-way flag", true, true, false, true, false},
        {"wrong way while holding", true, true, true, false, true},
        {"wrong way while approaching", false, true, true, false, true},
        {"approaching again", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        setAll(true);
        if (!c.parked) control->tr4 = false;
        control->contrario1 = c.c1;
        control->contrario2 = c.c2;
        step();
        EXPECT_EQ(shown("Zona/Visto"), c.tick);
        EXPECT_EQ(shown("Zona/Cruz"), c.cross);
    }
}

TEST_F(ParkingFixture, ZoneTickStaysAfterSuccessAndIdleKeepsTheLastShape) {
    // Before any evaluation the marker has its authored colour: no shape.
    step(3);
    EXPECT_FALSE(shown("Zona/Visto"));
    EXPECT_FALSE(shown("Zona/Cruz"));
    setAll(true);
    seconds(3.5);
    ASSERT_FALSE(control->aparcar);
    EXPECT_TRUE(shown("Zona/Visto"));
    // Nothing evaluates after success; the marker and its tick stay as they were.
    setAll(false);
    step(5);
    EXPECT_TRUE(shown("Zona/Visto"));
}
