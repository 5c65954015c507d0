/*
 * Each frame this compares the zone marker's current colour with the controller's colour list and
 * shows the tick, the cross or neither. The controller is looked up once at start; without it, or
 * without a marker, both shapes are hidden.
 */
#include "parking/indicador_zona.h"

#include "parking/control_parqueo.h"
#include "platform/rendering.h"

void IndicadorZona::describe(TypeBuilder<IndicadorZona>& t) {
    t.field<&IndicadorZona::Aparcado>("Aparcado")
        .field<&IndicadorZona::Contrario>("Contrario")
        .field<&IndicadorZona::_ControlParqueo>("_ControlParqueo");
}

void IndicadorZona::start() {
    GameObject* e = scene().findWithTag("Escenario");
    _ControlParqueo = e ? e->getComponent<ControlParqueo>() : nullptr;
}

void IndicadorZona::update() {
    bool visto = false, cruz = false;
    // The marker's own colour is the state the player sees; the shapes follow it, never the flags.
    if (_ControlParqueo && _ControlParqueo->MarcaZonaParqueo) {
        const Color c = _ControlParqueo->MarcaZonaParqueo->color;
        const auto& colores = _ControlParqueo->_Color;
        visto = colores.size() > 0 && c == colores[0];
        // Should entries 0 and 2 hold the same colour, the tick wins, so both shapes are never
        // asked for together.
        cruz = colores.size() > 2 && c == colores[2] && !visto;
    }
    if (Aparcado && Aparcado->shown() != visto) Aparcado->setShown(visto);
    if (Contrario && Contrario->shown() != cruz) Contrario->setShown(cruz);
}
