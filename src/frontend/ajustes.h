#pragma once
// The player's options (quality, music, language, controls, gearbox, ghost, resolution), the first-run
// set-up of the saved keys, the one-time tutorial view and the small window operations the menu's
// buttons use. The menu scene's object runs it all; the driving scene's only the checks, the
// quality level and the window operations.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

class Reproductor;
class ElegirNivel;
class Garaje;

class Ajustes : public Component {
public:
    static constexpr const char* kTypeName = "Ajustes";
    static void describe(TypeBuilder<Ajustes>& t);

    // The option labels of one language.
    struct Idioma {
        static constexpr const char* kTypeName = "Ajustes.Idioma";
        static void describe(TypeBuilder<Idioma>& t);
        std::string nombre;
        std::vector<std::string> nombreCalidad;
        std::vector<std::string> nombreSonido;
        std::vector<std::string> nombreIdioma;
        std::vector<std::string> nombreControl;
        std::vector<std::string> nombreMarcha;
        std::vector<std::string> nombreFantasma;
    };

    std::vector<Idioma> _Idioma = std::vector<Idioma>(2);
    bool menu = false;
    GameObject* VentanaCarga = nullptr;
    GameObject* BotonCalidad = nullptr;
    int calidadActual = 0;
    int totalCalidad = 0;
    int ancho = 1280;
    int alto = 720;
    GameObject* BotonSonido = nullptr;
    int sonidoActual = 0;
    int totalSonido = 0;
    Reproductor* _Reproductor = nullptr;
    GameObject* BotonIdioma = nullptr;
    int idiomaActual = 0;
    int totalIdioma = 0;
    GameObject* BotonControl = nullptr;
    int controlActual = 0;
    int totalControl = 0;
    GameObject* BotonMarcha = nullptr;
    int marchaActual = 0;
    int totalMarcha = 0;
    ElegirNivel* _ElegirNivel = nullptr;
    // Without a garage (the driving scene) the set-up takes truck 0 and trailer 0 as current.
    Garaje* _Garaje = nullptr;
    GameObject* TutorialCamara = nullptr;
    // The best run's ghost: 0 shown, 1 not ("sinFantasma").
    GameObject* BotonFantasma = nullptr;
    int fantasmaActual = 0;
    int totalFantasma = 0;

    void start() override;

    // First-run set-up, then the tutorial check.
    void _ConfiguracionInicial();

    void _Calidad();
    void _Sonido();
    void _IdiomaSiguiente();
    void _Control();
    void _Marcha();
    void _Fantasma();
    void _EstableceIdioma(int idioma);
    void _Resolucion(int resolucion);
    // The screen size a stored "resolucion" choice stands for (1 and 2); false for any other value.
    static bool tamanoResolucion(int resolucion, int& ancho, int& alto);
    void _ActualizarUI();

    void _Activar(GameObject* objeto);
    void _Desactivar(GameObject* objeto);
    void _DesAct(GameObject* objeto);
    void _CargarNivel(std::string nombre);
    void _AbrirEnlace(std::string enlace);
    void _Salir();

private:
    const Idioma* idiomaVigente() const;
    void cargarOpciones();
    void aplicarIdioma();
    int indiceGuardado(std::string_view clave, int total, bool alPrimero = false);
};
