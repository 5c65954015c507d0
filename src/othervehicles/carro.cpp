/*
 * Casts rays ahead of a car and passes the result on through the freno flag, which a sensing car
 * writes on the car it hits and which each car applies to its own body on its next sensing.
 */
#include "othervehicles/carro.h"

#include "platform/services.h"

void Carro::describe(TypeBuilder<Carro>& t) {
    t.field<&Carro::rango>("rango")
        .field<&Carro::VectorF>("VectorF")
        .field<&Carro::VectorL>("VectorL")
        .field<&Carro::CajaSensor>("CajaSensor")
        .field<&Carro::CuerpoRigido>("CuerpoRigido")
        .field<&Carro::transform>("transform")
        .field<&Carro::freno>("freno");
}

void Carro::_Sensor() {
    if (!transform) transform = &gameObject();
    if (!CuerpoRigido) CuerpoRigido = transform->getComponentInParent<RigidBody>();
    if (!CajaSensor) CajaSensor = transform->getComponent<BoxCollider>();
    const Vec3 p = transform->position();
    // With a box 4 long, at the origin and facing +z, the centre ray starts at (0.1, 0.5, 2.1).
    const Vec3 f = transform->forward();
    const Vec3 r = transform->right();
    const float largo = CajaSensor ? CajaSensor->size.z : 0;
    // The 0.1 offsets are along world x and z, not the car's axes.
    VectorF = {p.x + 0.1f + f.x * largo * 0.5f, p.y + 0.5f, p.z + 0.1f + f.z * largo * 0.5f};
    VectorL = VectorF;

    Physics& fisica = services().physics;
    RaycastHit golpe;
    // The tests stop at the first hit, so golpe describes the centre ray if it hit, then the left
    // one, then the right.
    const bool tocado = fisica.rayCast(VectorF, f, rango, golpe) || fisica.rayCast(VectorL - r, f, rango, golpe) ||
                        fisica.rayCast(VectorL + r, f, rango, golpe);
    // A clear view releases the brake; with something ahead the flag keeps its last value.
    if (!tocado) freno = false;
    if (CuerpoRigido) CuerpoRigido->setKinematic(freno);
    if (!tocado || !golpe.collider) return;
    GameObject& otro = golpe.collider->gameObject();
    if (Carro* c = otro.getComponentInParent<Carro>()) c->freno = otro.tag() == "Carro";
}
