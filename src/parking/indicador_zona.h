#pragma once
// A shape on the zone's marker that repeats what its colour says, so the state reads without
// telling green from red: a tick while the marker shows the parked colour, a cross while it shows
// the wrong-way colour, nothing otherwise.
#include "platform/scene.h"

class ControlParqueo;

class IndicadorZona : public Component {
public:
    static constexpr const char* kTypeName = "IndicadorZona";
    static void describe(TypeBuilder<IndicadorZona>& t);

    GameObject* Aparcado = nullptr;   // the tick
    GameObject* Contrario = nullptr;  // the cross
    ControlParqueo* _ControlParqueo = nullptr;

    void start() override;
    void update() override;
};
