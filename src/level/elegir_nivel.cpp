#include "level/elegir_nivel.h"

#include <algorithm>

#include "common/numtext.h"
#include "frontend/navegacion.h"
#include "frontend/traduce_texto.h"
#include "level/claves.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "sound/reproductor.h"

void ElegirNivel::describe(TypeBuilder<ElegirNivel>& t) {
    t.field<&ElegirNivel::nivelDisponible>("nivelDisponible")
        .field<&ElegirNivel::BotonNivel>("BotonNivel")
        .field<&ElegirNivel::IconoBloqueo>("IconoBloqueo")
        .field<&ElegirNivel::IconoSuperado>("IconoSuperado")
        .field<&ElegirNivel::VentanaNivel>("VentanaNivel")
        .field<&ElegirNivel::VentanaCargando>("VentanaCargando")
        .field<&ElegirNivel::_Reproductor>("_Reproductor")
        .op<&ElegirNivel::_CargarNivel>("_CargarNivel");
}

void ElegirNivel::start() {
    _Actualiza();
    // The window opens on the level to play next: the current one, or the newest open one below it.
    const int abierto = std::min(services().prefs.getInt(claves::nivelActual), nivelDisponible - 1);
    if (abierto < 0 || abierto >= int(BotonNivel.size()) || !BotonNivel[std::size_t(abierto)]) return;
    GameObject* boton = BotonNivel[std::size_t(abierto)];
    if (Navegacion* n = boton->getComponentInParent<Navegacion>()) n->ponPrincipal(VentanaNivel, boton);
}

void ElegirNivel::_Actualiza() {
    PreferencesStore& p = services().prefs;
    nivelDisponible = p.getInt(claves::nivelDisponible);
    for (int i = 0; i < nivelDisponible && i < int(BotonNivel.size()) && i < int(IconoBloqueo.size()); ++i) {
        if (BotonNivel[i])
            if (Button* b = BotonNivel[i]->getComponent<Button>()) b->interactable = true;
        if (IconoBloqueo[i]) IconoBloqueo[i]->setShown(false);
    }
    for (int i = 0; i < nivelDisponible && i < int(IconoSuperado.size()); ++i)
        if (IconoSuperado[i]) IconoSuperado[i]->setShown(true);
    for (int i = 0; i < int(BotonNivel.size()); ++i) {
        GameObject* boton = BotonNivel[i];
        if (!boton) continue;
        if (GameObject* etiqueta = boton->child(0)) {
            // A label with its own wordings shows them in the saved language instead of the name.
            if (auto* traducido = etiqueta->getComponent<TraduceTexto>()) traducido->_CargaIdioma();
            else if (Text* t = etiqueta->getComponent<Text>()) t->setText(boton->name());
        }
        if (GameObject* mejor = boton->child(1))
            if (Text* t = mejor->getComponent<Text>()) {
                FixedText<16> text;
                const float m = p.getReal(claves::palabraNumero(claves::minuto, i));
                const float s = p.getReal(claves::palabraNumero(claves::segundo, i));
                // No best (or a damaged one) reads as none: 00:00.
                t->setText(isBestTime(m, s) ? text.time(m, s).view() : text.time(0, 0).view());
            }
        mostrarEstrellas(*boton, p.getInt(claves::palabraNumero(claves::estrellas, i)));
    }
}

void ElegirNivel::mostrarEstrellas(GameObject& boton, int estrellas) {
    // The button's "Estrellas" holds one icon per star; a stored rating outside 0..3 shows clamped.
    for (std::size_t c = 0; c < boton.childCount(); ++c) {
        GameObject* grupo = boton.child(c);
        if (!grupo || grupo->name() != "Estrellas") continue;
        // A rating of 2 shows icons 0 and 1 and hides icon 2. Hiding matters as much as showing,
        // because the window can be redrawn.
        for (std::size_t k = 0; k < grupo->childCount(); ++k)
            if (GameObject* e = grupo->child(k)) e->setShown(int(k) < estrellas);
    }
}

void ElegirNivel::_CargarNivel(int nivel) {
    // Indexes start at 0, so with 3 levels open, 2 loads and 3 is refused.
    if (nivel >= nivelDisponible) return;
    // Saved before the scene change, which is given only a scene name and not the level.
    services().prefs.setInt(claves::nivelActual, nivel);
    if (_Reproductor && _Reproductor->RecursoAudio) _Reproductor->RecursoAudio->stop();
    if (VentanaNivel) VentanaNivel->setShown(false);
    if (VentanaCargando) VentanaCargando->setShown(true);
    services().scenes.loadScene("Escenario");
}
