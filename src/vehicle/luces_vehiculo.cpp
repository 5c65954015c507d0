/*
 * Repaints the brake and reverse lights every frame from the driver's input, which is looked up
 * once at start on the level object. Without that input both count as unlit.
 */
#include "vehicle/luces_vehiculo.h"

#include "controls/entrada.h"

void LucesVehiculo::describe(TypeBuilder<LucesVehiculo>& t) {
    t.field<&LucesVehiculo::Freno>("Freno")
        .field<&LucesVehiculo::Reversa>("Reversa")
        .field<&LucesVehiculo::_Color>("_Color")
        .field<&LucesVehiculo::Conexion>("Conexion")
        .field<&LucesVehiculo::_Entrada>("_Entrada")
        .field<&LucesVehiculo::frenando>("frenando")
        .field<&LucesVehiculo::enReversa>("enReversa");
}

void LucesVehiculo::start() {
    GameObject* e = scene().findWithTag("Escenario");
    _Entrada = e ? e->getComponent<Entrada>() : nullptr;
}

void LucesVehiculo::update() {
    // Lights with no joint assigned always follow the driver; with one, they go out when it is
    // disabled or holds no body, as after a trailer is released.
    const bool unido = !Conexion || (Conexion->enabled() && Conexion->connectedBody);
    frenando = unido && _Entrada && _Entrada->freno > 0;
    enReversa = unido && _Entrada && _Entrada->reversa;
    pintar(Freno, frenando, 0);
    pintar(Reversa, enReversa, 2);
}

void LucesVehiculo::pintar(std::vector<MeshRenderer*>& luces, bool encendida, std::size_t apagada) {
    // Colours come in unlit and lit pairs: 0 and 1 for the brake, 2 and 3 for reverse.
    const std::size_t i = apagada + (encendida ? 1 : 0);
    // Authored colours may be missing; the lights then keep what they have.
    if (i >= _Color.size()) return;
    for (MeshRenderer* r : luces)
        if (r) r->setColor(_Color[i]);
}
