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
    m.siguienteCamara = input.keyWentDown(KeyCode::C);
    return m;
}
