#pragma once
// An invisible touch field that reports, every rendered frame, how far the pointer that pressed it
// has moved. ZoomTactil is the same component under a second name.
//
// The pressing pointer is followed by its id, not by its place in the list of touches, so fingers
// lifted in any order leave the drag alone. A reader that runs before the field in the frame calls
// medir() first and gets this frame's movement, never the last one.
#include "platform/scene.h"

class CampoTactil : public Component {
public:
    static constexpr const char* kTypeName = "CampoTactil";
    static void describe(TypeBuilder<CampoTactil>& t);

    Vec2 TouchDist;   // movement since the previous frame, pixels; (0, 0) while not pressed
    Vec2 PointerOld;  // pointer position seen in the previous frame
    int pointerId = 0;
    bool presionado = false;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void update() override;
    // Brings TouchDist and PointerOld up to this frame; once per frame, however often it is called.
    void medir();

private:
    long cuadroMedido_ = -1;
};

class ZoomTactil : public CampoTactil {
public:
    static constexpr const char* kTypeName = "ZoomTactil";
    static void describe(TypeBuilder<ZoomTactil>& t);
};
