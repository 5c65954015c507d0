#pragma once
// The on-screen steering wheel: a finger turns the image about its centre; the angle is clamped to
// +-maximumSteeringAngle and springs back to 0 at wheelReleasedSpeed once the wheel is let go.
// Positive angles are clockwise on screen, that is steering right.
#include "platform/scene.h"
#include "platform/widgets.h"

class Volante : public Component {
public:
    static constexpr const char* kTypeName = "Volante";
    static void describe(TypeBuilder<Volante>& t);

    Image* UI_Element = nullptr;
    Layout* rectT = nullptr;
    Vec2 centerPoint;
    float maximumSteeringAngle = 200;
    float wheelReleasedSpeed = 200;
    float wheelAngle = 0;
    float wheelPrevAngle = 0;
    bool wheelBeingHeld = false;

    float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
    float GetAngle() const { return wheelAngle; }

    // Another device steers: the wheel shows its command (-1..1) unless a finger holds it.
    void seguir(float valor);

    void PressEvent(const PointerEvent& e);
    void DragEvent(const PointerEvent& e);
    void ReleaseEvent(const PointerEvent& e);

    void start() override;
    void update() override;

private:
    void InitEventsSystem();
    void UpdateRect();
    // Unsigned angle between screen up and the pointer, seen from the centre: 0 above, 180 below.
    float anguloPuntero(Vec2 p) const;
    void girarImagen();
    long cuadroSeguido_ = -1;
};
