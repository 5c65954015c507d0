#pragma once
// Owns the driving scene's two cameras: shows one at a time and runs the chase camera exactly while
// the main camera is shown (after a short start-up that lets the truck settle first).
#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"

class ControlCamara : public Component {
public:
    static constexpr const char* kTypeName = "ControlCamara";
    static void describe(TypeBuilder<ControlCamara>& t);

    std::vector<Camera*> Camara = std::vector<Camera*>(2);  // 0 "MainCamera", 1 "Camara1"
    int camaraActual = 0;

    void start() override;
    // Shows the next camera. Before the start-up has filled every slot it does nothing.
    void _SiguienteCamara();

private:
    Sequence Inicio();
    void mostrarSoloActual();
};
