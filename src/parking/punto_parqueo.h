#pragma once
// A corner trigger of a parking zone: sets its corner flag while a rig body collider is inside.
#include "platform/physics.h"
#include "platform/scene.h"

class ControlParqueo;

class PuntoParqueo : public Component {
public:
    static constexpr const char* kTypeName = "PuntoParqueo";
    static void describe(TypeBuilder<PuntoParqueo>& t);

    int puntoParqueo = 0;  // corner 1 to 4; any other number leaves the trigger inert
    ControlParqueo* _ControlParqueo = nullptr;

    void start() override;
    void onTrigger(TriggerPhase phase, Collider& other) override;
};
