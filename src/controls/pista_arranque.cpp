/*
 * Visibility is worked out afresh every frame from a default of hidden, while the accumulated wait
 * and the latch that ends the hint persist between frames.
 */
#include "controls/pista_arranque.h"

#include "controls/entrada.h"
#include "platform/services.h"
#include "platform/time.h"

void PistaArranque::describe(TypeBuilder<PistaArranque>& t) {
    t.field<&PistaArranque::Pista>("Pista")
        .field<&PistaArranque::Tutorial>("Tutorial")
        .field<&PistaArranque::espera>("espera")
        .field<&PistaArranque::tiempo>("tiempo")
        .field<&PistaArranque::arrancado>("arrancado")
        .field<&PistaArranque::_Entrada>("_Entrada");
}

void PistaArranque::start() {
    if (!_Entrada) _Entrada = getComponent<Entrada>();
}

void PistaArranque::update() {
    bool mostrar = false;
    if (_Entrada && !arrancado) {
        // The key has been turned: starting (estado 1) or running.
        if (_Entrada->encendido || _Entrada->estado != 0) {
            // Checking estado as well latches this during the start delay, before encendido turns
            // true.
            arrancado = true;
        } else if (_Entrada->enabled() && !(Tutorial && Tutorial->active())) {
            // Time adds up across interruptions: the tutorial or a disabled Entrada pauses the
            // count without resetting it.
            tiempo += services().time.deltaTime();
            mostrar = tiempo >= espera;
        }
    }
    if (Pista && Pista->shown() != mostrar) Pista->setShown(mostrar);
}
