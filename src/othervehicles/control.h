#pragma once
// The simple driver panel of the car tagged "vehiculo": a throttle and a brake button, each held or
// released, and a speed read-out.
#include "platform/scene.h"
#include "platform/widgets.h"

class Vehiculo;

class Control : public Component {
public:
    static constexpr const char* kTypeName = "Control";
    static void describe(TypeBuilder<Control>& t);

    float acelerador = 0;
    float freno = 0;
    Vehiculo* _Vehiculo = nullptr;
    Text* TextoVelocidad = nullptr;

    void start() override;
    void update() override;
    void _Acelerador();
    void _SueltaAcelerador();
    void _Freno();
    void _SueltaFreno();
};
