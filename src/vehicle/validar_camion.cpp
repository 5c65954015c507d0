/*
 * Collects every broken rule of a truck instead of stopping at the first, so one run reports them
 * all. The checks go from gears and speed limit to wheel lists and then the single references. No
 * check relies on an earlier one having passed, so each guards its own reads.
 */
#include "vehicle/validar_camion.h"

#include <cmath>

#include "vehicle/control_vehiculo.h"

std::vector<FalloCamion> validarCamion(const ControlVehiculo& c) {
    std::vector<FalloCamion> fallos;
    auto falla = [&](ReglaCamion r, std::string d) { fallos.push_back({r, std::move(d)}); };

    // With six ratios, gears 0 to 5 pass and 6 is reported. An empty table gives one fault, not
    // two.
    if (c.radioMarcha.empty()) falla(ReglaCamion::HayMarchas, "radioMarcha is empty; it needs one ratio per gear");
    else if (c.marchaActual < 0 || c.marchaActual >= int(c.radioMarcha.size()))
        falla(ReglaCamion::MarchaEnRango, "marchaActual " + std::to_string(c.marchaActual) + " is not a gear of " +
                                              std::to_string(c.radioMarcha.size()));
    // isfinite is needed as well, because infinity is above 0.
    if (!(std::isfinite(c.limiteVelocidad) && c.limiteVelocidad > 0))
        falla(ReglaCamion::LimiteVelocidad, "limiteVelocidad must be above 0 (gear bands and the limiter divide by it)");

    const int necesarias = ruedasNecesarias(c._TipoTraccion);
    const int ruedas = int(c.ColisionRueda.size());
    if (ruedas < necesarias)
        falla(ReglaCamion::RuedasDeLaTraccion, std::string(nombreTraccion(c._TipoTraccion)) + " needs " +
                                                   std::to_string(necesarias) + " wheels in ColisionRueda, it has " +
                                                   std::to_string(ruedas));
    // Empty slots still count towards the size, so a six-slot list with a null passes the count
    // above and is caught here.
    for (int i = 0; i < ruedas; ++i)
        if (!c.ColisionRueda[std::size_t(i)])
            falla(ReglaCamion::RuedaPresente, "ColisionRueda[" + std::to_string(i) + "] is empty");
    // Walks the wheels, not the models: six wheels with four models give faults for 4 and 5, while
    // surplus models are ignored.
    for (int i = 0; i < ruedas; ++i)
        if (i >= int(c.ModeloRueda.size()) || !c.ModeloRueda[std::size_t(i)])
            falla(ReglaCamion::ModeloPorRueda, "ModeloRueda[" + std::to_string(i) + "] is missing for its wheel");

    if (!c.CentroDeMasa) falla(ReglaCamion::CentroDeMasa, "CentroDeMasa is not set");
    if (!c.CuerpoRigido) falla(ReglaCamion::CuerpoRigido, "no RigidBody on the truck's root object");
    if (!c._SonidoVehiculo) falla(ReglaCamion::SonidoVehiculo, "no SonidoVehiculo on the truck's root object");
    return fallos;
}
