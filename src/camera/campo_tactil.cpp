#include "camera/campo_tactil.h"

#include "platform/input.h"
#include "platform/services.h"
#include "platform/time.h"

void CampoTactil::describe(TypeBuilder<CampoTactil>& t) {
    t.field<&CampoTactil::TouchDist>("TouchDist")
        .field<&CampoTactil::PointerOld>("PointerOld")
        .field<&CampoTactil::pointerId>("pointerId")
        .field<&CampoTactil::presionado>("presionado");
}

void ZoomTactil::describe(TypeBuilder<ZoomTactil>& t) { t.base<CampoTactil>(); }

void CampoTactil::onPointerDown(const PointerEvent& e) {
    // A second finger on a pressed field takes it over.
    presionado = true;
    pointerId = e.pointerId;
    PointerOld = e.position;
    // The press itself is no movement, even when this frame was already measured.
    TouchDist = {};
    cuadroMedido_ = services().time.frameCount();
}

void CampoTactil::onPointerUp(const PointerEvent& e) {
    // A finger whose press was taken over lifting leaves the one now dragging in charge.
    if (e.pointerId == pointerId) presionado = false;
}

void CampoTactil::update() { medir(); }

void CampoTactil::medir() {
    const long cuadro = services().time.frameCount();
    if (cuadro == cuadroMedido_) return;
    cuadroMedido_ = cuadro;
    if (!presionado) {
        TouchDist = {};
        return;
    }
    const Input& in = services().input;
    Vec2 actual = in.mousePosition();
    if (pointerId >= 0) {
        actual = PointerOld;  // a touch not reported this frame has not moved
        for (int i = 0; i < in.touchCount(); ++i)
            if (in.touch(i).id == pointerId) actual = in.touch(i).position;
    }
    TouchDist = actual - PointerOld;
    PointerOld = actual;
}
