/*
 * Feeds made-up trigger reports to the zone's corner and direction triggers and checks which
 * controller flags change after the next step. The flags are plain bools, not counts, which
 * decides what happens when two colliders share a corner.
 */
#include "parking/parking_fixture.h"

using P = TriggerPhase;

// Which flag a trigger report sets, by trigger and collider tag.
TEST_F(ParkingFixture, TriggerReportsSetTheirFlag) {
    // The pointer to member lets one loop check eight different flags of the same controller.
    struct Case {
        const char* trigger;
        const char* collider;
        bool ControlParqueo::*flag;
    } cases[] = {
        {"C1", "Cuerpo", &ControlParqueo::tr1},       {"C2", "Remolque", &ControlParqueo::tr2},
        {"C3", "Cuerpo", &ControlParqueo::tr3},       {"C4", "Cuerpo", &ControlParqueo::tr4},
        {"Frente", "Frente", &ControlParqueo::frontal}, {"Frente", "Cola", &ControlParqueo::contrario1},
        {"Fondo", "Cola", &ControlParqueo::trasera},    {"Fondo", "Frente", &ControlParqueo::contrario2},
    };
    // The rows share one scene, so the Leave at the end of a row also clears the ground for the
    // next.
    for (auto& c : cases) {
        // Corners count while a collider stays; direction triggers on entry.
        bool corner = std::string(c.trigger)[0] == 'C';
        feed(c.trigger, corner ? P::Stay : P::Enter, c.collider);
        step();
        EXPECT_TRUE(control->*c.flag) << c.trigger << " " << c.collider;
        feed(c.trigger, P::Leave, c.collider);
        step();
        EXPECT_FALSE(control->*c.flag) << c.trigger << " " << c.collider;
    }
}

TEST_F(ParkingFixture, OtherTagsAndBadCornerNumbersSetNothing) {
    feed("C1", P::Stay, "Frente");  // a front-end collider is not a body
    feed("C2", P::Stay, "Otro");
    feed("Frente", P::Enter, "Cuerpo");
    feed("C5", P::Stay, "Cuerpo");
    feed("C1", P::Enter, "Cuerpo");  // entry alone does not set a corner
    step();
    EXPECT_FALSE(control->tr1 || control->tr2 || control->tr3 || control->tr4 || control->frontal ||
                 control->trasera || control->contrario1 || control->contrario2);
}

TEST_F(ParkingFixture, TwoCollidersInOneCornerDropTheFlagUntilTheNextStay) {
    feed("C1", P::Stay, "Cuerpo");
    feed("C1", P::Stay, "Cuerpo2");
    step();
    feed("C1", P::Stay, "Cuerpo2");
    // Cuerpo2 is still inside, but one bool cannot remember that: the Leave from Cuerpo clears the
    // flag despite the Stay fed just before it. Cuerpo2's next Stay raises it again.
    feed("C1", P::Leave, "Cuerpo");
    step();
    EXPECT_FALSE(control->tr1);
    feed("C1", P::Stay, "Cuerpo2");
    step();
    EXPECT_TRUE(control->tr1);
}
