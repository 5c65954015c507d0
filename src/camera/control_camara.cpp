#include "camera/control_camara.h"

#include "camera/camara.h"
#include "controls/entrada.h"

void ControlCamara::describe(TypeBuilder<ControlCamara>& t) {
    t.field<&ControlCamara::Camara>("Camara")
        .field<&ControlCamara::camaraActual>("camaraActual")
        .op<&ControlCamara::_SiguienteCamara>("_SiguienteCamara");
}

namespace {
Camera* camaraConEtiqueta(Scene& s, std::string_view tag) {
    GameObject* o = s.findWithTag(tag);
    return o ? o->getComponent<Camera>() : nullptr;
}
::Camara* camaraPersecucion(Camera* principal) {
    return principal ? principal->gameObject().getComponent<::Camara>() : nullptr;
}
}  // namespace

void ControlCamara::start() {
    // The keyboard's next-camera key reaches the switcher through the driver input beside it.
    if (Entrada* e = getComponent<Entrada>()) e->ganchos.siguienteCamara = [this] { _SiguienteCamara(); };
    startSequence(Inicio(), "Inicio");
}

Sequence ControlCamara::Inicio() {
    camaraActual = 1;
    Camara[0] = camaraConEtiqueta(scene(), "MainCamera");
    co_await wait(0.2);
    Camara[1] = camaraConEtiqueta(scene(), "Camara1");
    mostrarSoloActual();
    // The chase camera starts behind the scenes, on the main camera that is switched off.
    if (::Camara* c = camaraPersecucion(Camara[0])) c->setEnabled(true);
}

void ControlCamara::mostrarSoloActual() {
    for (Camera* c : Camara)
        if (c) c->setEnabled(false);
    if (camaraActual >= 0 && std::size_t(camaraActual) < Camara.size() && Camara[std::size_t(camaraActual)])
        Camara[std::size_t(camaraActual)]->setEnabled(true);
}

void ControlCamara::_SiguienteCamara() {
    // A switch half-way through the start-up would leave no camera shown.
    for (Camera* c : Camara)
        if (!c) return;
    camaraActual += 1;
    if (std::size_t(camaraActual) >= Camara.size()) camaraActual = 0;
    mostrarSoloActual();
    if (::Camara* c = camaraPersecucion(Camara[0])) c->setEnabled(Camara[0]->enabled());
}
