#include "camera/mini_mapa.h"

#include "common/rotation.h"

void MiniMapa::describe(TypeBuilder<MiniMapa>& t) {
    t.field<&MiniMapa::_Camara>("_Camara")
        .field<&MiniMapa::CamaraMiniMapa>("CamaraMiniMapa")
        .field<&MiniMapa::ObjetoASeguir>("ObjetoASeguir")
        .field<&MiniMapa::ZonaParqueo>("ZonaParqueo")
        .field<&MiniMapa::BotonPequeño>("BotonPequeño")
        .field<&MiniMapa::BotonGrande>("BotonGrande")
        .field<&MiniMapa::alturaMP>("alturaMP")
        .field<&MiniMapa::GuiaObjeto>("GuiaObjeto")
        .field<&MiniMapa::miniMapaActual>("miniMapaActual")
        .field<&MiniMapa::AnguloLocal>("AnguloLocal")
        .field<&MiniMapa::GuiaZonaParqueo>("GuiaZonaParqueo")
        .op<&MiniMapa::_CambiaMiniMapa>("_CambiaMiniMapa");
}

void MiniMapa::start() {
    ObjetoASeguir = scene().findWithTag("Player");
    ZonaParqueo = scene().findWithTag("ZonaParqueo");
}

void MiniMapa::fixedUpdate() {
    if (!ObjetoASeguir) return;
    // Only the heading counts, so a truck pitching on a slope never tilts the map.
    AnguloLocal = ObjetoASeguir->eulerAngles();
    const float h = AnguloLocal.y;
    const float marcas = alturaMP / 10;
    const Vec3 camion = ObjetoASeguir->position();
    const Quat rumbo = fromEuler(0, h, 0);
    if (CamaraMiniMapa) {
        CamaraMiniMapa->setPosition({camion.x, alturaMP, camion.z});
        CamaraMiniMapa->setRotation(fromEuler(90, 0, -h));
    }
    if (GuiaObjeto) {
        GuiaObjeto->setPosition({camion.x, marcas, camion.z});
        GuiaObjeto->setRotation(rumbo);
    }
    if (GuiaZonaParqueo && ZonaParqueo) {
        const Vec3 zona = ZonaParqueo->position();
        GuiaZonaParqueo->setPosition({zona.x, marcas, zona.z});
        GuiaZonaParqueo->setRotation(rumbo);
    }
}

void MiniMapa::_CambiaMiniMapa() {
    miniMapaActual = miniMapaActual + 1 > 1 ? 0 : miniMapaActual + 1;
    const bool lejos = miniMapaActual == 1;
    if (BotonPequeño) BotonPequeño->setShown(!lejos);
    if (BotonGrande) BotonGrande->setShown(lejos);
    if (_Camara) _Camara->orthographicSize = lejos ? 90 : 30;
}
