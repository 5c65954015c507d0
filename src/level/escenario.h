#pragma once
// The driving scene's lifecycle: zone placement and the loading sequence, pause, next level,
// restart and the way back to the menu.
#include <string>
#include <vector>

#include "platform/scene.h"

class Generador;
class GeneraCamion;
class Entrada;
class ControlCamara;
class ControlParqueo;
class Reproductor;
class Button;

class Escenario : public Component {
public:
    static constexpr const char* kTypeName = "Escenario";
    static void describe(TypeBuilder<Escenario>& t);

    Generador* _Generador = nullptr;
    GeneraCamion* _GeneraCamion = nullptr;
    Entrada* _Entrada = nullptr;
    ControlCamara* _ControlCamara = nullptr;
    ControlParqueo* _ControlParqueo = nullptr;
    GameObject* Nivel = nullptr;
    GameObject* VentanaCarga = nullptr;
    GameObject* VentanaMando = nullptr;
    Reproductor* _Reproductor = nullptr;
    std::string nombreEscena = "Menu";
    std::vector<GameObject*> Boton;
    int pausaActual = 1;
    // The result window's next-level button: it leads on only when the next level is open (a
    // challenge's early level is no key to the ones after it).
    Button* BotonSiguiente = nullptr;

    void start() override;
    void update() override;
    void _IniciaCorutina();
    void _Pausar();
    void _SiguienteNivel();
    void _Reiniciar();
    void _Volver();
    void _Salir();

private:
    friend class Generador;
    Sequence _Inicio();
    void salirDeEscena();
    bool siguienteVisto_ = false;
};

// Places the current level's parking zone for the selected truck and starts the loading sequence.
class Generador : public Component {
public:
    static constexpr const char* kTypeName = "Generador";
    static void describe(TypeBuilder<Generador>& t);

    Escenario* _Escenario = nullptr;
    std::vector<GameObject*> ZonaParqueo;  // zone templates, by truck number
    GameObject* Nivel = nullptr;           // child n, its first child, that one's first child: zone of level n

    void start() override;
};
