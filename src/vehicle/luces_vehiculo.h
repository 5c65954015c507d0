#pragma once
// The rig's rear lights: brake lights while the brake pedal is down, reverse lights while reverse
// is selected, as the driver input reports them. On a trailer they light only while it is coupled
// (its joint holds a body), so a trailer standing alone stays dark.
#include <vector>

#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"

class Entrada;

class LucesVehiculo : public Component {
public:
    static constexpr const char* kTypeName = "LucesVehiculo";
    static void describe(TypeBuilder<LucesVehiculo>& t);

    std::vector<MeshRenderer*> Freno;
    std::vector<MeshRenderer*> Reversa;
    // Brake off, brake on, reverse off, reverse on.
    std::vector<Color> _Color{{0.35f, 0.04f, 0.04f, 1}, {1, 0.12f, 0.1f, 1}, {0.55f, 0.55f, 0.52f, 1}, {1, 1, 0.92f, 1}};
    Joint* Conexion = nullptr;  // set on a trailer: dark unless coupled
    Entrada* _Entrada = nullptr;
    bool frenando = false;
    bool enReversa = false;

    void start() override;
    void update() override;

private:
    void pintar(std::vector<MeshRenderer*>& luces, bool encendida, std::size_t apagada);
};
