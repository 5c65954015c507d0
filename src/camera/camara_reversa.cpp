#include "camera/camara_reversa.h"

#include "camera/piezas_rig.h"
#include "common/rotation.h"

void CamaraReversa::describe(TypeBuilder<CamaraReversa>& t) {
    t.field<&CamaraReversa::altura>("altura")
        .field<&CamaraReversa::atras>("atras")
        .field<&CamaraReversa::inclinacion>("inclinacion")
        .field<&CamaraReversa::Cola>("Cola");
}

void CamaraReversa::update() {
    Camera* cam = getComponent<Camera>();
    if (!cam) return;
    const PiezasRig& rig = rig_.de(scene());
    GameObject* cola = rig.cola();
    if (cola && cola != Cola) {
        Cola = cola;
        GameObject& o = gameObject();
        o.setParent(cola, false);
        // The back end's object sits at its own height on the body, whose root is at ground level.
        o.setLocalPosition({0, altura - cola->localPosition().y, -atras});
        o.setLocalRotation(fromEuler(inclinacion, 180, 0));
    }
    const bool mostrar = Cola && rig.enReversa();
    if (cam->enabled() != mostrar) cam->setEnabled(mostrar);
}
