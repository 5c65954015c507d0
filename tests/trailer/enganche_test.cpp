#include "trailer/trailer_fixture.h"

namespace {

using P = TriggerPhase;

class EngancheTest : public TrailerFixture {};

TEST_F(EngancheTest, HitchStartsUncoupledOnTheTrucksBody) {
    EXPECT_FALSE(hitch().enganchado);
    EXPECT_EQ(hitch().CuerpoRigido, &truckBody());
    EXPECT_EQ(hitch().Conexion, nullptr);
    EXPECT_EQ(hitch()._Remolque, nullptr);
}

// Overlap alone couples, in the first step the collider is reported inside (an entry) or any
// later one (a stay), at any speed.
TEST_F(EngancheTest, CouplesInTheFirstStepInsideWhateverTheSpeed) {
    struct Case {
        P phase;
        float speed;
    } cases[] = {{P::Enter, 0}, {P::Enter, 25}, {P::Stay, 0}, {P::Stay, -8}};
    for (auto& k : cases) {
        SetUp();  // a fresh scene; the log carries on, so only new lines count
        game.log().takeNew();
        freeAxes();
        truckBody().setVelocity({0, 0, k.speed});
        inside(k.phase);
        EXPECT_TRUE(hitch().enganchado);
        EXPECT_EQ(hitch().Conexion, &joint());
        EXPECT_EQ(joint().connectedBody, &truckBody());
        EXPECT_TRUE(locked());
        EXPECT_EQ(hitch()._Remolque, &trailer());
        EXPECT_TRUE(trailer().subirSoporte);
        EXPECT_EQ(game.log().takeNew(), std::vector<std::string>{"ENGANCHADO"});
        // Coupled, further steps inside change nothing and log nothing.
        freeAxes();
        for (int i = 0; i < 3; ++i) inside();
        EXPECT_TRUE(game.log().takeNew().empty());
        EXPECT_FALSE(locked());
    }
}

TEST_F(EngancheTest, LeavingReArmsTheHitchButKeepsTheTrailerAttached) {
    inside(P::Enter);
    inside();
    inside(P::Leave);
    EXPECT_FALSE(hitch().enganchado);
    EXPECT_EQ(logged("PUEDE ENGANCHARSE"), 1);
    EXPECT_EQ(joint().connectedBody, &truckBody());
    EXPECT_TRUE(locked());
    inside(P::Leave);  // already re-armed: nothing more
    EXPECT_EQ(logged("PUEDE ENGANCHARSE"), 1);

    trailer().subirSoporte = false;
    freeAxes();
    inside(P::Enter);
    EXPECT_TRUE(hitch().enganchado);
    EXPECT_EQ(logged("ENGANCHADO"), 2);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(trailer().subirSoporte);
}

TEST_F(EngancheTest, OtherTagsNeverCoupleNorUncouple) {
    const char* others[] = {"Remolque/Caja", "Remolque/Mayuscula", "Remolque/Jugador", "Camion/Cuerpo"};
    for (const char* c : others) {
        feed(P::Enter, c);
        step();
        feed(P::Stay, c);
        step();
        feed(P::Leave, c);
        step();
    }
    EXPECT_FALSE(hitch().enganchado);
    EXPECT_EQ(joint().connectedBody, nullptr);
    EXPECT_TRUE(game.log().lines().empty());

    inside(P::Enter);
    for (const char* c : others) {
        feed(P::Leave, c);
        step();
    }
    EXPECT_TRUE(hitch().enganchado);
    EXPECT_EQ(logged("PUEDE ENGANCHARSE"), 0);
}

TEST_F(EngancheTest, ReleaseRequestsLogEachTimeAndLeaveTheTrailerAttached) {
    hitch()._SoltarTrailer();  // nothing coupled yet
    EXPECT_TRUE(game.log().lines().empty());
    EXPECT_FALSE(trailer().bajarSoporte);

    inside(P::Enter);
    hitch()._SoltarTrailer();
    comp<Button>("Mando/Soltar").click();  // the on-screen control
    EXPECT_EQ(logged("DES - ENGANCHANDO"), 2);
    EXPECT_TRUE(trailer().bajarSoporte);
    EXPECT_TRUE(hitch().enganchado);
    EXPECT_EQ(joint().connectedBody, &truckBody());
    EXPECT_TRUE(locked());
}

// The legs go up after coupling; a release lowers them and lets go once they are down, and the
// hitch, still counting itself coupled, waits for the collider to leave before coupling again.
TEST_F(EngancheTest, LegsRiseOnCouplingAndReleaseTheTrailerOnceDown) {
    ASSERT_FLOAT_EQ(legs(), 0);
    inside(P::Enter);
    const float perStep = Remolque::kVelocidadSoporte * 0.02f;
    inside();
    EXPECT_NEAR(legs(), perStep, 1e-6f);
    int n = 0;
    while (trailer().subirSoporte && n++ < 1000) inside();
    EXPECT_GT(legs(), Remolque::kAlturaSoporte);
    EXPECT_LT(legs(), Remolque::kAlturaSoporte + 2 * perStep);
    const float raised = legs();
    inside();
    EXPECT_FLOAT_EQ(legs(), raised);  // no request left: the legs stay

    hitch()._SoltarTrailer();
    n = 0;
    while (trailer().bajarSoporte && n++ < 1000) {
        EXPECT_EQ(joint().connectedBody, &truckBody());
        inside();
    }
    EXPECT_LT(legs(), 0);
    // Let go of the truck and held where it stands, as a trailer waits at the start of a level.
    EXPECT_EQ(joint().connectedBody, nullptr);
    EXPECT_TRUE(locked());
    EXPECT_EQ(logged("DES - ENGANCHADO"), 1);

    for (int i = 0; i < 5; ++i) inside();
    EXPECT_EQ(joint().connectedBody, nullptr);
    EXPECT_EQ(logged("ENGANCHADO"), 1);
    inside(P::Leave);
    inside(P::Enter);
    EXPECT_EQ(joint().connectedBody, &truckBody());
    EXPECT_EQ(logged("ENGANCHADO"), 2);
}

TEST_F(EngancheTest, AReleaseAskedWhileTheLegsRiseIsDropped) {
    inside(P::Enter);
    inside();
    hitch()._SoltarTrailer();
    inside();
    EXPECT_FALSE(trailer().bajarSoporte);
    EXPECT_TRUE(trailer().subirSoporte);
    EXPECT_EQ(joint().connectedBody, &truckBody());
}

}  // namespace
