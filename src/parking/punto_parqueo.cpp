/*
 * Trigger callbacks here turn colliders into flags on the parking controller: corner triggers
 * write tr1 to tr4, direction triggers write frontal, trasera, contrario1 and contrario2. Both
 * kinds find the controller at start through the object tagged Escenario and do nothing if it is
 * absent. No parking decision is made here.
 */
#include "parking/punto_parqueo.h"

#include "parking/control_parqueo.h"
#include "parking/direccion_parqueo.h"

EnumInfo EnumNames<Direccion>::make() { return {"Direccion", {{"Frontal", 0}, {"Trasera", 1}}}; }

namespace {
ControlParqueo* buscarControl(Scene& s) {
    GameObject* e = s.findWithTag("Escenario");
    return e ? e->getComponent<ControlParqueo>() : nullptr;
}
}  // namespace

void PuntoParqueo::describe(TypeBuilder<PuntoParqueo>& t) {
    t.field<&PuntoParqueo::puntoParqueo>("puntoParqueo").field<&PuntoParqueo::_ControlParqueo>("_ControlParqueo");
}

void PuntoParqueo::start() { _ControlParqueo = buscarControl(scene()); }

void PuntoParqueo::onTrigger(TriggerPhase phase, Collider& other) {
    // A corner counts while a collider stays inside and clears when one leaves.
    if (phase == TriggerPhase::Enter || !_ControlParqueo) return;
    const std::string& tag = other.tag();
    if (tag != "Cuerpo" && tag != "Remolque") return;
    // With two colliders in one corner, the one leaving clears the flag and the other's next Stay
    // sets it again.
    bool v = phase == TriggerPhase::Stay;
    switch (puntoParqueo) {
        case 1: _ControlParqueo->tr1 = v; break;
        case 2: _ControlParqueo->tr2 = v; break;
        case 3: _ControlParqueo->tr3 = v; break;
        case 4: _ControlParqueo->tr4 = v; break;
        default: break;
    }
}

void DireccionParqueo::describe(TypeBuilder<DireccionParqueo>& t) {
    t.field<&DireccionParqueo::_ControlParqueo>("_ControlParqueo").field<&DireccionParqueo::_Direccion>("_Direccion");
}

void DireccionParqueo::start() { _ControlParqueo = buscarControl(scene()); }

void DireccionParqueo::onTrigger(TriggerPhase phase, Collider& other) {
    if (phase == TriggerPhase::Stay || !_ControlParqueo) return;
    bool v = phase == TriggerPhase::Enter;
    const std::string& tag = other.tag();
    ControlParqueo& c = *_ControlParqueo;
    if (_Direccion == Direccion::Frontal) {
        // A tag that matches the end sets frontal or trasera; a mismatch sets contrario1 at the
        // front end and contrario2 at the rear.
        if (tag == "Frontal") c.frontal = v;
        else if (tag == "Reversa") c.contrario1 = v;
    } else {
        if (tag == "Reversa") c.trasera = v;
        else if (tag == "Frontal") c.contrario2 = v;
    }
}
