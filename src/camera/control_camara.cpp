#include "camera/control_camara.h"

#include "camera/camara.h"
#include "controls/entrada.h"
#include "level/claves.h"
#include "platform/prefs.h"
#include "platform/services.h"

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
    Camara.resize(3);
    camaraActual = 1;
    Camara[0] = camaraConEtiqueta(scene(), "MainCamera");
    co_await wait(0.2);
    Camara[1] = camaraConEtiqueta(scene(), "Camara1");
    Camara[2] = camaraConEtiqueta(scene(), "CamaraCabina");
    // A saved choice of a camera this scene lacks (or a damaged one) opens on the overview.
    const int guardada = services().prefs.getInt(claves::camara) - 1;
    if (guardada >= 0 && std::size_t(guardada) < Camara.size() && Camara[std::size_t(guardada)])
        camaraActual = guardada;
    listo_ = Camara[0] && Camara[1];
    mostrarSoloActual();
    // The chase camera runs from here on even while another view is shown, so switching to it
    // finds it already behind the truck; later switches run it only while it is shown.
    if (::Camara* c = camaraPersecucion(Camara[0])) c->setEnabled(true);
}

Camera* ControlCamara::actual() const {
    if (!listo_ || camaraActual < 0 || std::size_t(camaraActual) >= Camara.size()) return nullptr;
    return Camara[std::size_t(camaraActual)];
}

void ControlCamara::mostrarSoloActual() {
    for (Camera* c : Camara)
        if (c) c->setEnabled(false);
    if (Camera* c = actual()) c->setEnabled(true);
}

void ControlCamara::_SiguienteCamara() {
    // A switch half-way through the start-up would leave no camera shown.
    if (!listo_) return;
    const int n = int(Camara.size());
    for (int paso = 1; paso <= n; ++paso) {
        const int i = (camaraActual + paso) % n;
        if (Camara[std::size_t(i)]) {
            camaraActual = i;
            break;
        }
    }
    mostrarSoloActual();
    if (::Camara* c = camaraPersecucion(Camara[0])) c->setEnabled(Camara[0]->enabled());
    services().prefs.setInt(claves::camara, camaraActual + 1);
}
