// The cockpit's trailer controls over the hitch: when the release button may be pressed, what the
// player sees and hears at coupling and release, and legs that wait for the rig to stop.
#include "engine/headless/recording_audio.h"
#include "trailer/trailer_fixture.h"

namespace {

using P = TriggerPhase;

class MandoRemolqueTest : public TrailerFixture {
protected:
    MandoRemolque& mando() { return comp<MandoRemolque>("Mando"); }
    bool button() { return at("Mando/Soltar").shown(); }
    // The notice on show, or "" for none; fails when more than one is.
    std::string notice() {
        std::string on;
        for (const char* n : {"Enganchado", "Bajando", "Suelto", "Detener"})
            if (at(std::string("Mando/") + n).shown()) {
                EXPECT_EQ(on, "") << "two notices at once";
                on = n;
            }
        return on;
    }
    RecordingAudioSource& sound() { return static_cast<RecordingAudioSource&>(comp<AudioSource>("Mando")); }
    std::string clip() { return sound().clip ? sound().clip->name : ""; }
    // Steps with the coupling collider inside until the legs stop moving.
    void settle() {
        for (int n = 0; n < 500 && (trailer().subirSoporte || trailer().bajarSoporte); ++n) inside();
    }
};

TEST_F(MandoRemolqueTest, ReleaseButtonOnlyWhileCoupledWithTheLegsUp) {
    step(20);
    EXPECT_FALSE(button()) << "nothing coupled";
    inside(P::Enter);
    inside();
    EXPECT_FALSE(button()) << "legs still rising";
    settle();
    inside();
    EXPECT_TRUE(button());
    inside(P::Leave);  // the collider strays out while the trailer stays attached
    step();
    EXPECT_TRUE(button());
    inside(P::Enter);  // and back in: coupled again where it is, legs already up
    settle();
    inside();
    EXPECT_TRUE(button());

    comp<Button>("Mando/Soltar").click();
    inside();
    EXPECT_FALSE(button()) << "legs going down";
    settle();
    inside();
    EXPECT_EQ(joint().connectedBody, nullptr);
    EXPECT_FALSE(button()) << "released";
    comp<Button>("Mando/Soltar").click();  // a stray press on the hidden button asks nothing
    EXPECT_FALSE(trailer().bajarSoporte);
}

TEST_F(MandoRemolqueTest, CouplingAndReleaseEachShowANoticeAndPlayASound) {
    step();
    EXPECT_EQ(notice(), "");
    inside(P::Enter);
    inside();
    EXPECT_EQ(notice(), "Enganchado");
    EXPECT_EQ(clip(), "enganche");
    EXPECT_EQ(sound().calls.back(), "play");
    settle();
    seconds(mando().duracionAviso);
    EXPECT_EQ(notice(), "") << "the notice goes after a while";

    mando()._SoltarTrailer();
    inside();
    EXPECT_EQ(notice(), "Bajando");
    const auto plays = std::count(sound().calls.begin(), sound().calls.end(), "play");
    settle();
    inside();
    EXPECT_EQ(notice(), "Suelto");
    EXPECT_EQ(clip(), "suelta");
    EXPECT_EQ(std::count(sound().calls.begin(), sound().calls.end(), "play"), plays + 1);
    seconds(mando().duracionAviso);
    EXPECT_EQ(notice(), "");

    // Coupling again after the hitch has left gives the cue again.
    inside(P::Leave);
    inside(P::Enter);
    inside();
    EXPECT_EQ(notice(), "Enganchado");
    EXPECT_EQ(clip(), "enganche");
}

TEST_F(MandoRemolqueTest, LegsWaitForTheRigToStopBeforeLettingGo) {
    inside(P::Enter);
    settle();
    RigidBody& body = comp<RigidBody>("Remolque");
    body.setVelocity({0, 0, 2});
    mando()._SoltarTrailer();
    const float raised = legs();
    for (int i = 0; i < 100; ++i) inside();
    EXPECT_FLOAT_EQ(legs(), raised);
    EXPECT_TRUE(trailer().bajarSoporte);
    EXPECT_EQ(joint().connectedBody, &truckBody());
    EXPECT_EQ(notice(), "Detener");

    body.setVelocity({0, 0, 0});
    inside();
    EXPECT_LT(legs(), raised);
    EXPECT_EQ(notice(), "Bajando");
    settle();
    EXPECT_EQ(joint().connectedBody, nullptr);
}

TEST_F(MandoRemolqueTest, FindsTheHitchOfATruckThatAppearsLater) {
    load(kTrailerScene, "Escenario");
    at("Camion").setShown(false);  // not spawned yet: nothing tagged "Player" is active
    step(5);
    EXPECT_EQ(mando()._Enganche, nullptr);
    at("Camion").setShown(true);
    inside(P::Enter);
    inside();
    EXPECT_EQ(mando()._Enganche, &hitch());
    EXPECT_EQ(notice(), "Enganchado");
}

}  // namespace
