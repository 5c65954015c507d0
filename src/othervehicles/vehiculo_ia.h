#pragma once
// A passive car: nothing drives, brakes or steers it; its visible wheels follow its physics wheels,
// so it looks right when the truck pushes it.
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

class VehiculoIA : public Component {
public:
    static constexpr const char* kTypeName = "VehiculoIA";
    static void describe(TypeBuilder<VehiculoIA>& t);

    std::vector<Wheel*> ColisionRueda = std::vector<Wheel*>(4);
    std::vector<GameObject*> ModeloRueda = std::vector<GameObject*>(4);
    RigidBody* CuerpoRigido = nullptr;
    GameObject* CentroDeMasa = nullptr;

    void start() override;
    void fixedUpdate() override;
    void _AlineacionRueda();

private:
    bool alineadasEnReposo_ = false;  // the wheels were aligned while the body slept
};
