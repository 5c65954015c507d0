#include "sound/sonido_vehiculo.h"

#include <algorithm>

#include "platform/services.h"
#include "platform/time.h"
#include "vehicle/control_vehiculo.h"

void SonidoVehiculo::describe(TypeBuilder<SonidoVehiculo>& t) {
    t.field<&SonidoVehiculo::RecursoAudio>("RecursoAudio")
        .field<&SonidoVehiculo::pitchMultiplier>("pitchMultiplier")
        .field<&SonidoVehiculo::PitchMin>("PitchMin")
        .field<&SonidoVehiculo::PitchMax>("PitchMax")
        .field<&SonidoVehiculo::SonidoEncendido>("SonidoEncendido")
        .field<&SonidoVehiculo::SonidoMotor>("SonidoMotor")
        .field<&SonidoVehiculo::RecursoReversa>("RecursoReversa")
        .field<&SonidoVehiculo::Llave>("Llave")
        .field<&SonidoVehiculo::_ControlVehiculo>("_ControlVehiculo")
        .field<&SonidoVehiculo::encendido>("encendido")
        .field<&SonidoVehiculo::apagado>("apagado")
        .op<&SonidoVehiculo::Encender>("Encender")
        .op<&SonidoVehiculo::_Apagar>("_Apagar")
        .op<&SonidoVehiculo::_Reversa>("_Reversa");
}

void SonidoVehiculo::start() { _ControlVehiculo = getComponent<ControlVehiculo>(); }

void SonidoVehiculo::fixedUpdate() {
    if (encendido) _EfectoCambiarMarcha();
    if (apagado && RecursoAudio && RecursoAudio->volume > 0) {
        // The volume is kept within 0..1, so the source is stopped once, when the fade runs out.
        RecursoAudio->volume -= 0.5f * services().time.fixedDeltaTime();
        if (RecursoAudio->volume <= 0) {
            RecursoAudio->volume = 0;
            RecursoAudio->stop();
        }
    }
}

void SonidoVehiculo::_EfectoCambiarMarcha() {
    if (!RecursoAudio || !_ControlVehiculo) return;
    // No lower bound: an engine speed below 0 gives a pitch below PitchMin.
    const float p = std::min(PitchMax, ULerp(PitchMin, PitchMax, _ControlVehiculo->revoluciones));
    RecursoAudio->pitch = p * pitchMultiplier;
}

void SonidoVehiculo::Encender() { startSequence(_Encendiendo(), "_Encendiendo"); }

void SonidoVehiculo::_Apagar() {
    encendido = false;
    startSequence(_Apagando(), "_Apagando");
}

void SonidoVehiculo::_Reversa() {
    if (!RecursoReversa) return;
    RecursoReversa->volume = 1;
    RecursoReversa->play();
}

void SonidoVehiculo::sonar(const AudioClip* clip, bool bucle) {
    if (!RecursoAudio) return;
    RecursoAudio->setClip(clip);
    RecursoAudio->volume = 1;
    RecursoAudio->loop = bucle;
    RecursoAudio->play();
}

Sequence SonidoVehiculo::_Encendiendo() {
    sonar(Llave, false);
    co_await wait(1);
    sonar(SonidoEncendido, true);
    encendido = true;
    apagado = false;
    co_await wait(3);
    // Loop stays on from the starter, so the running engine loops.
    sonar(SonidoMotor, true);
}

Sequence SonidoVehiculo::_Apagando() {
    sonar(Llave, false);
    co_await wait(1);
    // Loop still off from the key: the running-down engine plays once while it fades.
    sonar(SonidoMotor, false);
    apagado = true;
}
