#include "trailer/enganche.h"

#include "platform/log.h"
#include "platform/services.h"
#include "trailer/remolque.h"

namespace {
constexpr std::string_view kEtiquetaEnganche = "enganche";
}

void Enganche::describe(TypeBuilder<Enganche>& t) {
    t.field<&Enganche::Conexion>("Conexion")
        .field<&Enganche::CuerpoRigido>("CuerpoRigido")
        .field<&Enganche::_Remolque>("_Remolque")
        .field<&Enganche::enganchado>("enganchado")
        .op<&Enganche::_SoltarTrailer>("_SoltarTrailer");
}

void Enganche::start() {
    enganchado = false;
    CuerpoRigido = gameObject().getComponentInParent<RigidBody>();
}

void Enganche::onTrigger(TriggerPhase phase, Collider& other) {
    // The physics reports a collider's first step inside as an entry and later ones as stays;
    // both count as inside, so the trailer couples in the very first step.
    if (phase == TriggerPhase::Leave) salir(other);
    else acoplar(other);
}

void Enganche::acoplar(Collider& other) {
    if (enganchado || other.tag() != kEtiquetaEnganche) return;
    GameObject& o = other.gameObject();
    Joint* junta = o.getComponentInParent<Joint>();
    if (!junta) return;  // a coupling collider with no joint above it has nothing to attach
    Conexion = junta;
    Conexion->setConnectedBody(CuerpoRigido);
    for (int eje = 0; eje < 3; ++eje) Conexion->setLinearMotion(eje, JointMotion::Locked);
    services().log.write("ENGANCHADO");
    _Remolque = o.getComponentInParent<Remolque>();
    if (_Remolque) _Remolque->subirSoporte = true;
    enganchado = true;
}

void Enganche::salir(Collider& other) {
    if (!enganchado || other.tag() != kEtiquetaEnganche) return;
    enganchado = false;
    services().log.write("PUEDE ENGANCHARSE");
}

void Enganche::_SoltarTrailer() {
    if (!_Remolque) return;
    _Remolque->bajarSoporte = true;
    services().log.write("DES - ENGANCHANDO");
}

bool Enganche::acoplado() const {
    return Conexion && CuerpoRigido && Conexion->connectedBody == CuerpoRigido;
}
