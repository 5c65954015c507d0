// The test truck on real Bullet, started and driven through the driver input.
#include <algorithm>

#include "controls/entrada.h"
#include "engine/headless/recording_audio.h"
#include "integration/bullet_fixture.h"
#include "sound/sonido_vehiculo.h"
#include "vehicle/control_vehiculo.h"

namespace {
// The ground box is 1 high and centred at -0.5, so its top is at 0 when level, and the truck drops
// onto it from 0.3.
std::string truckScene(double slope) {
    return R"({"objects":[)" + groundJson(slope) + R"(,
      {"template":"test/camion_prueba","name":"Camion","position":[0,0.3,0]},
      {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada"}]}]})";
}
}  // namespace

class CamionBullet : public BulletFixture {
protected:
    // Call this first in each test: the three pointers belong to the scene it loads. The cast
    // holds because the headless platform supplies recording audio sources.
    void start(double slope = 0) {
        load(truckScene(slope));
        frames(2);
        entrada = &comp<Entrada>("Escenario");
        camion = &comp<ControlVehiculo>("Camion");
        motor = static_cast<RecordingAudioSource*>(camion->_SonidoVehiculo->RecursoAudio);
    }
    void select(int marcha) {
        selectGear(*entrada, marcha);
        ASSERT_EQ(entrada->marchaActual, marcha);
    }
    Entrada* entrada = nullptr;
    ControlVehiculo* camion = nullptr;
    RecordingAudioSource* motor = nullptr;
};

TEST_F(CamionBullet, StartsShiftsUpInOrderKeepsItsLimitsAndBrakes) {
    start();
    entrada->_Encendido();
    select(1);
    entrada->_Acelerador();
    // The shift before this took at most four frames, about 0.07 s, so the total stays below the 4
    // s start.
    seconds(3.8);
    EXPECT_LT(camion->velocidadActual(), 1.0f) << "drivable only once the 4 s start is over";
    seconds(1.5);
    EXPECT_GT(camion->velocidadActual(), 1.0f);

    std::vector<int> gears{camion->marchaActual};
    // Pitch at the lowest and the highest engine speed seen.
    float lowRevs = 2, lowRevPitch = 0, highRevs = -1, highRevPitch = 0;
    // Gives up after 60 s of frames. A gear is noted just when it changes, so the list expected
    // below also rules out skipping a gear or dropping back.
    for (int f = 0; f < 60 * 60 && gears.back() < 3; ++f) {
        frames(1);
        if (camion->marchaActual != gears.back()) gears.push_back(camion->marchaActual);
        ASSERT_LE(camion->velocidadActual(), camion->limiteVelocidad + 0.5f);
        ASSERT_GE(camion->revoluciones, 0.0f);
        ASSERT_LE(camion->revoluciones, 1.0f);
        // Engine speed stays within 0 to 1, so the starting values 2 and -1 make the first frame
        // set both extremes.
        if (camion->revoluciones < lowRevs) lowRevs = camion->revoluciones, lowRevPitch = motor->pitch;
        if (camion->revoluciones > highRevs) highRevs = camion->revoluciones, highRevPitch = motor->pitch;
    }
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GT(highRevs - lowRevs, 0.3f);
    EXPECT_GT(highRevPitch, lowRevPitch + 0.5f) << "the engine pitch follows the engine speed";

    entrada->_SueltaAcelerador();
    entrada->_Freno(true);
    seconds(60);
    EXPECT_LT(camion->velocidadActual(), 0.5f);
}

TEST_F(CamionBullet, ReverseNeverPassesTwelve) {
    start();
    entrada->_Encendido();
    // Waits out the 4 s start first, so that the whole 20 s below is driven.
    seconds(4.2);
    select(-1);
    entrada->_Acelerador();
    float top = 0;
    for (int f = 0; f < 20 * 60; ++f) {
        frames(1);
        top = std::max(top, camion->velocidadActual());
    }
    // Shows that the truck really got going; one standing still would meet the upper limit too.
    EXPECT_GT(top, 8.0f);
    EXPECT_LE(top, 12.5f);
    EXPECT_LT(comp<RigidBody>("Camion").velocity().z, 0) << "reverse drives backwards";
}

TEST_F(CamionBullet, ParkHoldsOnATenPercentSlope) {
    start(10);
    entrada->_Encendido();
    seconds(4.2);
    select(-2);
    seconds(2);
    // Taken after two seconds in park, so that settling on the springs does not count as rolling.
    Vec3 before = scene().find("Camion")->position();
    seconds(10);
    Vec3 after = scene().find("Camion")->position();
    EXPECT_LT((after - before).length(), 0.01f);
}
