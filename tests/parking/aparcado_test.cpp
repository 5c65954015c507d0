/*
 * Follows the parking check from its corner, rear and wrong-way flags to the marker colour, the
 * countdown board and the payout. With the corners and the rear in place, a three-second hold
 * counts down; losing a flag restarts it, and completing it ends the run and pays. Tests raise the
 * whole set first and then clear single flags, and a step is needed before the result of a change
 * can be read.
 */
#include "parking/parking_fixture.h"

TEST_F(ParkingFixture, FourCornersWithoutTheRearIsApproaching) {
    setAll(true);
    control->trasera = false;
    step(10);
    EXPECT_EQ(marker(), entry(1));
    EXPECT_FLOAT_EQ(control->tiempoRestante, 3);
    EXPECT_FALSE(shown("Escenario/Tablero"));
}

TEST_F(ParkingFixture, FullHoldCountsThreeTwoOneZeroAndPaysOnce) {
    setAll(true);
    std::vector<std::string> digits;
    // 200 steps are 4 s, a second longer than the hold, so a repeated payment would lift the total
    // above 100.
    for (int i = 0; i < 200; ++i) {
        step();
        const std::string& d = text("Escenario/Tablero/Digito");
        // Records a digit just when it changes, which turns 200 readings into the order of the
        // countdown.
        if (digits.empty() || digits.back() != d) digits.push_back(d);
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_FALSE(control->aparcar);
    EXPECT_FALSE(shown("Escenario/Tablero"));
    EXPECT_TRUE(shown("UI/Final") && shown("UI/Final/Completado"));
    EXPECT_EQ(prefs().getInt("premium"), 100);
    EXPECT_EQ(marker(), entry(0));
}

TEST_F(ParkingFixture, HoldTakesThreeSecondsOfGameTime) {
    setAll(true);
    // 149 steps make 2.98 s and two more make 3.02 s. Testing on either side of step 150 leaves
    // room for rounding in the summed frame times.
    step(149);
    EXPECT_TRUE(control->aparcar);
    step(2);
    EXPECT_FALSE(control->aparcar);
}

TEST_F(ParkingFixture, DroppingAFlagMidHoldResetsAndHides) {
    setAll(true);
    seconds(1.5);
    EXPECT_TRUE(shown("Escenario/Tablero"));
    EXPECT_LT(control->tiempoRestante, 2);
    control->tr3 = false;
    step();
    EXPECT_FLOAT_EQ(control->tiempoRestante, 3);
    EXPECT_FALSE(shown("Escenario/Tablero"));
    EXPECT_EQ(text("Escenario/Tablero/Digito"), "3");
    control->tr3 = true;
    // Without the restart, 1.5 s and 2.5 s would add up to 4 s and finish the hold.
    seconds(2.5);
    EXPECT_TRUE(control->aparcar);  // the hold started again from 3
}

TEST_F(ParkingFixture, WrongWayColoursByBothFlagsOnly) {
    struct Case {
        bool parked, c1, c2;
        int colour;
    } cases[] = {
        {true, true, true, 2}, {false, true, true, 2}, {true, true, false, 0}, {false, false, true, 1},
    };
    for (auto& c : cases) {
        // Each row restores the flags and the full three seconds, so no hold carries over from the
        // row before.
        setAll(true);
        if (!c.parked) control->tr2 = false;
        control->contrario1 = c.c1;
        control->contrario2 = c.c2;
        control->tiempoRestante = 3;
        step();
        EXPECT_EQ(marker(), entry(c.colour)) << c.parked << c.c1 << c.c2;
    }
    // Both wrong-way flags do not stop the hold.
    setAll(true);
    // The hold still completes in 3.1 s, so these flags change the colour and nothing else in the
    // countdown.
    control->contrario1 = control->contrario2 = true;
    seconds(3.1);
    EXPECT_FALSE(control->aparcar);
}

TEST_F(ParkingFixture, NoFlagsKeepsTheLastColour) {
    Color authored = marker();
    step(5);
    EXPECT_EQ(marker(), authored);
    // One corner for a single step sets the approaching colour, which must remain after the flag
    // is cleared.
    control->tr1 = true;
    step();
    control->tr1 = false;
    step(5);
    EXPECT_EQ(marker(), entry(1));
}

TEST_F(ParkingFixture, NothingAfterTimeOut) {
    control->contando = true;
    control->tiempoLimite = 0;  // times out at the first counting step
    step();
    ASSERT_FALSE(control->enabled());
    setAll(true);
    // Longer than a full hold, so a component still running would have finished the parking and
    // paid.
    seconds(4);
    EXPECT_TRUE(control->aparcar);
    EXPECT_EQ(prefs().getInt("premium"), 0);
    EXPECT_FALSE(shown("UI/Final/Completado"));
}
