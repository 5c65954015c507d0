#pragma once
// The player truck's driving model on top of the platform's wheels: drive torque by layout, the
// automatic gearbox, engine speed, speed limiter, traction control, speed-dependent steering, the
// steering assist, downforce, the cab's steering wheel, the turning pivot and the wheel visuals.
//
// The driver input calls, once per rendered frame and in this order: _Asistente, _Volante,
// _Acelerador (engine running only), _Freno, _Bloqueo (park only). So the drivetrain works at the
// frame rate: traction-control steps count frames and torques stay until set again.
//
// A truck whose data breaks the rules in validar_camion.h logs why at start and stays inert: every
// operation then does nothing, so a bad template can never crash a level.
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"
#include "vehicle/tipos.h"

class SonidoVehiculo;

class ControlVehiculo : public Component {
public:
    static constexpr const char* kTypeName = "ControlVehiculo";
    static void describe(TypeBuilder<ControlVehiculo>& t);

    float limiteAnguloVolante = 45;
    float asistenteVolante = 0.8f;
    float anguloVolante = 0;
    float anguloInicial = 0;
    float potencia = 3000;
    float potenciaActual = 0;
    float limiteVelocidad = 90;
    GameObject* CentroDeMasa = nullptr;
    float aerodinamica = 100;
    std::vector<float> radioMarcha;
    int totalMarcha = 0;
    int marchaActual = 0;
    float retrasoMarcha = 0.3f;
    float rangoRevoluciones = 1;
    float factorMarcha = 0;
    // Normalised engine speed; others read it, only _CalculaRevoluciones writes it.
    float revoluciones = 0;
    bool reversa = false;
    float limiteDeslice = 0.3f;
    RigidBody* CuerpoRigido = nullptr;
    TipoTraccion _TipoTraccion = TipoTraccion::TraccionCuatroPorDos;
    TipoVelocidad _TipoVelocidad = TipoVelocidad::KPH;
    std::vector<Wheel*> ColisionRueda = std::vector<Wheel*>(4);
    std::vector<GameObject*> ModeloRueda = std::vector<GameObject*>(4);
    GameObject* ModeloVolante = nullptr;
    GameObject* Piloto = nullptr;
    float factorable = 40;
    SonidoVehiculo* _SonidoVehiculo = nullptr;
    float empuje = 0;
    float retraso = 0;

    // The steer angle a full turn of the wheel gives at `kmh`, for a truck whose standing limit is
    // `limiteAngulo`: less as the speed grows.
    static float limiteGiro(float limiteAngulo, float kmh) { return limiteAngulo - kmh / 3; }
    // Road speed in km/h whatever _TipoVelocidad says.
    float velocidadActual() const;
    float velocidadMaxima() const { return limiteVelocidad; }
    // False when the data was rejected at start (or before start).
    bool valido() const { return valido_; }

    void start() override;
    std::string fieldFault() const override;
    void update() override;

    void _Asistente();
    void _Volante(float volante);
    void _Acelerador(float acelerador);
    void _Freno(float freno);
    void _Bloqueo();

    static float _FactorCurva(float factor) { return 1 - (1 - factor) * (1 - factor); }
    static float ULerp(float from, float to, float value) { return (1 - value) * from + to * value; }

private:
    Sequence _CambiaMarcha();
    void _CalculaRevoluciones();
    void _calculaFactorMarcha();
    void _MedidorVelocidad();
    void _ControlTraccion();
    void _AjustarTorque(float forwardSlip);
    void _AsistenteVolante();
    void _Aerodinamica();
    void _ControlVolante();
    void _AlineacionRueda();
    // The engine-sound hook of the gearbox.
    void volumenMotor(float volumen);
    float relacionVelocidad() const;

    bool valido_ = false;
};
