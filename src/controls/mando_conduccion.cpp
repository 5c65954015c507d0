/*
 * Input is sampled into a fresh command set on each call: leerMando starts from what leerTeclado
 * read and merges the controller into it. Pedals and buttons combine with OR, so either device can
 * press them. No state is kept between calls.
 */
#include "controls/mando_conduccion.h"

#include "platform/input.h"

MandoConduccion leerTeclado(const Input& input) {
    MandoConduccion m;
    m.acelerar = input.keyHeld(KeyCode::W);
    m.frenar = input.keyHeld(KeyCode::S);
    const bool izquierda = input.keyHeld(KeyCode::A) || input.keyHeld(KeyCode::Left);
    const bool derecha = input.keyHeld(KeyCode::D) || input.keyHeld(KeyCode::Right);
    // Both at once cancel out, as two hands on a real wheel would.
    m.girar = float(derecha) - float(izquierda);
    // Stays true when both directions are held and girar is 0, so leerMando still ignores the
    // stick.
    m.girarTeclas = izquierda || derecha;
    m.siguienteCamara = input.keyWentDown(KeyCode::C);
    m.encender = input.keyWentDown(KeyCode::E);
    m.marchaArriba = input.keyWentDown(KeyCode::R);
    m.marchaAbajo = input.keyWentDown(KeyCode::F);
    m.pausa = input.keyWentDown(KeyCode::Escape);
    return m;
}

MandoConduccion leerMando(const Input& input) {
    MandoConduccion m = leerTeclado(input);
    const DriverCommands d = input.driver();
    if (!d.connected) return m;
    constexpr float kPedal = 0.33f, kZonaMuerta = 0.15f;
    m.acelerar = m.acelerar || d.throttle > kPedal;
    m.frenar = m.frenar || d.brake > kPedal;
    // Past the dead zone the deflection is passed unscaled: 0.10 leaves girar at 0, while 0.20
    // gives 0.20.
    if (!m.girarTeclas && (d.steer > kZonaMuerta || d.steer < -kZonaMuerta)) m.girar = d.steer;
    m.siguienteCamara = m.siguienteCamara || d.camera;
    m.encender = m.encender || d.ignition;
    m.marchaArriba = m.marchaArriba || d.gearUp;
    m.marchaAbajo = m.marchaAbajo || d.gearDown;
    m.pausa = m.pausa || d.pause;
    return m;
}
