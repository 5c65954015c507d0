#pragma once
// A small live view placed like a control of the HUD: the camera on this object draws into the
// screen rectangle of a layout (so it keeps its place and size beside the controls at any window
// shape), and that layout's object, which carries the view's frame, is shown exactly while the
// camera is on.
#include "platform/rendering.h"
#include "platform/scene.h"

class VistaEnMarco : public Component {
public:
    static constexpr const char* kTypeName = "VistaEnMarco";
    static void describe(TypeBuilder<VistaEnMarco>& t);

    GameObject* Marco = nullptr;  // carries a Layout

    void update() override;
};
