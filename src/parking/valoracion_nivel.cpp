#include "parking/valoracion_nivel.h"

#include <algorithm>
#include <string>

#include "level/cargar_nivel.h"
#include "level/claves.h"
#include "level/datos_nivel.h"
#include "level/niveles.h"
#include "parking/control_parqueo.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/time.h"
#include "trailer/enganche.h"
#include "trailer/remolque.h"

void ValoracionNivel::describe(TypeBuilder<ValoracionNivel>& t) {
    t.field<&ValoracionNivel::umbralToque>("umbralToque")
        .field<&ValoracionNivel::toques>("toques")
        .field<&ValoracionNivel::estrellas>("estrellas")
        .field<&ValoracionNivel::TextoToques>("TextoToques")
        .field<&ValoracionNivel::Estrella>("Estrella")
        .field<&ValoracionNivel::_CargarNivel>("_CargarNivel");
}

int ValoracionNivel::valorar(int toques, float segundos, float objetivo) {
    // One touch is enough to hold the run at 1 star whatever its time. Without touches, 40 seconds
    // against a target of 45 gives 3, and 50 seconds gives 2.
    if (toques > 0) return 1;
    return segundos <= objetivo ? 3 : 2;
}

void ValoracionNivel::start() {
    parqueo_ = getComponent<ControlParqueo>();
    mostrarToques();
}

namespace {
// A rig that bounces off what it struck touches it again within moments: still the same touch.
constexpr double kRebote = 0.6;  // seconds
}  // namespace

namespace {
constexpr float kParado = 0.5f;  // m/s: a rig this slow is standing
}  // namespace

bool ValoracionNivel::golpeDeOtro(const RigidBody& rig, const Collider& c) {
    if (c.layer != layers::kVehicle) return false;
    const RigidBody* otro = c.attachedRigidBody();
    const float vRig = rig.velocity().length();
    return otro && vRig < kParado && otro->velocity().length() > vRig + kParado;
}

void ValoracionNivel::contar(const RigidBody& cuerpo, double ahora) {
    constexpr int kMax = 32;
    ContactHit hits[kMax];
    const int n = cuerpo.contacts(hits, kMax);
    for (int i = 0; i < n; ++i) {
        const Collider* c = hits[i].collider;
        if (!c || c->isTrigger || c->layer == layers::kGround || c->layer == layers::kRig) continue;
        auto k = std::find_if(tocando_.begin(), tocando_.end(), [c](const Contacto& t) { return t.collider == c; });
        if (k == tocando_.end()) k = tocando_.insert(tocando_.end(), {c, false, ahora});
        k->ultimo = ahora;
        // A car that drives into the rig while it stands is the car's doing, not the player's:
        // that contact never counts, however it goes on.
        if (!k->contado && golpeDeOtro(cuerpo, *c)) k->contado = true;
        // A contact counts once, the first step it strikes hard enough, however long it lasts.
        if (!k->contado && hits[i].impulse >= umbralToque) {
            ++toques;
            k->contado = true;
        }
    }
}

void ValoracionNivel::fixedUpdate() {
    // Only while the level runs: the finish freezes the count the result window shows.
    if (valorado_ || (parqueo_ && !parqueo_->enabled())) return;
    // The truck, its body and its hitch stay what they were until the scene's tree changes.
    if (scene().treeVersion() != arbolVisto_) {
        arbolVisto_ = scene().treeVersion();
        GameObject* camion = scene().findWithTag("Player");
        cuerpo_ = camion ? camion->getComponent<RigidBody>() : nullptr;
        std::vector<Enganche*> enganches;
        if (camion) camion->getComponentsInChildren(enganches, false);
        enganche_ = enganches.empty() ? nullptr : enganches.front();
    }
    if (!cuerpo_) return;
    const int antes = toques;
    const double ahora = services().time.time();
    contar(*cuerpo_, ahora);
    if (enganche_ && enganche_->enganchado && enganche_->_Remolque)
        if (const RigidBody* r = enganche_->_Remolque->getComponent<RigidBody>()) contar(*r, ahora);
    // An entry last in contact at 10.0 is still listed at 10.5, so a bounce then is not counted
    // again; by 10.7 it has been dropped and a new strike counts.
    std::erase_if(tocando_, [ahora](const Contacto& t) { return ahora - t.ultimo > kRebote; });
    if (toques != antes) mostrarToques();
}

void ValoracionNivel::update() {
    if (valorado_ || !parqueo_ || !parqueo_->TableroCompletado || !parqueo_->TableroCompletado->active()) return;
    valorado_ = true;
    Services& s = services();
    const int n = nivelParaJugar(s);
    float objetivo = 0;
    if (_CargarNivel && n < int(_CargarNivel->Nivel.size()) && _CargarNivel->Nivel[std::size_t(n)])
        if (const DatosNivel* d = _CargarNivel->Nivel[std::size_t(n)]->getComponent<DatosNivel>()) objetivo = d->tiempoObjetivo;
    estrellas = valorar(toques, parqueo_->segundosTranscurridos(), objetivo);
    const std::string clave = claves::palabraNumero(claves::estrellas, n);
    if (estrellas > s.prefs.getInt(clave)) s.prefs.setInt(clave, estrellas);
    for (std::size_t i = 0; i < Estrella.size(); ++i)
        if (Estrella[i]) Estrella[i]->setShown(int(i) < estrellas);
    mostrarToques();
}

void ValoracionNivel::mostrarToques() {
    if (TextoToques) TextoToques->setText(" " + std::to_string(toques));
}
