// The truck's engine sound: ignition and shutdown timelines, pitch from engine speed, the fade.
#include <algorithm>

#include "vehicle/camion_fixture.h"

namespace {

// Steps a whole truck through time and reads its engine audio source. The checks sit just before
// and just after each expected change, which pins the moment down to a few hundredths of a second.
class SonidoVehiculoTest : public CamionFixture {
protected:
    Camion c;
    SonidoVehiculo* s = nullptr;
    RecordingAudioSource* fuente = nullptr;
    void SetUp() override {
        CamionFixture::SetUp();
        c = crearCamion();
        s = c.sonido;
        // c.motor is the audio source, whereas the bare `motor` in the tests below is the clip of
        // the running engine.
        fuente = c.motor;
        cuadros(1);
    }
    void esperarClip(const AudioClip* clip, bool bucle, float volumen) {
        EXPECT_EQ(fuente->clip, clip);
        EXPECT_EQ(fuente->loop, bucle);
        EXPECT_NEAR(fuente->volume, volumen, 1e-4f);
        EXPECT_TRUE(fuente->isPlaying());
    }
};

// The key clip lasts about 1 s and the looping starter about 3 s more, so the running loop is in
// place by 4.04 s. encendido already turns true with the starter, not with the key.
TEST_F(SonidoVehiculoTest, IgnitionPlaysKeyThenStarterThenRunningLoop) {
    s->Encender();
    esperarClip(llave, false, 1);
    EXPECT_FALSE(s->encendido);
    segundos(0.96);
    EXPECT_EQ(fuente->clip, llave);
    segundos(0.06);
    esperarClip(arranque, true, 1);
    EXPECT_TRUE(s->encendido);
    EXPECT_FALSE(s->apagado);
    segundos(2.9);
    EXPECT_EQ(fuente->clip, arranque);
    segundos(0.12);
    esperarClip(motor, true, 1);
    EXPECT_TRUE(s->encendido);
}

// Up to full engine speed the pitch is (1 + 5 * revoluciones) * pitchMultiplier: 0.5 at 0.8 gives
// 3.5 * 0.8 = 2.8. Above 1 it stays at 6. encendido is set by hand to skip the ignition sequence.
TEST_F(SonidoVehiculoTest, PitchFollowsEngineSpeedWhileRunning) {
    struct {
        float revoluciones, multiplicador, pitch;
    } casos[] = {{0, 1, 1}, {0.5f, 1, 3.5f}, {0.5f, 0.8f, 2.8f}, {1, 1, 6}, {1.2f, 1, 6}, {-0.2f, 1, 0}};
    s->encendido = true;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.revoluciones);
        s->pitchMultiplier = caso.multiplicador;
        c.control->revoluciones = caso.revoluciones;
        cuadros(1);
        EXPECT_NEAR(fuente->pitch, caso.pitch, 1e-5f);
    }
    // Off, the pitch is left where it was.
    s->encendido = false;
    // A running engine would give 5.5 here, so the 0 left by the last row shows that nothing was
    // written.
    c.control->revoluciones = 0.9f;
    cuadros(1);
    EXPECT_NEAR(fuente->pitch, 0, 1e-5f);
}

TEST_F(SonidoVehiculoTest, ShutdownRunsDownAndFadesOutInTwoSeconds) {
    s->encendido = true;
    c.control->revoluciones = 0.5f;
    cuadros(1);
    s->_Apagar();
    EXPECT_FALSE(s->encendido);
    esperarClip(llave, false, 1);
    // Would raise the pitch from 3.5 to 6 if it were still followed; the last check relies on
    // this.
    c.control->revoluciones = 1;
    segundos(1.02);
    // The volume falls by 0.5 a second, so it is halved after one second of fading and gone after
    // two.
    esperarClip(motor, false, 1 - 0.5f * kDt);  // the first fading step ran in this frame
    EXPECT_TRUE(s->apagado);
    segundos(0.98);
    EXPECT_NEAR(fuente->volume, 0.5f, 1e-3f);
    auto paradas = [&] { return std::count(fuente->calls.begin(), fuente->calls.end(), "stop"); };
    segundos(0.98);
    EXPECT_GT(fuente->volume, 0);
    EXPECT_EQ(paradas(), 0);
    segundos(0.04);
    EXPECT_NEAR(fuente->volume, 0, 1e-4f);
    EXPECT_EQ(paradas(), 1);
    segundos(1);
    EXPECT_EQ(paradas(), 1) << "stopped once, not every step";
    EXPECT_NEAR(fuente->pitch, 3.5f, 1e-5f) << "pitch frozen at its last running value";
}

// apagado stays true until the starter begins, so the fade also eats into the new key clip: 1 -
// 0.5 * 0.5 = 0.75 after half a second. The starter then restores full volume and clears the flag.
TEST_F(SonidoVehiculoTest, FadeOfAShutdownActsOnTheNextKeyClip) {
    s->_Apagar();
    segundos(3.5);
    ASSERT_TRUE(s->apagado);
    s->Encender();
    esperarClip(llave, false, 1);
    segundos(0.5);
    EXPECT_NEAR(fuente->volume, 0.75f, 1e-3f);
    segundos(0.48);
    EXPECT_NEAR(fuente->volume, 0.51f, 1e-3f);
    segundos(0.04);
    esperarClip(arranque, true, 1);
    EXPECT_FALSE(s->apagado);
    segundos(1);
    EXPECT_FLOAT_EQ(fuente->volume, 1) << "a running engine never fades";
}

TEST_F(SonidoVehiculoTest, PauseHaltsSequencesFadeAndPitch) {
    s->Encender();
    segundos(0.5);
    tiempo().setTimeScale(0);
    cuadros(500);
    EXPECT_EQ(fuente->clip, llave);
    EXPECT_FALSE(s->encendido);
    tiempo().setTimeScale(1);
    // With the 0.5 s before the pause this makes 1.02 s of game time, just enough for the starter;
    // the 500 paused frames count for nothing.
    segundos(0.52);
    EXPECT_EQ(fuente->clip, arranque);

    s->_Apagar();
    // About one second of key clip and half a second of fade, so the pause below catches the
    // volume on its way down.
    segundos(1.5);
    const float volumen = fuente->volume;
    ASSERT_LT(volumen, 1);
    c.control->revoluciones = 0.7f;
    s->encendido = true;  // would retune the pitch if a physics step ran
    const float pitch = fuente->pitch;
    tiempo().setTimeScale(0);
    cuadros(200);
    EXPECT_EQ(fuente->volume, volumen);
    EXPECT_EQ(fuente->pitch, pitch);
}

TEST_F(SonidoVehiculoTest, ReverseBeeperPlaysFromTheStartAtFullVolume) {
    // Lowered first, so that the full volume can only come from _Reversa.
    c.pitido->volume = 0.2f;
    s->_Reversa();
    EXPECT_FLOAT_EQ(c.pitido->volume, 1);
    EXPECT_TRUE(c.pitido->isPlaying());
    EXPECT_EQ(c.pitido->calls.back(), "play");
}

}  // namespace
