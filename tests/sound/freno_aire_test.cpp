#include <algorithm>

#include "engine/headless/fake_physics.h"
#include "engine/headless/recording_audio.h"
#include "level/game_fixture.h"
#include "sound/freno_aire.h"

namespace {

const char* kFreno = R"({"objects":[
  {"name":"Camion","components":[{"type":"RigidBody","mass":1000},
    {"type":"FrenoAire","RecursoFreno":"Camion/Freno","Sonido":"frenado"}],
   "children":[{"name":"Freno","components":[{"type":"AudioSource"}]}]}
]})";

class FrenoAireTest : public GameFixture {
protected:
    void SetUp() override {
        load(kFreno);
        step();
    }
    RigidBody& cuerpo() { return comp<RigidBody>("Camion"); }
    int silbidos() {
        const auto& c = static_cast<RecordingAudioSource&>(comp<AudioSource>("Camion/Freno")).calls;
        return int(std::count(c.begin(), c.end(), "play"));
    }
    // Holds a ground speed (m/s, along z) for some steps.
    void rodar(float v, int pasos = 10) {
        for (int i = 0; i < pasos; ++i) {
            cuerpo().setVelocity({0, 0, v});
            step();
        }
    }
};

TEST_F(FrenoAireTest, HissesOnceEachTimeTheTruckComesToRest) {
    struct Case {
        const char* what;
        std::vector<float> speeds;
        int hisses;
    } cases[] = {
        {"standing from the start", {0, 0}, 0},
        {"creeping, never really moving", {1.0f, 0, 1.2f, 0}, 0},
        {"a stop from 20 km/h", {5.5f, 2, 0.1f, 0}, 1},
        {"a stop in reverse", {-3, -0.1f}, 1},
        {"stopped and standing on", {5, 0, 0, 0}, 1},
        {"two stops", {5, 0, 4, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(kFreno);
        step();
        const int antes = silbidos();
        for (float v : c.speeds) rodar(v);
        EXPECT_EQ(silbidos() - antes, c.hisses);
    }
}

}  // namespace
