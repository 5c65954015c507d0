#pragma once
// One frame of driving commands from a physical controller. The keyboard fills it, and a game
// controller joins in; Entrada::aplicarMando acts on it, so neither needs to know the cockpit's rules
// (brake cancels throttle, neutral ignores it, arrows light up, the key's guard).
class Input;

struct MandoConduccion {
    bool acelerar = false;         // held, like the throttle pedal
    bool frenar = false;           // held, like the brake pedal
    float girar = 0;               // -1 full left .. +1 full right; 0 leaves steering to the cockpit
    bool girarTeclas = false;      // girar comes from keys, all or nothing: the driver input ramps it
    bool siguienteCamara = false;  // pressed this frame
    bool encender = false;         // pressed this frame: the ignition key
    bool marchaArriba = false;     // pressed this frame: gear up
    bool marchaAbajo = false;      // pressed this frame: gear down
    bool pausa = false;            // pressed this frame: the pause toggle
};

// W throttle, S brake, A / D or the left / right arrow keys steer, C next camera, E ignition,
// R gear up, F gear down, Escape pause.
MandoConduccion leerTeclado(const Input& input);
// The keyboard and, when one is attached, the game controller together: the stick steers where no
// steering key is held, the triggers count as pedals past a third of their travel.
MandoConduccion leerMando(const Input& input);
