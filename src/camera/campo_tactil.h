#pragma once
// An invisible touch field that reports, every rendered frame, how far the pointer that pressed it
// has moved. ZoomTactil is the same component under a second name.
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
};

class ZoomTactil : public CampoTactil {
public:
    static constexpr const char* kTypeName = "ZoomTactil";
    static void describe(TypeBuilder<ZoomTactil>& t);
};
