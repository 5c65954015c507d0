#include "camera/campo_tactil.h"

#include "platform/input.h"
#include "platform/services.h"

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
}

void CampoTactil::onPointerUp(const PointerEvent&) { presionado = false; }

void CampoTactil::update() {
    if (!presionado) {
        TouchDist = {};
        return;
    }
    const Input& in = services().input;
    // An id that names no current touch (fingers lifted out of order) falls back to the mouse.
    const bool raton = pointerId < 0 || pointerId >= in.touchCount();
    const Vec2 actual = raton ? in.mousePosition() : in.touch(pointerId).position;
    TouchDist = actual - PointerOld;
    PointerOld = actual;
}
