#include "camera/vista_cabina.h"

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

void VistaCabina::update() {
    if (!Ojo) buscarPuntos();
    const Camera* propia = getComponent<Camera>();
    const bool vivos = espejosVivos && Ojo && propia && propia->enabled();
    for (Camera* e : Espejo)
        if (e && e->enabled() != vivos) e->setEnabled(vivos);
}
