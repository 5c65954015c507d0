#pragma once
// A passive car that can also be driven flat out: full throttle and full brake on every wheel, and
// its speed in miles per hour.
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

class Vehiculo : public Component {
public:
    static constexpr const char* kTypeName = "Vehiculo";
    static void describe(TypeBuilder<Vehiculo>& t);

    static constexpr float kParMotor = 3000;  // N·m per wheel at full throttle
    static constexpr float kParFreno = 800;   // N·m per wheel at full brake
    static constexpr float kMsAMph = 2.2369363f;

    RigidBody* CuerpoRigido = nullptr;
    GameObject* CentroDeMasa = nullptr;
    std::vector<Wheel*> ColisionRueda = std::vector<Wheel*>(4);
    std::vector<GameObject*> ModeloRueda = std::vector<GameObject*>(4);

    void start() override;
    void fixedUpdate() override;
    void _AlineacionRueda();
    // Exactly 1 is full, exactly 0 is none; anything between leaves the wheels as they are.
    void _Acelerar(float acelerador);
    void _Frenar(float freno);
    float velocidadActual() const;
};
