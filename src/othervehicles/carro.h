#pragma once
// Settings of a forward obstacle sensor for a car. The component does nothing on its own: the
// routine `_Sensor` runs only when something calls it, and nothing in the game does, because a
// sensing car would turn kinematic and stop yielding when the truck pushes it.
#include "platform/physics.h"
#include "platform/scene.h"

class Carro : public Component {
public:
    static constexpr const char* kTypeName = "Carro";
    static void describe(TypeBuilder<Carro>& t);

    float rango = 5;
    Vec3 VectorF;
    Vec3 VectorL;
    BoxCollider* CajaSensor = nullptr;
    RigidBody* CuerpoRigido = nullptr;
    GameObject* transform = nullptr;
    bool freno = false;

    // Three rays ahead; a hit tells the car it hit whether it is a car. Unset references fall back
    // to this car's own object, its rigid body and its box collider.
    void _Sensor();
};
