/*
 * Checks knocks, camera shake and tyre squeal on a one-truck scene without any collision. The
 * tests write the body's velocity and the fake wheel's slip directly, step the game, then read
 * what Impacto did to the recording audio sources, to temblor and chirrido, and to the camera. A
 * knock here is a jump of velocity within one step, so speed must be built up gradually
 * beforehand. The rows of a table share one truck, so each starts from the velocity and sound
 * state the row before it left.
 */
#include <algorithm>

#include "engine/headless/fake_physics.h"
#include "engine/headless/recording_audio.h"
#include "level/game_fixture.h"
#include "sound/impacto.h"

namespace {

const char* kImpacto = R"({"objects":[
  {"name":"MainCamera","tag":"MainCamera","position":[0,5,-10]},
  {"name":"Camion","components":[{"type":"RigidBody","mass":1000},
    {"type":"Impacto","RecursoGolpe":"Camion/Golpe","RecursoChirrido":"Camion/Chirrido","Ruedas":["Camion/Rueda"]}],
   "children":[{"name":"Golpe","components":[{"type":"AudioSource","clip":"golpe"}]},
               {"name":"Chirrido","components":[{"type":"AudioSource","clip":"chirrido","loop":true}]},
               {"name":"Rueda","components":[{"type":"Wheel"}]}]}
]})";

class ImpactoTest : public GameFixture {
protected:
    void SetUp() override {
        load(kImpacto);
        step();
    }
    Impacto& impacto() { return comp<Impacto>("Camion"); }
    RigidBody& cuerpo() { return comp<RigidBody>("Camion"); }
    RecordingAudioSource& fuente(const std::string& n) {
        return static_cast<RecordingAudioSource&>(comp<AudioSource>("Camion/" + n));
    }
    // Counts over the source's whole history, so callers compare against a count taken earlier.
    int golpes() {
        const auto& c = fuente("Golpe").calls;
        return int(std::count(c.begin(), c.end(), "play"));
    }
    // Speeds up gently (as an engine would) to `from`, then goes to `to` within one step.
    void choque(float from, float to) {
        const Vec3 v0 = cuerpo().velocity();
        // The ramp starts at the current velocity. The steepest in these tests, 0.5 to 12.5 m/s,
        // adds 0.3 m/s a step, well under the 2 m/s of the smallest knock expected to sound.
        for (int i = 1; i <= 40; ++i) {
            cuerpo().setVelocity(v0 + (Vec3{0, 0, from} - v0) * (float(i) / 40));
            step();
        }
        cuerpo().setVelocity({0, 0, to});
        step();
    }
};

// The rows bracket two limits on the change of speed: 1.2 m/s is silent and 2 sounds, while 2 does
// not shake and 6 does. The count is taken before the ramp, so a knock heard during the speeding
// up fails the row too.
TEST_F(ImpactoTest, AKnockSoundsByItsSpeedAndAHardOneShakesTheCamera) {
    struct Case {
        const char* what;
        float from, to;
        bool sounds, shakes;
    } cases[] = {
        {"hard braking is no knock", 8, 7.9f, false, false},
        {"a nudge at walking pace", 1.2f, 0, false, false},
        {"a bump into a cone", 2.5f, 0.5f, true, false},
        {"a container at 45 km/h", 12.5f, 0.5f, true, true},
        {"backing into a wall", -6, 0, true, true},
    };
    std::vector<std::pair<float, float>> loudness;  // knock, volume
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int before = golpes();
        choque(c.from, c.to);
        EXPECT_EQ(golpes() - before, c.sounds ? 1 : 0);
        EXPECT_EQ(impacto().temblor > 0, c.shakes);
        if (c.sounds) loudness.push_back({std::fabs(c.from - c.to), fuente("Golpe").volume});
        step(30);  // the shake and the cool-down pass
    }
    // A harder knock is louder.
    std::sort(loudness.begin(), loudness.end());
    // Sorted by knock these are 2, 6 and 12 m/s, so the volumes must rise strictly in that order.
    ASSERT_EQ(loudness.size(), 3u);
    EXPECT_LT(loudness[0].second, loudness[1].second);
    EXPECT_LT(loudness[1].second, loudness[2].second);
}

TEST_F(ImpactoTest, TheShakeMovesTheCameraAndLeavesItWhereItWas) {
    const Vec3 home = at("MainCamera").position();
    choque(12, 0);
    ASSERT_GT(impacto().temblor, 0);
    // Keeps the largest offset of ten steps, since a shaking camera may pass close to home on any
    // single one.
    float moved = 0;
    for (int i = 0; i < 10; ++i) {
        step();
        moved = std::max(moved, (at("MainCamera").position() - home).length());
    }
    EXPECT_GT(moved, 0.05f);
    step(40);
    EXPECT_LT((at("MainCamera").position() - home).length(), 1e-4f);
}

TEST_F(ImpactoTest, TyresSquealWhenSlidingHardAtSpeedOnly) {
    auto& rueda = static_cast<FakeWheel&>(comp<Wheel>("Camion/Rueda"));
    struct Case {
        const char* what;
        float speed, slip, angle;
        bool squeals;
    } cases[] = {
        {"rolling", 10, 0.05f, 0.02f, false},
        {"wheelspin", 6, 0.8f, 0, true},
        {"sliding sideways", 12, 0.1f, 0.6f, true},
        {"locked at a crawl", 1, 1, 0, false},
        {"rolling again", 10, 0.05f, 0.02f, false},
    };
    // Going from row to row changes speed abruptly, 12 to 1 m/s for instance, which is
    // knock-sized; only the squeal is checked here, so that does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cuerpo().setVelocity({0, 0, c.speed});
        rueda.setGround({0, 1, 0}, c.slip, c.angle);
        step(2);
        EXPECT_EQ(fuente("Chirrido").isPlaying(), c.squeals);
        EXPECT_EQ(impacto().chirrido > 0, c.squeals);
    }
    rueda.setAirborne();
    cuerpo().setVelocity({0, 0, 10});
    step(2);
    EXPECT_FALSE(fuente("Chirrido").isPlaying()) << "a wheel in the air has nothing to squeal on";
}

}  // namespace
