#pragma once
// The reversing camera: while the truck is in R, a small picture of what lies behind the rig, from
// high on its back end (the trailer's when one is coupled), mirror-imaged like the wing mirrors so
// left and right agree with them. It rides on that back end and moves to the trailer's the moment
// one couples.
#include "platform/rendering.h"
#include "camera/piezas_rig.h"
#include "platform/scene.h"

class CamaraReversa : public Component {
public:
    static constexpr const char* kTypeName = "CamaraReversa";
    static void describe(TypeBuilder<CamaraReversa>& t);

    float altura = 3.6f;              // over the ground: up on the roof line
    float atras = 0.3f;               // behind the back end
    float inclinacion = 28;           // degrees below the horizon: the ground behind, and the dock
    GameObject* Cola = nullptr;       // the back end it rides on now

    void update() override;

private:
    RecuerdoRig rig_;
};
