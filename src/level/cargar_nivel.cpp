/*
 * Sets up the driving scene for the saved choice: one component shows the level's content and its
 * map, the other spawns the selected truck at that level's start point. Both ask nivelParaJugar
 * for the level, so they agree on it.
 */
#include "level/cargar_nivel.h"

#include "level/claves.h"
#include "level/genera_camion.h"
#include "level/niveles.h"
#include "platform/prefs.h"
#include "platform/services.h"

void CargarNivel::describe(TypeBuilder<CargarNivel>& t) {
    t.field<&CargarNivel::Nivel>("Nivel").field<&CargarNivel::Mapa>("Mapa");
}

void CargarNivel::start() {
    int n = nivelParaJugar(services());
    if (n < int(Nivel.size()) && Nivel[n]) Nivel[n]->setShown(true);
    // Levels up to 11 lie on map 0, 12 to 23 on map 1 and later ones on map 2.
    int mapa = n <= 11 ? 0 : n <= 23 ? 1 : 2;
    if (mapa < int(Mapa.size()) && Mapa[mapa]) Mapa[mapa]->setShown(true);
}

void GeneraCamion::describe(TypeBuilder<GeneraCamion>& t) {
    t.field<&GeneraCamion::_GeneraCamion>("_GeneraCamion")
        .field<&GeneraCamion::Vehiculo>("Vehiculo")
        .field<&GeneraCamion::VehiculoGenerado>("VehiculoGenerado")
        .field<&GeneraCamion::PuntoCamion>("PuntoCamion")
        .field<&GeneraCamion::_CargarNivel>("_CargarNivel");
}

void GeneraCamion::start() { _Generar(); }

namespace {
// Follows child `hijo`, then the first child twice; a gap on the way gives null.
GameObject* puntoDelNivel(GameObject* o, int hijo) {
    GameObject* c = o ? o->child(std::size_t(hijo)) : nullptr;
    c = c ? c->child(0) : nullptr;
    return c ? c->child(0) : nullptr;
}
}  // namespace

void GeneraCamion::_Generar() {
    Services& s = services();
    int n = nivelParaJugar(s);
    // Level 5 looks under child 4. Level 0, or a level without a point, keeps the PuntoCamion set
    // in the scene.
    if (n >= 1 && _CargarNivel) {
        if (GameObject* p = puntoDelNivel(&_CargarNivel->gameObject(), n - 1)) PuntoCamion = p;
    }
    int t = vehiculoParaJugar(s, int(Vehiculo.size()));
    if (t < int(Vehiculo.size()) && Vehiculo[t] && PuntoCamion)
        VehiculoGenerado = scene().instantiate(*Vehiculo[t], PuntoCamion->position(), PuntoCamion->rotation());
    if (_GeneraCamion) _GeneraCamion->setEnabled(false);
}
