#include "camera/mini_mapa.h"

#include <algorithm>
#include <cmath>

#include "camera/piezas_rig.h"
#include "common/rotation.h"
#include "platform/rendering.h"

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
        .field<&MiniMapa::GuiaRemolque>("GuiaRemolque")
        .field<&MiniMapa::Fondo>("Fondo")
        .field<&MiniMapa::tamañoCerca>("tamañoCerca")
        .field<&MiniMapa::tamañoLejos>("tamañoLejos")
        .op<&MiniMapa::_CambiaMiniMapa>("_CambiaMiniMapa");
}

void MiniMapa::start() {
    ObjetoASeguir = scene().findWithTag("Player");
    ZonaParqueo = scene().findWithTag("ZonaParqueo");
    if (_Camara && tamañoCerca <= 0) tamañoCerca = _Camara->orthographicSize;
}

Vec3 MiniMapa::centroZona() const {
    // The zone's own origin may be one end of the bay; its marker lies in the middle.
    if (GameObject* m = scene().findWithTag("MarcaZonaParqueo")) return m->position();
    return ZonaParqueo ? ZonaParqueo->position() : Vec3{};
}

void MiniMapa::ajustarEscala(Vec3 camion, const Quat& rumbo) {
    if (!_Camara || miniMapaActual != 1) return;
    float tam = tamañoLejos;
    if (ZonaParqueo) {
        const Vec3 c = centroZona();
        const Vec3 enMapa = inverse(rumbo) * Vec3{c.x - camion.x, 0, c.z - camion.z};
        const float aspecto = std::max(_Camara->aspect, 0.1f);
        // The zone's middle and its length again around it, inside the edge marker's inset.
        const float hace = std::max(std::fabs(enMapa.x) / aspecto, std::fabs(enMapa.z)) + 15;
        tam = std::max(tam, hace / std::max(1 - margenBorde, 0.5f));
    }
    _Camara->orthographicSize = std::min(tam, 400.0f);
}

void MiniMapa::guiarRemolque(float altura) {
    if (!GuiaRemolque) return;
    const PiezasRig& rig = rig_.de(scene());
    GameObject* caja = rig.remolque ? rig.remolque->findChild("Caja") : nullptr;
    GuiaRemolque->setShown(caja != nullptr);
    if (!caja) return;
    const MeshRenderer* forma = caja->getComponent<MeshRenderer>();
    const Vec3 centro = caja->transformPoint(forma ? forma->offset : Vec3{});
    GuiaRemolque->setPosition({centro.x, altura, centro.z});
    GuiaRemolque->setRotation(fromEuler(0, heading(caja->rotation()), 0));
    if (MeshRenderer* m = GuiaRemolque->getComponent<MeshRenderer>(); m && forma)
        m->size = {forma->size.x, m->size.y, forma->size.z};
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
        // The truck's shape from above: its body from bumper to tail, around the body's middle.
        GameObject* frente = ObjetoASeguir->findChild("Frontal");
        GameObject* cola = ObjetoASeguir->findChild("Reversa");
        Vec3 centro = camion;
        if (frente && cola) {
            const float z0 = cola->localPosition().z, z1 = frente->localPosition().z;
            centro = ObjetoASeguir->transformPoint({0, 0, (z0 + z1) / 2});
            if (MeshRenderer* m = GuiaObjeto->getComponent<MeshRenderer>()) m->size.z = z1 - z0;
        }
        GuiaObjeto->setPosition({centro.x, marcas, centro.z});
        GuiaObjeto->setRotation(rumbo);
    }
    if (Fondo) Fondo->setPosition({camion.x, Fondo->position().y, camion.z});
    ajustarEscala(camion, rumbo);  // first: the edge marker depends on the scale
    // On a far scale the marks grow, so they stay a readable size on the map.
    const float cerca = tamañoCerca > 0 ? tamañoCerca : 25;
    const float k = _Camara ? std::max(1.0f, 0.6f * _Camara->orthographicSize / cerca) : 1.0f;
    for (GameObject* m : {GuiaObjeto, GuiaZonaParqueo, GuiaBordeZona, GuiaRemolque})
        if (m) m->setLocalScale({k, 1, k});
    guiarZona(camion, rumbo, marcas);
    guiarRemolque(marcas);
}

void MiniMapa::guiarZona(Vec3 camion, const Quat& rumbo, float altura) {
    if (!ZonaParqueo) return;
    const Vec3 zona = centroZona();
    // The zone in the map's own frame: x to the right of the screen, z up it (the truck's heading).
    const Vec3 d{zona.x - camion.x, 0, zona.z - camion.z};
    const Vec3 enMapa = inverse(rumbo) * d;
    const float medioAlto = _Camara ? _Camara->orthographicSize : 25.0f;
    const float medioAncho = medioAlto * (_Camara ? _Camara->aspect : 1.0f);
    const float margen = margenBorde * medioAlto;
    const float ix = std::max(medioAncho - margen, 0.0f), iz = std::max(medioAlto - margen, 0.0f);
    // Scaled back along its own line until it meets the inset edge: the marker stays on the bearing.
    const float s = std::min({1.0f, std::fabs(enMapa.x) > ix ? ix / std::fabs(enMapa.x) : 1.0f,
                              std::fabs(enMapa.z) > iz ? iz / std::fabs(enMapa.z) : 1.0f});
    zonaFueraDelMapa = s < 1.0f;
    if (GuiaZonaParqueo) {
        GuiaZonaParqueo->setShown(!zonaFueraDelMapa || !GuiaBordeZona);
        GuiaZonaParqueo->setPosition({zona.x, altura, zona.z});
        // Laid as the bay lies, and as long and wide as its marker.
        GuiaZonaParqueo->setRotation(fromEuler(0, heading(ZonaParqueo->rotation()), 0));
        if (GameObject* marca = scene().findWithTag("MarcaZonaParqueo"))
            if (const MeshRenderer* f = marca->getComponent<MeshRenderer>())
                if (MeshRenderer* m = GuiaZonaParqueo->getComponent<MeshRenderer>())
                    m->size = {f->size.x, m->size.y, f->size.z};
    }
    if (GuiaBordeZona) {
        GuiaBordeZona->setShown(zonaFueraDelMapa);
        if (zonaFueraDelMapa) {
            const Vec3 borde = rumbo * (enMapa * s);
            GuiaBordeZona->setPosition({camion.x + borde.x, altura, camion.z + borde.z});
            GuiaBordeZona->setRotation(fromEuler(0, std::atan2(d.x, d.z) * kDegreesPerRadian, 0));
        }
    }
}

void MiniMapa::_CambiaMiniMapa() {
    miniMapaActual = miniMapaActual + 1 > 1 ? 0 : miniMapaActual + 1;
    const bool lejos = miniMapaActual == 1;
    if (BotonPequeño) BotonPequeño->setShown(!lejos);
    if (BotonGrande) BotonGrande->setShown(lejos);
    if (!_Camara) return;
    if (tamañoCerca <= 0) tamañoCerca = _Camara->orthographicSize;
    _Camara->orthographicSize = lejos ? tamañoLejos : tamañoCerca;
    if (lejos && ObjetoASeguir) ajustarEscala(ObjetoASeguir->position(), fromEuler(0, ObjetoASeguir->eulerAngles().y, 0));
}
