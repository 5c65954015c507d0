#include "camera/piezas_rig.h"

#include "platform/rendering.h"
#include "trailer/enganche.h"
#include "trailer/remolque.h"
#include "vehicle/control_vehiculo.h"

namespace {
Enganche* engancheDe(GameObject* camion) {
    // Every truck carries its hitch on the child "Quinta".
    GameObject* q = camion ? camion->findChild("Quinta") : nullptr;
    return q ? q->getComponent<Enganche>() : nullptr;
}

GameObject* remolqueEsperando(Scene& s) {
    if (GameObject* caja = s.findWithTag("Remolque"))
        if (Remolque* t = caja->getComponentInParent<Remolque>()) return &t->gameObject();
    return nullptr;
}

void acoplar(PiezasRig& r, Enganche* e, GameObject* esperando) {
    r.remolque = nullptr;
    r.acoplado = false;
    if (e && e->acoplado() && e->_Remolque) {
        r.remolque = &e->_Remolque->gameObject();
        r.acoplado = true;
    }
    if (!r.remolque) r.remolque = esperando;
}
}  // namespace

PiezasRig PiezasRig::de(Scene& s) {
    PiezasRig r;
    r.camion = s.findWithTag("Player");
    if (!r.camion) return r;
    r.control = r.camion->getComponent<ControlVehiculo>();
    Enganche* e = engancheDe(r.camion);
    acoplar(r, e, e && e->acoplado() && e->_Remolque ? nullptr : remolqueEsperando(s));
    return r;
}

const PiezasRig& RecuerdoRig::de(Scene& s) {
    if (escena_ != &s || arbol_ != s.treeVersion()) {
        escena_ = &s;
        arbol_ = s.treeVersion();
        rig_ = PiezasRig{};
        rig_.camion = s.findWithTag("Player");
        rig_.control = rig_.camion ? rig_.camion->getComponent<ControlVehiculo>() : nullptr;
        enganche_ = engancheDe(rig_.camion);
        esperando_ = rig_.camion ? remolqueEsperando(s) : nullptr;
    }
    if (rig_.camion) acoplar(rig_, enganche_, esperando_);
    return rig_;
}

bool PiezasRig::enReversa() const { return control && control->reversa; }

GameObject* PiezasRig::cola() const {
    if (acoplado && remolque)
        if (GameObject* c = remolque->findChild("Cola")) return c;
    return camion ? camion->findChild("Reversa") : nullptr;
}

void esquinasCaja(const GameObject& o, std::vector<Vec3>& out) {
    const MeshRenderer* m = o.getComponent<MeshRenderer>();
    const Vec3 medio = m ? m->size * 0.5f : Vec3{0.5f, 0.5f, 0.5f};
    const Vec3 centro = m ? m->offset : Vec3{};
    for (int i = 0; i < 8; ++i) {
        const Vec3 esquina{i & 1 ? medio.x : -medio.x, i & 2 ? medio.y : -medio.y, i & 4 ? medio.z : -medio.z};
        out.push_back(o.transformPoint(centro + esquina));
    }
}

void PiezasRig::esquinas(std::vector<Vec3>& out) const {
    if (camion) {
        // From the front bumper to the tail, the cab's width, from the ground to the box's roof.
        GameObject* frente = camion->findChild("Frontal");
        GameObject* atras = camion->findChild("Reversa");
        const float z0 = atras ? atras->localPosition().z : -4, z1 = frente ? frente->localPosition().z : 4;
        for (int i = 0; i < 8; ++i)
            out.push_back(camion->transformPoint({i & 1 ? 1.3f : -1.3f, i & 2 ? 4.2f : 0.0f, i & 4 ? z1 : z0}));
    }
    if (remolque)
        if (GameObject* caja = remolque->findChild("Caja")) esquinasCaja(*caja, out);
}
