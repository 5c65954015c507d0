#pragma once
// The parking controller: decides from six trigger flags when the rig is parked, runs the hold
// countdown, the level stopwatch and its limit, pays the bonus, records the best time, opens the
// next level and shows the result window.
#include <functional>
#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/widgets.h"

class GeneraCamion;

class ControlParqueo : public Component {
public:
    static constexpr const char* kTypeName = "ControlParqueo";
    static void describe(TypeBuilder<ControlParqueo>& t);
    // A stopwatch minute: the seconds shown run from 00 to 59, then the minute turns.
    static constexpr float kSegundosPorMinuto = 59;

    GameObject* TableroCuentaRegresiva = nullptr;
    Text* TextoCuentaRegresiva = nullptr;
    float tiempoRestante = 3;
    bool modoCronometro = true;
    bool contando = false;
    float minuto = 0;
    float segundo = 0;
    float tiempoLimite = 3;
    Image* IconoCronometro = nullptr;
    Text* TextoTiempoCronometro = nullptr;
    MeshRenderer* MarcaZonaParqueo = nullptr;
    bool tr1 = false, tr2 = false, tr3 = false, tr4 = false;
    bool frontal = false;
    bool trasera = false;
    bool contrario1 = false;
    bool contrario2 = false;
    bool aparcar = true;
    GeneraCamion* _GeneraCamion = nullptr;
    GameObject* VentanaFinal = nullptr;
    GameObject* TableroCompletado = nullptr;
    GameObject* TableroFallido = nullptr;
    Text* TextoBonus = nullptr;
    std::vector<int> bonus{0, 0};
    std::vector<Color> _Color;
    Text* TiempoActual = nullptr;
    Text* MejorTiempo = nullptr;
    float retraso = 0;

    // Runs at the end of a completed level, after everything the finish writes (the run recorder).
    std::function<void()> alCompletar;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void _SistemaAparcado();
    void _Cronometro();
    void _FinalCompletado();
    void _Tiempo();
    void _TiempoAgotado();
    void _FinalFallido();
    // The stopwatch's reading in seconds of game time.
    float segundosTranscurridos() const { return minuto * kSegundosPorMinuto + segundo; }

private:
    void _Bonus();
    void _ConfirmaNivel();
    void colorMarca(int entry);
    void mostrarMejor();
    void pausarSonidosCamion();
};
