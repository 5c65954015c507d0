#pragma once
// The driver's side of the driving scene: turns the cockpit's controls into truck commands every
// rendered frame, keeps the gear selector, runs the ignition (4 s to start, 3 s to stop) and writes
// the speed and gear read-outs. Lives on the scenario controller (tag "Escenario").
//
// Frame order: ignition button shown at 2 km/h or less -> [keyboard / gamepad] -> _Conducir (the
// truck's calling order) -> _FuncionCamara (touch look) -> _Telemetria.
//
// Two rules hold whatever the scene or the order of presses: no drive torque reaches the wheels
// while the engine is off or the selector is in neutral or park, and a held throttle pedal drives
// in the direction of the gear selected now, never in the one it was pressed in.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "controls/grabador_mando.h"
#include "controls/mando_conduccion.h"
#include "platform/scene.h"
#include "platform/widgets.h"

class Camara;
class CampoTactil;
class ControlParqueo;
class ControlVehiculo;
class SonidoVehiculo;
class Volante;
class Entrada;

// Steps other subsystems add to the driver input at its named points. Each owner fills its slot
// when it starts (both owners live on the same object as Entrada); an empty slot is skipped.
struct GanchosEntrada {
    // End of every completed engine start, after the ignition image turned to its running colour:
    // the level stopwatch start, which reads and clears Entrada::activarCronometro.
    std::function<void(Entrada&)> arranqueCompletado;
    // The keyboard's or gamepad's next-camera command: the camera switcher's _SiguienteCamara.
    std::function<void()> siguienteCamara;
    // The controller's pause button: the scenario's pause toggle.
    std::function<void()> pausa;
    // A recorded trailer release played back: the trailer control's release.
    std::function<void()> soltarTrailer;
};

class Entrada : public Component {
public:
    static constexpr const char* kTypeName = "Entrada";
    static void describe(TypeBuilder<Entrada>& t);

    int estado = 0;
    bool encendido = false;
    GameObject* PanelCajaMarcha = nullptr;
    Button* BotonEncendido = nullptr;
    bool activarCronometro = true;
    int marchaActual = 0;
    bool neutra = false;
    bool reversa = false;
    bool bloqueo = false;
    bool manual = false;
    bool automatico = false;
    int control = 0;
    float volante = 0;
    float acelerador = 0;
    float freno = 0;
    Camara* _Camara = nullptr;  // described by the camera subsystem together with _FuncionCamara
    Volante* _MandoVolante = nullptr;
    ControlVehiculo* _ControlVehiculo = nullptr;
    std::vector<CampoTactil*> _CampoTactil;  // likewise
    ControlParqueo* _ControlParqueo = nullptr;
    GameObject* PanelFlecha = nullptr;
    GameObject* PanelVolante = nullptr;
    std::vector<Image*> Imagen = std::vector<Image*>(5);
    std::vector<Text*> Texto = std::vector<Text*>(2);
    std::vector<Button*> Boton = std::vector<Button*>(2);
    std::vector<Color> _Color = coloresPorDefecto();

    GanchosEntrada ganchos;
    // The run recorder, which sets itself here when it wakes; none: commands act unrecorded.
    GrabadorMando* grabador = nullptr;

    void start() override;
    void update() override;

    void _Encendido();
    void _Acelerador();
    void _SueltaAcelerador();
    void _Freno(bool presionado);
    void _Volante(bool izquierda);
    void _SoltarVolante();
    void _MarchaArriba();
    void _MarchaAbajo();
    void _Conducir();

    // Commands from a keyboard or gamepad, acted on at their edges as the matching cockpit control.
    void aplicarMando(const MandoConduccion& m);
    // A recorded cockpit event, as the matching control would have done it (the trailer release
    // through ganchos.soltarTrailer).
    void aplicarEvento(EventoEntrada e);

    // Whether the ignition key can be turned now: shown (2 km/h or less) and not mid start or stop.
    bool llaveDisponible() const;

    // Keys steer gradually, as hands turn a wheel: seconds from centre to full lock, and back.
    static constexpr float kSegundosAlTope = 0.6f;
    static constexpr float kSegundosAlCentro = 0.4f;
    static float rampaVolante(float actual, float objetivo, float dt);

    // started, stopped, stopping / arrow pressed, starting / neutral, released.
    static std::vector<Color> coloresPorDefecto();

private:
    void _Mando();
    void _AplicarMarcha();
    void _FuncionCamara();
    void _Telemetria();
    void _ControlTeclado();
    // While a replay drives: only the pause and the camera switch are the player's.
    void mandoEnRepeticion(const MandoConduccion& m);
    void girarConMando(const MandoConduccion& m, const MandoConduccion& antes);
    // False when the event must not act (a replay is playing); otherwise it is recorded.
    bool registrar(EventoEntrada e);
    bool reproduciendo() const;
    bool botonPulsable(const Button* b) const;
    // The throttle command the pedal gives in the selector's present entry.
    float mandoAcelerador() const;
    Sequence _Encender();
    Sequence _Apagar();

    SonidoVehiculo* sonidoCamion() const;
    void pintar(std::size_t imagen, std::size_t color);
    void texto(std::size_t cual, std::string_view s);
    void colorTexto(std::size_t cual, std::size_t color);
    void botonActivo(std::size_t cual, bool activo);

    MandoConduccion mandoPrevio_;
    // The throttle pedal is down and has not been cancelled by the brake since it was pressed.
    bool pedalAcelerador_ = false;
    // The keyboard or stick owns the steering command (keys still ramping back count).
    bool mandoGira_ = false;
    float giroMando_ = 0;
    bool rampaTeclas_ = false;  // giroMando_ is a key ramp (still returning after release)
    float limitePropio_ = -1;    // the truck's authored limiteVelocidad; -1 until first overwritten
};
