#pragma once
// Owns the driving scene's cameras: the chase camera, the overview and the cab view. Shows one at a
// time, in that order as the player cycles, and runs the chase camera exactly while the main camera
// is shown (after a short start-up that lets the truck settle first). The view chosen last is kept
// in the save and opens the next drive.
#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"

class ControlCamara : public Component {
public:
    static constexpr const char* kTypeName = "ControlCamara";
    static void describe(TypeBuilder<ControlCamara>& t);

    // 0 "MainCamera" (chase), 1 "Camara1" (overview), 2 "CamaraCabina" (cab; a scene may have none)
    std::vector<Camera*> Camara = std::vector<Camera*>(3);
    int camaraActual = 0;

    void start() override;
    // Shows the next camera that the scene has. Before the start-up has chosen one it does nothing.
    void _SiguienteCamara();
    // The camera now shown, or null before the start-up has chosen one.
    Camera* actual() const;

private:
    Sequence Inicio();
    void mostrarSoloActual();
    bool listo_ = false;
};
