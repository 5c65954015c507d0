#include "camera/piezas_rig.h"

#include "platform/rendering.h"
#include "trailer/enganche.h"
#include "trailer/remolque.h"
#include "vehicle/control_vehiculo.h"

PiezasRig PiezasRig::de(Scene& s) {
    PiezasRig r;
    r.camion = s.findWithTag("Player");
    if (!r.camion) return r;
    r.control = r.camion->getComponent<ControlVehiculo>();
    // Every truck carries its hitch on the child "Quinta".
    if (GameObject* q = r.camion->findChild("Quinta"))
        if (Enganche* e = q->getComponent<Enganche>(); e && e->acoplado() && e->_Remolque) {
            r.remolque = &e->_Remolque->gameObject();
            r.acoplado = true;
        }
    if (!r.remolque)
        if (GameObject* caja = s.findWithTag("Remolque"))
            if (Remolque* t = caja->getComponentInParent<Remolque>()) r.remolque = &t->gameObject();
    return r;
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
