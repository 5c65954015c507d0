#pragma once
// A trailer: its visible wheels follow its physics wheels, each grounded wheel gets a tiny drive
// torque so a towed trailer never sits on locked tyres, and the support legs serve the hitch's
// raise and lower requests, releasing the coupling once the legs are down.
//
// The legs (`Soporte`) are down at local height 0, feet on the ground, and raised above
// kAlturaSoporte. A trailer standing on its legs is held by its coupling joint against the ground
// (linear axes locked, no connected body): that is how it waits at the start of a level, and how it
// is left when released, so the drawbar stays level and clear of the hitch.
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

class Remolque : public Component {
public:
    static constexpr const char* kTypeName = "Remolque";
    static void describe(TypeBuilder<Remolque>& t);

    static constexpr float kParRueda = 0.05f;         // N·m on a grounded wheel
    static constexpr float kVelocidadSoporte = 0.3f;  // leg travel, m/s: about 1.4 s either way
    static constexpr float kAlturaSoporte = 0.4f;     // legs count as raised above this local height
    static constexpr float kReposo = 0.3f;            // m/s; legs go down only under a trailer at rest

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
    // Slow enough to stand on its legs.
    bool enReposo() const;

private:
    bool ruedasEnReposo_ = false;  // the wheel models were placed while the body slept
};
