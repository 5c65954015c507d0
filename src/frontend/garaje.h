#pragma once
// The garage: browse the truck catalogue (and, on its second tab, the trailers) one display model at
// a time on the turntable, buy with coins, choose what to drive and paint body and rims from the
// colour table. Choices reach the driving scene only through the store.
//
// The trailers' tab is a catalogue: a level with a trailer stands there the one trailer the chosen
// truck's hitch takes (the drawbar trailer behind a rigid truck, the semi-trailer for the tractor),
// and its zone and route are sized for that rig. So the tab sells and chooses nothing; it shows
// each trailer with the figures that tell them apart and the trucks that tow it.
#include <string>
#include <vector>

#include "frontend/traduce_texto.h"
#include "platform/scene.h"

class Text;
class Image;

class Garaje : public Component {
public:
    static constexpr const char* kTypeName = "Garaje";
    static void describe(TypeBuilder<Garaje>& t);

    struct Vehiculo {
        static constexpr const char* kTypeName = "Garaje.Vehiculo";
        static void describe(TypeBuilder<Vehiculo>& t);
        std::string nombre;
        GameObject* Modelo = nullptr;  // display template: meshes only
        int precio = 0;
        bool desbloqueado = false;
        std::string _MaterialCuerpo;  // shared material names, the same the driving template paints
        std::string _MaterialRin;
        int potencia = 0, freno = 0, torque = 0, suspension = 0, agarre = 0;
        // The name in every language; `nombre` is the first and the fallback.
        std::vector<TraduceTexto::Idioma> _Nombre;
    };

    struct Trailer {
        static constexpr const char* kTypeName = "Garaje.Trailer";
        static void describe(TypeBuilder<Trailer>& t);
        std::string nombre;
        GameObject* Modelo = nullptr;
        int precio = 0;
        bool desbloqueado = false;
        int potencia = 0, freno = 0, torque = 0, suspension = 0, agarre = 0;
        std::vector<TraduceTexto::Idioma> _Nombre;
        // The trailer's card on the tab: its length, mass, axles, hitch and the trucks that tow it.
        GameObject* Ficha = nullptr;
    };

    std::vector<Vehiculo> _Vehiculo;
    int vehiculoActual = 0;
    int totalVehiculo = 0;
    GameObject* VehiculoGenerado = nullptr;
    GameObject* GeneradoCamion = nullptr;  // placement; the display model turns with it
    std::vector<Trailer> _Trailer;
    int trailerActual = 0;
    int totalTrailer = 0;
    GameObject* TrailerGenerado = nullptr;
    GameObject* GeneradoTrailer = nullptr;
    Text* tNombre = nullptr;
    Text* tPotencia = nullptr;
    Text* tFreno = nullptr;
    Text* tTorque = nullptr;
    Text* tSuspension = nullptr;
    Text* tAgarre = nullptr;
    Text* tPrecio = nullptr;
    bool vehiculo = true;
    bool trailer = false;
    GameObject* Comprar = nullptr;
    GameObject* Elegir = nullptr;
    GameObject* AvisoSinDinero = nullptr;
    bool cuerpo = true;
    bool rin = false;
    std::vector<Color> _Color;
    std::vector<std::string> IconoPintura = std::vector<std::string>(2);
    // Shown only on the trucks' tab: trailers take no paint of their own; their rims wear the
    // chosen truck's rim colour.
    GameObject* PanelPintura = nullptr;
    // The trucks' five figures; the trailers' tab shows each trailer's card in their place.
    GameObject* FigurasCamion = nullptr;

    void start() override;

    void _Siguiente();
    void _Anterior();
    void _Comprar();
    void _Elegir();
    void _Volver();
    void _ElegirColor(int colorActual);
    void _CambiaBotonColor(Image* icono);
    void _Actualizar();
    void _Prestacion();
    // The garage's two tabs.
    void _ModoVehiculo();
    void _ModoTrailer();
    // The shown truck's paint now (red, green, blue), for checks from the simulator.
    Vec3 colorCuerpo() const;
    Vec3 colorRin() const;

private:
    // Bounds come from the catalogues themselves, so they hold before start-up and whatever the
    // counts were set to.
    bool hayVehiculo() const { return vehiculoActual >= 0 && vehiculoActual < int(_Vehiculo.size()); }
    bool hayTrailer() const { return trailerActual >= 0 && trailerActual < int(_Trailer.size()); }
    void _CargaColor();
    // Loads truck `camion`'s saved body and rim colours into the shared materials.
    void pintar(int camion);
    int colorGuardado(const std::string& clave);
    int indiceGuardado(std::string_view clave, int total);
    void mostrar(GameObject* plantilla, GameObject* lugar, GameObject*& generado);
};
