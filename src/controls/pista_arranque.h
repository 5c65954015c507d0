#pragma once
// A first-time player who has not found the ignition gets a hint: once the driver input has been
// live for `espera` seconds of game time (not counting while the tutorial window is up) with the
// engine neither running nor starting, the hint shows; it goes as soon as the key is turned.
#include "platform/scene.h"

class Entrada;

class PistaArranque : public Component {
public:
    static constexpr const char* kTypeName = "PistaArranque";
    static void describe(TypeBuilder<PistaArranque>& t);

    GameObject* Pista = nullptr;
    GameObject* Tutorial = nullptr;
    float espera = 8;
    float tiempo = 0;
    bool arrancado = false;  // once the engine has run, the hint never comes back
    Entrada* _Entrada = nullptr;

    void start() override;
    void update() override;
};
