#pragma once
// A direction trigger at one end of a parking zone: tells front from rear.
#include "parking/direccion.h"
#include "platform/physics.h"
#include "platform/scene.h"

class ControlParqueo;

class DireccionParqueo : public Component {
public:
    static constexpr const char* kTypeName = "DireccionParqueo";
    static void describe(TypeBuilder<DireccionParqueo>& t);

    ControlParqueo* _ControlParqueo = nullptr;
    Direccion _Direccion = Direccion::Frontal;

    void start() override;
    void onTrigger(TriggerPhase phase, Collider& other) override;
};
