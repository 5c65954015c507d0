#pragma once
// The truck's engine sound: ignition (key, starter, running engine), shutdown (key, engine running
// down and fading out), the engine pitch that follows the engine speed every physics step, and the
// reverse beeper. The gearbox and the driver input reach it through ControlVehiculo::_SonidoVehiculo.
#include "platform/audio.h"
#include "platform/scene.h"

class ControlVehiculo;

class SonidoVehiculo : public Component {
public:
    static constexpr const char* kTypeName = "SonidoVehiculo";
    static void describe(TypeBuilder<SonidoVehiculo>& t);

    AudioSource* RecursoAudio = nullptr;
    float pitchMultiplier = 1;
    float PitchMin = 1;
    float PitchMax = 6;
    const AudioClip* SonidoEncendido = nullptr;
    const AudioClip* SonidoMotor = nullptr;
    AudioSource* RecursoReversa = nullptr;
    const AudioClip* Llave = nullptr;
    ControlVehiculo* _ControlVehiculo = nullptr;
    bool encendido = false;
    bool apagado = false;

    void start() override;
    void fixedUpdate() override;

    void Encender();
    void _Apagar();
    void _Reversa();

    static float ULerp(float from, float to, float value) { return (1 - value) * from + value * to; }

private:
    Sequence _Encendiendo();
    Sequence _Apagando();
    void _EfectoCambiarMarcha();
    // Sets the engine source's clip, volume and loop and plays it from the start.
    void sonar(const AudioClip* clip, bool bucle);
};
