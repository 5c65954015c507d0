/*
 * Each fixed step reads the truck's pose, places the map camera and truck marker from it, then
 * hands the same pose to guiarZona, which chooses between the zone marker and the edge marker. The
 * button operation changes only the camera's orthographic size, and guiarZona reads that size
 * afresh each step, so the edge test follows the scale.
 */
#include "camera/mini_mapa.h"

#include <algorithm>
#include <cmath>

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
        .field<&MiniMapa::GuiaBordeZona>("GuiaBordeZona")
        .field<&MiniMapa::margenBorde>("margenBorde")
        .field<&MiniMapa::zonaFueraDelMapa>("zonaFueraDelMapa")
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
    // Markers sit at a tenth of the camera's height, so a camera at 10 looks down on markers at 1.
    const float marcas = alturaMP / 10;
    const Vec3 camion = ObjetoASeguir->position();
    const Quat rumbo = fromEuler(0, h, 0);
    if (CamaraMiniMapa) {
        CamaraMiniMapa->setPosition({camion.x, alturaMP, camion.z});
        // Pitched 90 degrees, the camera looks straight down, where a roll of -h has the effect of
        // a heading of h: at h = 90 the top of the map points along +x.
        CamaraMiniMapa->setRotation(fromEuler(90, 0, -h));
    }
    if (GuiaObjeto) {
        GuiaObjeto->setPosition({camion.x, marcas, camion.z});
        GuiaObjeto->setRotation(rumbo);
    }
    guiarZona(camion, rumbo, marcas);
}

void MiniMapa::guiarZona(Vec3 camion, const Quat& rumbo, float altura) {
    if (!ZonaParqueo) return;
    const Vec3 zona = ZonaParqueo->position();
    // The zone in the map's own frame: x to the right of the screen, z up it (the truck's heading).
    const Vec3 d{zona.x - camion.x, 0, zona.z - camion.z};
    // With the truck heading 90, a zone 40 m away along +x becomes (0, 0, 40), straight up the
    // map.
    const Vec3 enMapa = inverse(rumbo) * d;
    const float medioAlto = _Camara ? _Camara->orthographicSize : 25.0f;
    const float medioAncho = medioAlto * (_Camara ? _Camara->aspect : 1.0f);
    const float margen = margenBorde * medioAlto;
    // At half height 30 and margin share 0.12 the inset is 30 - 3.6 = 26.4, so a zone 40 m
    // straight ahead gets s = 0.66. The floor at zero stops an oversized margin from flipping the
    // marker to the opposite side.
    const float ix = std::max(medioAncho - margen, 0.0f), iz = std::max(medioAlto - margen, 0.0f);
    // Scaled back along its own line until it meets the inset edge: the marker stays on the bearing.
    const float s = std::min({1.0f, std::fabs(enMapa.x) > ix ? ix / std::fabs(enMapa.x) : 1.0f,
                              std::fabs(enMapa.z) > iz ? iz / std::fabs(enMapa.z) : 1.0f});
    // This turns true at the inset edge, slightly before the zone leaves the picture.
    zonaFueraDelMapa = s < 1.0f;
    if (GuiaZonaParqueo) {
        // With no edge marker assigned, the zone marker stays shown even when the zone is outside.
        GuiaZonaParqueo->setShown(!zonaFueraDelMapa || !GuiaBordeZona);
        GuiaZonaParqueo->setPosition({zona.x, altura, zona.z});
        GuiaZonaParqueo->setRotation(rumbo);
    }
    if (GuiaBordeZona) {
        GuiaBordeZona->setShown(zonaFueraDelMapa);
        if (zonaFueraDelMapa) {
            const Vec3 borde = rumbo * (enMapa * s);
            GuiaBordeZona->setPosition({camion.x + borde.x, altura, camion.z + borde.z});
            // atan2 takes x first because heading is measured from +z towards +x.
            GuiaBordeZona->setRotation(fromEuler(0, std::atan2(d.x, d.z) * kDegreesPerRadian, 0));
        }
    }
}

void MiniMapa::_CambiaMiniMapa() {
    // Steps 0 to 1 and back; a stored value above 1 also returns to 0.
    miniMapaActual = miniMapaActual + 1 > 1 ? 0 : miniMapaActual + 1;
    const bool lejos = miniMapaActual == 1;
    if (BotonPequeño) BotonPequeño->setShown(!lejos);
    if (BotonGrande) BotonGrande->setShown(lejos);
    if (_Camara) _Camara->orthographicSize = lejos ? 90 : 30;
}
