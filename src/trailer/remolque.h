#pragma once
// A trailer: its visible wheels follow its physics wheels, each grounded wheel gets a tiny drive
// torque so a towed trailer never sits on locked tyres, and the support legs serve the hitch's
// raise and lower requests, releasing the coupling once the legs are down.
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

class Remolque : public Component {
public:
    static constexpr const char* kTypeName = "Remolque";
    static void describe(TypeBuilder<Remolque>& t);

    static constexpr float kParRueda = 0.05f;         // N·m on a grounded wheel
    static constexpr float kVelocidadSoporte = 0.1f;  // leg travel, units per second
    static constexpr float kAlturaSoporte = 0.4f;     // legs count as raised above this local height

    GameObject* Soporte = nullptr;
    bool subirSoporte = false;
    bool bajarSoporte = false;
    Joint* Conexion = nullptr;
    RigidBody* CuerpoRigido = nullptr;
    GameObject* CentroDeMasa = nullptr;
    std::vector<Wheel*> ColisionRueda = std::vector<Wheel*>(4);
    std::vector<GameObject*> ModeloRueda = std::vector<GameObject*>(4);

    void start() override;
    // Each physics step: wheels first, then the legs.
    void fixedUpdate() override;
    void _AlineacionRueda();
    // One physics step of leg travel towards whichever request is pending.
    void _Soporte();
};
