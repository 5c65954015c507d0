#include "controls/volante.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/rotation.h"
#include "platform/services.h"
#include "platform/time.h"

void Volante::describe(TypeBuilder<Volante>& t) {
    t.field<&Volante::UI_Element>("UI_Element")
        .field<&Volante::rectT>("rectT")
        .field<&Volante::centerPoint>("centerPoint")
        .field<&Volante::maximumSteeringAngle>("maximumSteeringAngle")
        .field<&Volante::wheelReleasedSpeed>("wheelReleasedSpeed")
        .field<&Volante::wheelAngle>("wheelAngle")
        .field<&Volante::wheelPrevAngle>("wheelPrevAngle")
        .field<&Volante::wheelBeingHeld>("wheelBeingHeld")
        .property<&Volante::GetClampedValue>("GetClampedValue");
}

void Volante::start() {
    if (!UI_Element) return;
    rectT = UI_Element->gameObject().getComponent<Layout>();
    InitEventsSystem();
    UpdateRect();
}

void Volante::InitEventsSystem() {
    GameObject& imagen = UI_Element->gameObject();
    EventTrigger* eventos = imagen.getComponent<EventTrigger>();
    if (!eventos) eventos = imagen.add<EventTrigger>();
    // Appended after whatever the scene authored, which stays.
    eventos->addHandler(PointerEventKind::Down, [this](const PointerEvent& e) { PressEvent(e); });
    eventos->addHandler(PointerEventKind::Drag, [this](const PointerEvent& e) { DragEvent(e); });
    eventos->addHandler(PointerEventKind::Up, [this](const PointerEvent& e) { ReleaseEvent(e); });
}

void Volante::UpdateRect() {
    if (!rectT) return;
    std::array<Vec3, 4> esquinas;
    rectT->worldCorners(esquinas);
    const Widgets& w = services().widgets;
    const Vec2 abajoIzquierda = w.worldToScreen(esquinas[0]);
    const Vec2 arribaDerecha = w.worldToScreen(esquinas[2]);
    const float x = abajoIzquierda.x, y = arribaDerecha.y;
    const float ancho = arribaDerecha.x - abajoIzquierda.x, alto = arribaDerecha.y - abajoIzquierda.y;
    // Measured once: a later change of screen size does not move it.
    centerPoint = {x + ancho * 0.5f, y - alto * 0.5f};
}

float Volante::anguloPuntero(Vec2 p) const {
    const Vec2 d = p - centerPoint;
    const float largo = d.length();
    if (largo < 1e-15f) return 0;
    return std::acos(std::clamp(d.y / largo, -1.0f, 1.0f)) * kDegreesPerRadian;
}

void Volante::PressEvent(const PointerEvent& e) {
    wheelBeingHeld = true;
    wheelPrevAngle = anguloPuntero(e.position);
}

void Volante::DragEvent(const PointerEvent& e) {
    const float a = anguloPuntero(e.position);
    // The angle has no sign, so the side of the centre gives the direction: on the right a growing
    // angle is clockwise, on the left a shrinking one. Near the centre the angle is too jumpy to use,
    // but it is still remembered so the next move outside is measured from there.
    if ((e.position - centerPoint).length() > 20) {
        const float delta = a - wheelPrevAngle;
        wheelAngle += e.position.x > centerPoint.x ? delta : -delta;
    }
    wheelAngle = std::max(-maximumSteeringAngle, std::min(maximumSteeringAngle, wheelAngle));
    wheelPrevAngle = a;
}

void Volante::ReleaseEvent(const PointerEvent& e) {
    DragEvent(e);
    wheelBeingHeld = false;
}

void Volante::update() {
    // A wheel shown turned by another device this frame stays where that device put it.
    const bool seguido = cuadroSeguido_ == services().time.frameCount();
    if (!wheelBeingHeld && !seguido && wheelAngle != 0) {
        const float paso = wheelReleasedSpeed * services().time.deltaTime();
        if (std::fabs(paso) > std::fabs(wheelAngle)) wheelAngle = 0;
        else wheelAngle += wheelAngle > 0 ? -paso : paso;
    }
    girarImagen();
}

void Volante::seguir(float valor) {
    if (wheelBeingHeld) return;
    wheelAngle = std::clamp(valor, -1.0f, 1.0f) * maximumSteeringAngle;
    cuadroSeguido_ = services().time.frameCount();
    girarImagen();
}

void Volante::girarImagen() {
    if (UI_Element) UI_Element->gameObject().setLocalEulerAngles({0, 0, -wheelAngle});
}
