#include "level/escenario.h"

#include "camera/control_camara.h"
#include "controls/entrada.h"
#include "level/claves.h"
#include "level/datos_nivel.h"
#include "level/genera_camion.h"
#include "level/niveles.h"
#include "parking/control_parqueo.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "sound/reproductor.h"

void Escenario::describe(TypeBuilder<Escenario>& t) {
    t.field<&Escenario::_Generador>("_Generador")
        .field<&Escenario::_GeneraCamion>("_GeneraCamion")
        .field<&Escenario::_Entrada>("_Entrada")
        .field<&Escenario::_ControlCamara>("_ControlCamara")
        .field<&Escenario::_ControlParqueo>("_ControlParqueo")
        .field<&Escenario::Nivel>("Nivel")
        .field<&Escenario::VentanaCarga>("VentanaCarga")
        .field<&Escenario::VentanaMando>("VentanaMando")
        .field<&Escenario::_Reproductor>("_Reproductor")
        .field<&Escenario::nombreEscena>("nombreEscena")
        .field<&Escenario::Boton>("Boton")
        .field<&Escenario::pausaActual>("pausaActual")
        .field<&Escenario::BotonSiguiente>("BotonSiguiente")
        .op<&Escenario::_IniciaCorutina>("_IniciaCorutina")
        .op<&Escenario::_Pausar>("_Pausar")
        .op<&Escenario::_SiguienteNivel>("_SiguienteNivel")
        .op<&Escenario::_Reiniciar>("_Reiniciar")
        .op<&Escenario::_Volver>("_Volver")
        .op<&Escenario::_Salir>("_Salir");
}

namespace {
void mostrar(GameObject* o, bool v) {
    if (o) o->setShown(v);
}
void activar(Component* c, bool v) {
    if (c) c->setEnabled(v);
}
}  // namespace

// The truck generator, input, camera and parking control are just looked up here; _Inicio enables
// them later, in order.
void Escenario::start() {
    mostrar(VentanaCarga, true);
    _Generador = getComponent<Generador>();
    activar(_Generador, true);
    _GeneraCamion = getComponent<GeneraCamion>();
    _Entrada = getComponent<Entrada>();
    // The hook captures this component, so it must stay alive for as long as the input can call
    // it.
    if (_Entrada) _Entrada->ganchos.pausa = [this] { _Pausar(); };
    _ControlCamara = getComponent<ControlCamara>();
    _ControlParqueo = getComponent<ControlParqueo>();
}

void Escenario::_IniciaCorutina() { startSequence(_Inicio(), "_Inicio"); }

// The truck generator comes first and the parking control last, with five waits of 0.2 spread
// between the steps, about one second in all. The loading window stays up until the end and hides
// the half-built scene.
Sequence Escenario::_Inicio() {
    activar(_GeneraCamion, true);
    co_await wait(0.2);
    mostrar(VentanaMando, true);
    activar(_Entrada, true);
    co_await wait(0.2);
    co_await wait(0.2);
    activar(_ControlCamara, true);
    co_await wait(0.2);
    mostrar(Nivel, true);
    co_await wait(0.2);
    activar(_ControlParqueo, true);
    int sonido = services().prefs.getInt(claves::sonido);
    // A stored value other than 0 or 1 leaves the sound component as the scene set it.
    if (sonido == 0) activar(_Reproductor, false);
    else if (sonido == 1) activar(_Reproductor, true);
    mostrar(VentanaCarga, false);
}

void Escenario::_Pausar() {
    // The state alternates between 0, paused, and 1, running: from 1 the sum reaches 2 and wraps
    // to 0, and from 0 it becomes 1.
    pausaActual = pausaActual + 1 >= 2 ? 0 : pausaActual + 1;
    AudioSource* musica = _Reproductor ? _Reproductor->RecursoAudio : nullptr;
    if (pausaActual == 0) {
        for (GameObject* b : Boton) mostrar(b, true);
        if (musica) musica->pause();
        services().time.setTimeScale(0);
    } else {
        for (GameObject* b : Boton) mostrar(b, false);
        if (musica) musica->unPause();
        services().time.setTimeScale(1);
    }
}

void Escenario::update() {
    // The board opens after the finish has opened what it opens: judge the button then, once.
    if (!BotonSiguiente || siguienteVisto_ || !BotonSiguiente->gameObject().active()) return;
    siguienteVisto_ = true;
    Services& s = services();
    BotonSiguiente->interactable = nivelAbierto(s, nivelSiguiente(s.prefs.getInt(claves::nivelActual)));
}

void Escenario::_SiguienteNivel() {
    PreferencesStore& p = services().prefs;
    const int n = nivelSiguiente(p.getInt(claves::nivelActual));
    if (!nivelAbierto(services(), n)) {
        services().log.write("level " + std::to_string(n) + " is still locked; the next level stays where it is");
        return;
    }
    services().time.setTimeScale(1);
    mostrar(VentanaCarga, true);
    p.setInt(claves::nivelActual, n);
    activar(_Reproductor, false);
    services().scenes.loadScene(services().scenes.activeSceneName());
}

void Escenario::_Reiniciar() {
    services().time.setTimeScale(1);
    mostrar(VentanaCarga, true);
    activar(_Reproductor, false);
    services().scenes.loadScene(services().scenes.activeSceneName());
}

void Escenario::_Volver() {
    PreferencesStore& p = services().prefs;
    services().time.setTimeScale(1);
    mostrar(VentanaCarga, true);
    // No wrap is applied here: leaving from level 35 stores 36, which nivelParaJugar turns into 0
    // when the driving scene next starts.
    p.setInt(claves::nivelActual, p.getInt(claves::nivelActual) + 1);
    salirDeEscena();
}

void Escenario::_Salir() {
    services().time.setTimeScale(1);
    mostrar(VentanaCarga, true);
    salirDeEscena();
}

// Shared exit of _Volver and _Salir, which differ only in that _Volver advances the level first.
void Escenario::salirDeEscena() {
    PreferencesStore& p = services().prefs;
    activar(_Reproductor, false);
    if (p.getInt(claves::volverEscenario) == 0) p.setInt(claves::volverEscenario, 1);
    services().scenes.loadScene(nombreEscena);
}

void Generador::describe(TypeBuilder<Generador>& t) {
    t.field<&Generador::_Escenario>("_Escenario").field<&Generador::ZonaParqueo>("ZonaParqueo").field<&Generador::Nivel>("Nivel");
}

void Generador::start() {
    Services& s = services();
    int n = nivelParaJugar(s);
    GameObject* punto = Nivel ? Nivel->child(std::size_t(n)) : nullptr;
    punto = punto ? punto->child(0) : nullptr;
    punto = punto ? punto->child(0) : nullptr;
    // A level may size its own zones; the scene's serve the levels that do not.
    const ZonaNivel* propia = punto ? punto->getComponent<ZonaNivel>() : nullptr;
    // The level's own list wins only when it has entries. The truck number is then checked against
    // the chosen list, so both lists must be indexed by truck.
    const std::vector<GameObject*>& zonas = propia && !propia->ZonaParqueo.empty() ? propia->ZonaParqueo : ZonaParqueo;
    int t = vehiculoParaJugar(s, int(zonas.size()));
    // The size test is still needed, because vehiculoParaJugar returns 0 even for an empty list.
    if (punto && t < int(zonas.size()) && zonas[std::size_t(t)])
        scene().instantiate(*zonas[std::size_t(t)], punto->position(), punto->rotation());
    else
        s.log.write("level " + std::to_string(n) + " has no zone point or zone template");
    // The sequence starts even when no zone was placed, so the loading window can still close.
    if (_Escenario) _Escenario->_IniciaCorutina();
    setEnabled(false);
}
