#include "frontend/menu.h"

#include <cstdint>
#include <string>

#include "common/saturate.h"
#include "level/claves.h"
#include "level/niveles.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/widgets.h"

void Menu::describe(TypeBuilder<Menu>& t) {
    t.field<&Menu::VentanaGaraje>("VentanaGaraje")
        .field<&Menu::VentanaMenu>("VentanaMenu")
        .field<&Menu::VentanaMapa>("VentanaMapa")
        .field<&Menu::VentanaNivel>("VentanaNivel")
        .field<&Menu::VentanaAjustes>("VentanaAjustes")
        .field<&Menu::VentanaInicial>("VentanaInicial")
        .field<&Menu::TextoDinero>("TextoDinero")
        .field<&Menu::tecla>("tecla")
        .field<&Menu::nombreMoneda>("nombreMoneda")
        .field<&Menu::monto>("monto")
        .field<&Menu::IconoBotonBonus>("IconoBotonBonus")
        .field<&Menu::IconoCarga>("IconoCarga")
        .field<&Menu::IconoVideo>("IconoVideo")
        .field<&Menu::BotonPublicidad>("BotonPublicidad")
        .op<&Menu::_VerAnuncio>("_VerAnuncio")
        .op<&Menu::_DesbloquearBoton>("_DesbloquearBoton");
}

// Picks the window to open: the level window when the return flag is set, otherwise the garage.
// The first-run check comes last because it has to hide a garage window shown just before.
void Menu::start() {
    PreferencesStore& p = services().prefs;
    if (p.getInt(claves::volverEscenario) == 1) {
        // The flag serves once; left set, later starts would open the level window again.
        p.setInt(claves::volverEscenario, 0);
        if (VentanaNivel) VentanaNivel->setShown(true);
    } else if (VentanaGaraje) {
        VentanaGaraje->setShown(true);
    }
    if (p.getInt(claves::primerInicioMenu) != claves::kHecho) {
        if (VentanaGaraje) VentanaGaraje->setShown(false);
        if (VentanaInicial) VentanaInicial->setShown(true);
        p.setInt(claves::primerInicioMenu, claves::kHecho);
    }
}

void Menu::fixedUpdate() {
    PreferencesStore& p = services().prefs;
    const int monedas = p.getInt(claves::premium);
    if (TextoDinero && monedas != mostrado_) {
        TextoDinero->setText(std::to_string(monedas));
        mostrado_ = monedas;
    }
    if (!tecla.empty() && !nombreMoneda.empty() && services().input.keyWentDown(tecla)) {
        p.setInt(nombreMoneda, addSaturated(p.getInt(nombreMoneda), monto));
    }
}

// No advert service exists: the button only shows it is waiting, and nothing is credited.
void Menu::_VerAnuncio() {
    services().log.write("Ver Anuncio");
    if (BotonPublicidad) BotonPublicidad->interactable = false;
    if (IconoBotonBonus) IconoBotonBonus->icon = IconoCarga;
}

// Undoes the waiting state set by _VerAnuncio(): the button takes presses again and the video icon
// returns.
void Menu::_DesbloquearBoton() {
    if (BotonPublicidad) BotonPublicidad->interactable = true;
    if (IconoBotonBonus) IconoBotonBonus->icon = IconoVideo;
}

void Compra::describe(TypeBuilder<Compra>& t) {
    t.field<&Compra::Bloqueo>("Bloqueo")
        .field<&Compra::BotonComprar>("BotonComprar")
        .field<&Compra::FalsoBotonJugar>("FalsoBotonJugar")
        .field<&Compra::precio>("precio")
        .field<&Compra::TextoPrecio>("TextoPrecio")
        .field<&Compra::AvisoSinDinero>("AvisoSinDinero")
        .field<&Compra::VentanaCargando>("VentanaCargando")
        .field<&Compra::nivel>("nivel")
        .op<&Compra::_Comprar>("_Comprar")
        .op<&Compra::_Actualiza>("_Actualiza")
        .op<&Compra::_JugarNivel>("_JugarNivel");
}

bool Compra::comprado() const {
    return services().prefs.getInt(claves::numeroPalabra(precio, claves::comprado)) == claves::kSi;
}

bool Compra::abierto() const { return nivel >= 0 && nivelAbierto(services(), nivel); }

void Compra::_Actualiza() {
    const bool jugable = comprado() || abierto();
    if (Bloqueo) Bloqueo->setShown(!jugable);
    if (BotonComprar) BotonComprar->setShown(!jugable);
    if (FalsoBotonJugar) FalsoBotonJugar->setShown(jugable);
    if (TextoPrecio) TextoPrecio->setText(jugable ? std::string() : std::to_string(precio));
}

void Compra::_Comprar() {
    // A level the player has already opened is not sold again.
    if (comprado() || abierto()) {
        _Actualiza();
        return;
    }
    PreferencesStore& p = services().prefs;
    const int monedas = p.getInt(claves::premium);
    if (monedas < precio) {
        if (AvisoSinDinero) AvisoSinDinero->setShown(true);
        return;
    }
    p.setInt(claves::premium, monedas - precio);
    p.setInt(claves::numeroPalabra(precio, claves::comprado), claves::kSi);
    _Actualiza();
}

void Compra::_JugarNivel(int n) {
    // Bought, it opens its own level; any other stays behind the level window's locks.
    const bool suyo = comprado() && (nivel < 0 || n == nivel);
    if (n < 0 || n >= kNiveles || !(suyo || nivelAbierto(services(), n))) return;
    services().prefs.setInt(claves::nivelActual, n);
    if (VentanaCargando) VentanaCargando->setShown(true);
    services().scenes.loadScene("Escenario");
}

void Bandeja::describe(TypeBuilder<Bandeja>& t) {
    t.field<&Bandeja::_Bandeja>("_Bandeja")
        .field<&Bandeja::bandejaActual>("bandejaActual")
        .field<&Bandeja::totalBandeja>("totalBandeja")
        .op<&Bandeja::_BandejaSiguiente>("_BandejaSiguiente")
        .op<&Bandeja::_BandejaAnterior>("_BandejaAnterior");
}

// Sets the index and count without calling muestra(), so until the first step the trays stay as
// the scene set them.
void Bandeja::start() {
    bandejaActual = 0;
    totalBandeja = int(_Bandeja.size());
}

void Bandeja::muestra() {
    for (GameObject* b : _Bandeja)
        if (b) b->setShown(false);
    // Checked against the list itself, as the index is a registered field and could hold another
    // value. A null entry leaves no tray showing.
    if (bandejaActual >= 0 && bandejaActual < int(_Bandeja.size()))
        if (GameObject* b = _Bandeja[std::size_t(bandejaActual)]) b->setShown(true);
}

void Bandeja::_BandejaSiguiente() {
    if (totalBandeja <= 0) return;
    // Wraps forward: with 3 trays, index 2 goes to 0.
    bandejaActual = bandejaActual + 1 >= totalBandeja ? 0 : bandejaActual + 1;
    muestra();
}

void Bandeja::_BandejaAnterior() {
    if (totalBandeja <= 0) return;
    // Wraps backward: with 3 trays, index 0 goes to 2.
    bandejaActual = bandejaActual <= 0 ? totalBandeja - 1 : bandejaActual - 1;
    muestra();
}
