/*
 * Applies a level's own data when its content starts: the time limit goes to the parking
 * controller found by tag, and the trailer matching the selected truck is spawned at this object's
 * place. ZonaNivel only holds templates for others to read.
 */
#include "level/datos_nivel.h"

#include <string>

#include "level/niveles.h"
#include "parking/control_parqueo.h"
#include "platform/log.h"
#include "platform/services.h"

void DatosNivel::describe(TypeBuilder<DatosNivel>& t) {
    t.field<&DatosNivel::tiempoLimite>("tiempoLimite").field<&DatosNivel::tiempoObjetivo>("tiempoObjetivo");
}

void DatosNivel::start() {
    GameObject* e = scene().findWithTag("Escenario");
    ControlParqueo* control = e ? e->getComponent<ControlParqueo>() : nullptr;
    // Without a controller there is nothing to receive the limit, so the level starts without a
    // log entry.
    if (!control) return;
    if (tiempoLimite > 0) control->tiempoLimite = tiempoLimite;
    else services().log.write(gameObject().path() + ": tiempoLimite must be above 0; the scene's limit stays");
}

void ZonaNivel::describe(TypeBuilder<ZonaNivel>& t) { t.field<&ZonaNivel::ZonaParqueo>("ZonaParqueo"); }

void GeneraRemolque::describe(TypeBuilder<GeneraRemolque>& t) {
    t.field<&GeneraRemolque::Remolque>("Remolque").field<&GeneraRemolque::RemolqueGenerado>("RemolqueGenerado");
}

void GeneraRemolque::start() {
    // A trailer already set, in the scene or by an earlier start, is kept, so a second one is not
    // spawned.
    if (RemolqueGenerado) return;
    Services& s = services();
    const int t = vehiculoParaJugar(s, int(Remolque.size()));
    if (t < int(Remolque.size()) && Remolque[std::size_t(t)])
        RemolqueGenerado = scene().instantiate(*Remolque[std::size_t(t)], gameObject().position(), gameObject().rotation());
    else
        s.log.write(gameObject().path() + ": no trailer template for truck " + std::to_string(t));
}
