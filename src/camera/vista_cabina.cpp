#include "camera/vista_cabina.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/rotation.h"

void VistaCabina::describe(TypeBuilder<VistaCabina>& t) {
    t.field<&VistaCabina::Espejo>("Espejo").field<&VistaCabina::Ojo>("Ojo").field<&VistaCabina::espejosVivos>(
        "espejosVivos");
}

namespace {
// Rides with `punto` from now on: the renderer then draws it where the truck is drawn, between
// physics steps too, with no lag of its own.
void montarEn(GameObject& o, GameObject& punto) {
    o.setParent(&punto, false);
    o.setLocalPosition({});
    o.setLocalRotation({});
}
}  // namespace

void VistaCabina::buscarPuntos() {
    GameObject* ojo = scene().findWithTag("OjoCabina");
    if (!ojo) return;
    Ojo = ojo;
    montarEn(gameObject(), *ojo);
    const char* etiquetas[2] = {"EspejoI", "EspejoD"};
    for (std::size_t i = 0; i < Espejo.size() && i < 2; ++i)
        if (GameObject* p = scene().findWithTag(etiquetas[i]); p && Espejo[i]) montarEn(Espejo[i]->gameObject(), *p);
}

void VistaCabina::apuntarEspejos() {
    GameObject* camion = scene().findWithTag("Player");
    if (!camion) return;
    constexpr float kGrados = 180 / std::numbers::pi_v<float>;
    const float atras = heading(camion->rotation()) + 180;
    for (std::size_t i = 0; i < Espejo.size() && i < 2; ++i) {
        Camera* e = Espejo[i];
        GameObject* punto = e ? e->gameObject().parent() : nullptr;
        if (!punto || e->aspect <= 0) continue;
        // Half the picture's width, as an angle; the view turns out by that less the inner edge's angle.
        const float mitad = std::atan(std::tan(e->fieldOfView * 0.5f / kGrados) * e->aspect) * kGrados;
        const float fuera = std::max(mitad - kBordeInterior, 0.0f);
        const float quiero = atras + (i == 0 ? fuera : -fuera);
        float giro = quiero - heading(punto->rotation());
        giro -= 360 * std::floor((giro + 180) / 360);
        e->gameObject().setLocalRotation(angleAxis(giro, Vec3::up()));
    }
}

void VistaCabina::update() {
    if (!Ojo) buscarPuntos();
    const Camera* propia = getComponent<Camera>();
    const bool vivos = espejosVivos && Ojo && propia && propia->enabled();
    for (Camera* e : Espejo)
        if (e && e->enabled() != vivos) e->setEnabled(vivos);
    if (vivos) apuntarEspejos();
}
