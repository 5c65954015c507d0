#include "frontend/navegacion.h"

#include <cmath>
#include <limits>

#include "platform/input.h"
#include "platform/services.h"
#include "platform/widgets.h"

void Navegacion::Entrada::describe(TypeBuilder<Entrada>& t) {
    t.field<&Entrada::Ventana>("Ventana")
        .field<&Entrada::Principal>("Principal")
        .field<&Entrada::Volver>("Volver")
        .field<&Entrada::Tambien>("Tambien")
        .field<&Entrada::Velo>("Velo");
}

void Navegacion::describe(TypeBuilder<Navegacion>& t) {
    t.field<&Navegacion::_Ventana>("_Ventana")
        .field<&Navegacion::Foco>("Foco");
}

namespace {
// Accepts null, so callers can pass a getComponent result unchecked.
bool pulsable(const Button* b) { return b && b->interactable && b->isActiveAndEnabled(); }

Vec2 centro(const Button* b) {
    if (const Layout* l = b->getComponent<Layout>()) return l->screenRect().center();
    return {};
}
}  // namespace

const Navegacion::Entrada* Navegacion::ventanaAbierta() const {
    // Searched from the back because later entries lie on top. The result points into _Ventana and
    // holds only until that list changes.
    for (auto it = _Ventana.rbegin(); it != _Ventana.rend(); ++it)
        if (it->Ventana && it->Ventana->active()) return &*it;
    return nullptr;
}

void Navegacion::botones(const Entrada& v, std::vector<Button*>& out) const {
    out.clear();
    std::vector<Button*> todos;
    v.Ventana->getComponentsInChildren(todos, false);
    if (v.Tambien && v.Tambien->active()) v.Tambien->getComponentsInChildren(todos, false);
    for (Button* b : todos)
        if (pulsable(b)) out.push_back(b);
}

Button* Navegacion::inicial(const Entrada& v, const std::vector<Button*>& lista) const {
    // A primary button that is missing, hidden or not interactable gives way to the first one
    // listed; if the list is empty too, nothing is focused.
    if (v.Principal)
        if (Button* b = v.Principal->getComponent<Button>(); pulsable(b)) return b;
    return lista.empty() ? nullptr : lista.front();
}

// Tab walks the window's order; an arrow goes to the nearest button on that side, preferring
// ones in line with the focus, and wraps along the order when there is none.
Button* Navegacion::mueve(const std::vector<Button*>& lista, Paso paso) const {
    if (lista.empty()) return nullptr;
    std::size_t i = 0;
    while (i < lista.size() && lista[i] != foco_) ++i;
    if (i == lista.size()) return lista.front();
    if (paso == Paso::Siguiente) return lista[(i + 1) % lista.size()];
    // Adding the size before subtracting keeps the unsigned index from going below zero: from 0 of
    // 3, (0 + 3 - 1) % 3 is 2.
    if (paso == Paso::Anterior) return lista[(i + lista.size() - 1) % lista.size()];

    const Vec2 desde = centro(foco_);
    Vec2 eje{};
    if (paso == Paso::Derecha) eje = {1, 0};
    if (paso == Paso::Izquierda) eje = {-1, 0};
    if (paso == Paso::Arriba) eje = {0, 1};  // screen y points up
    if (paso == Paso::Abajo) eje = {0, -1};
    Button* mejor = nullptr;
    float coste = std::numeric_limits<float>::max();
    for (Button* b : lista) {
        if (b == foco_) continue;
        const Vec2 d = centro(b) - desde;
        const float avance = d.x * eje.x + d.y * eje.y;
        // A button behind, level with or at most one unit ahead of the focus does not count as
        // being on that side.
        if (avance <= 1) continue;
        const float lado = std::fabs(d.x * eje.y - d.y * eje.x);
        // Sideways distance weighs 2.5 times as much as distance ahead. Moving right, a button
        // offset by (100, 40) costs 100 + 2.5 * 40 = 200 and loses to one at (180, 0), which costs
        // 180.
        const float c = avance + 2.5f * lado;
        if (c < coste) coste = c, mejor = b;
    }
    if (mejor) return mejor;
    const bool adelante = paso == Paso::Derecha || paso == Paso::Abajo;
    return lista[adelante ? (i + 1) % lista.size() : (i + lista.size() - 1) % lista.size()];
}

// The button a window focuses when it comes back on top, or when its focused button went: the
// one it had, else the nearest to where that one stood (a buy button that turned into a choose
// button), else its primary.
Button* Navegacion::vuelta(std::size_t ventana, const std::vector<Button*>& lista) const {
    const Recuerdo r = ventana < recuerdos_.size() ? recuerdos_[ventana] : Recuerdo{};
    if (!r.hay) return nullptr;
    for (Button* b : lista)
        if (b == r.boton) return b;
    Button* mejor = nullptr;
    float menor = std::numeric_limits<float>::max();
    for (Button* b : lista)
        if (const float d = (centro(b) - r.centro).length(); d < menor) menor = d, mejor = b;
    return mejor;
}

void Navegacion::recuerda() {
    if (!ventana_ || !foco_) return;
    const std::size_t i = std::size_t(ventana_ - _Ventana.data());
    if (recuerdos_.size() < _Ventana.size()) recuerdos_.resize(_Ventana.size());
    if (i < recuerdos_.size()) recuerdos_[i] = {foco_, centro(foco_), true};
}

void Navegacion::velos() {
    for (const Entrada& e : _Ventana)
        if (e.Velo) {
            const bool abierta = e.Ventana && e.Ventana->active();
            if (e.Velo->shown() != abierta) e.Velo->setShown(abierta);
        }
}

void Navegacion::update() {
    velos();
    // A window that closed forgets its focus: it opens afresh on its primary.
    if (ventana_ && (!ventana_->Ventana || !ventana_->Ventana->active())) {
        const std::size_t i = std::size_t(ventana_ - _Ventana.data());
        if (i < recuerdos_.size()) recuerdos_[i] = {};
    }
    const Entrada* v = ventanaAbierta();
    if (!v) {
        ventana_ = nullptr;
        foco_ = nullptr;
        colocaFoco();
        return;
    }
    botones(*v, lista_);
    bool sigue = false;
    for (Button* b : lista_) sigue |= b == foco_;
    if (v != ventana_) {
        ventana_ = v;
        Button* antes = vuelta(std::size_t(v - _Ventana.data()), lista_);
        foco_ = antes ? antes : inicial(*v, lista_);
    } else if (!sigue) {
        Button* cerca = vuelta(std::size_t(v - _Ventana.data()), lista_);
        foco_ = cerca ? cerca : inicial(*v, lista_);
    }
    recuerda();

    // The open window owns the menu presses: each one taken here is gone for the game this frame,
    // so Escape closing a window never also toggles the pause behind it.
    Input& in = services().input;
    Paso paso = Paso::Ninguno;
    if (in.takeKey(KeyCode::Tab)) paso = Paso::Siguiente;
    else if (in.takeKey(KeyCode::Right) || in.takePad(PadButton::DpadRight)) paso = Paso::Derecha;
    else if (in.takeKey(KeyCode::Left) || in.takePad(PadButton::DpadLeft)) paso = Paso::Izquierda;
    else if (in.takeKey(KeyCode::Up) || in.takePad(PadButton::DpadUp)) paso = Paso::Arriba;
    else if (in.takeKey(KeyCode::Down) || in.takePad(PadButton::DpadDown)) paso = Paso::Abajo;
    if (paso != Paso::Ninguno) {
        foco_ = mueve(lista_, paso);
        recuerda();
    }

    // Every press of a kind is taken, so two keys for one act in a frame do not leak one to the game.
    const bool pulsa = in.takeKey(KeyCode::Return) | in.takeKey(KeyCode::Space) | in.takePad(PadButton::A);
    const bool atras = in.takeKey(KeyCode::Escape) | in.takePad(PadButton::B) | in.takePad(PadButton::Start);
    colocaFoco();
    if (pulsa && foco_) {
        foco_->click();
    } else if (atras && v->Volver) {
        if (Button* b = v->Volver->getComponent<Button>(); pulsable(b)) b->click();
    }
}

void Navegacion::ponPrincipal(GameObject* ventana, GameObject* boton) {
    for (Entrada& e : _Ventana)
        if (e.Ventana == ventana) e.Principal = boton;
}

GameObject* Navegacion::enfocado() const { return foco_ ? &foco_->gameObject() : nullptr; }

void Navegacion::colocaFoco() {
    if (!Foco) return;
    if (!foco_) {
        if (Foco->shown()) Foco->setShown(false);
        return;
    }
    if (Foco->parent() != &foco_->gameObject()) Foco->setParent(&foco_->gameObject(), false);
    if (!Foco->shown()) Foco->setShown(true);
}
