#pragma once
// The main menu's own behaviour: which window it opens on, the coin balance always on screen, a
// coin key for testing (unbound in the shipped scene), and the look of the advert button.
// Unlockables bought once with coins (Compra) and the tray pager (Bandeja) live here too.
#include <string>
#include <vector>

#include "platform/scene.h"

class Text;
class Image;
class Button;

class Menu : public Component {
public:
    static constexpr const char* kTypeName = "Menu";
    static void describe(TypeBuilder<Menu>& t);

    GameObject* VentanaGaraje = nullptr;
    GameObject* VentanaMenu = nullptr;
    GameObject* VentanaMapa = nullptr;
    GameObject* VentanaNivel = nullptr;
    GameObject* VentanaAjustes = nullptr;
    GameObject* VentanaInicial = nullptr;
    Text* TextoDinero = nullptr;
    std::string tecla;  // empty: no key credits coins
    std::string nombreMoneda = "premium";
    int monto = 0;
    Image* IconoBotonBonus = nullptr;
    std::string IconoCarga;
    std::string IconoVideo;
    Button* BotonPublicidad = nullptr;

    void start() override;
    void fixedUpdate() override;

    void _VerAnuncio();
    void _DesbloquearBoton();

private:
    int mostrado_ = -1;  // the balance on the label, so an unchanged one is not re-formatted
};

class Compra : public Component {
public:
    static constexpr const char* kTypeName = "Compra";
    static void describe(TypeBuilder<Compra>& t);

    GameObject* Bloqueo = nullptr;
    GameObject* BotonComprar = nullptr;
    GameObject* FalsoBotonJugar = nullptr;
    int precio = 0;  // also the item's identity in the store
    Text* TextoPrecio = nullptr;
    GameObject* AvisoSinDinero = nullptr;

    GameObject* VentanaCargando = nullptr;  // shown while the level loads
    // The level this item opens early (-1: none). Once the player has opened it by playing, the item
    // is free: it shows its play button and takes no coins.
    int nivel = -1;

    void start() override { _Actualiza(); }
    void _Comprar();
    void _Actualiza();
    // The play button: drives that level once bought, or once open anyway.
    void _JugarNivel(int nivel);

private:
    bool comprado() const;
    bool abierto() const;
};

class Bandeja : public Component {
public:
    static constexpr const char* kTypeName = "Bandeja";
    static void describe(TypeBuilder<Bandeja>& t);

    std::vector<GameObject*> _Bandeja;
    int bandejaActual = 0;
    int totalBandeja = 0;

    void start() override;
    // With no panels both do nothing.
    void _BandejaSiguiente();
    void _BandejaAnterior();

private:
    void muestra();
};
