#include "replay/fantasma.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/rotation.h"
#include "level/claves.h"
#include "level/datos_nivel.h"
#include "level/genera_camion.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/time.h"
#include "replay/repeticion.h"
#include "trailer/remolque.h"
#include "vehicle/control_vehiculo.h"

void Fantasma::describe(TypeBuilder<Fantasma>& t) {
    t.field<&Fantasma::color>("color")
        .field<&Fantasma::capa>("capa")
        .field<&Fantasma::visible>("visible")
        .field<&Fantasma::camion>("camion");
}

void Fantasma::update() {
    if (!listo_) preparar();
    if (!visible) return;
    const double t = services().time.time();
    Vec3 pc, pr;
    Quat qc, qr;
    bool conRemolque = false;
    pista_.pose(t, pc, qc, pr, qr, conRemolque);
    // The truck turns its front wheels as its own steering does: less as the speed grows.
    const float dt = services().time.deltaTime();
    float kmh = 0;
    if (camion_.hayPrevia && dt > 0) {
        const Vec3 d = pc - camion_.previa;
        kmh = std::sqrt(d.x * d.x + d.z * d.z) / dt * 3.6f;
    }
    const float giro = volanteEn(t) * std::max(ControlVehiculo::limiteGiro(limiteGiro_, kmh), 0.0f);
    llevar(camion_, pc, qc, giro);
    if (remolque_.raiz) {
        remolque_.raiz->setShown(conRemolque);
        if (conRemolque) llevar(remolque_, pr, qr, 0);
        else remolque_.hayPrevia = false;
    }
}

void Fantasma::llevar(Cuerpo& c, Vec3 p, Quat q, float giro) {
    if (c.hayPrevia) {
        const Vec3 d = p - c.previa;
        const Vec3 f = forwardOf(q);
        c.rodado += d.x * f.x + d.y * f.y + d.z * f.z;
    }
    c.previa = p;
    c.hayPrevia = true;
    c.raiz->setPose(p, q);
    for (const Rueda& r : c.ruedas) {
        // Rolling forward turns a wheel's front down: a positive turn about its axle.
        const float vuelta = std::fmod(c.rodado / r.radio * kDegreesPerRadian, 360.0f);
        r.modelo->setLocalRotation(r.reposo * angleAxis(r.dirige ? giro : 0, Vec3::up()) *
                                   angleAxis(vuelta, Vec3::right()));
    }
}

float Fantasma::volanteEn(double t) {
    if (volantes_.empty()) return 0;
    // Scene time only moves on, so the lookup walks forward from where it was.
    if (iVolante_ >= volantes_.size() || volantes_[iVolante_].first > t) iVolante_ = 0;
    while (iVolante_ + 1 < volantes_.size() && volantes_[iVolante_ + 1].first <= t) ++iVolante_;
    return volantes_[iVolante_].first <= t ? volantes_[iVolante_].second : 0;
}

void Fantasma::preparar() {
    // The rig it copies is spawned while the level loads.
    GameObject* jugador = scene().findWithTag("Player");
    if (!jugador) return;
    listo_ = true;
    const Repeticion* repeticion = getComponent<Repeticion>();
    PreferencesStore& p = services().prefs;
    if ((repeticion && repeticion->reproduciendo) || p.getInt(claves::sinFantasma) == 1) return;
    const int nivel = p.getInt(claves::nivelActual);
    FichaRecorrido ficha;
    RegistroEntradas registro;
    std::string error;
    // Read as the replay reads it: what the replay refuses, the ghost does not show.
    if (!leerMejorRecorrido(p, nivel, ficha, registro, error, &pista_)) {
        pista_ = {};
        if (error.empty()) return;  // none stored
        services().log.write("ghost: the stored run of level " + std::to_string(nivel) + " is not shown: " + error);
        return;
    }
    if (pista_.size() == 0) return;

    // The steering, on the scene clock the frames of the log ran on.
    RegistroEntradas::Lector lector = registro.lector();
    CuadroRecorrido c;
    double t = 0;
    while (lector.siguiente(c)) {
        t += c.delta;
        if (volantes_.empty() || volantes_.back().second != c.volante) volantes_.emplace_back(t, c.volante);
    }

    const GameObject* origen = plantillaCamion(ficha.vehiculo, *jugador);
    if (const ControlVehiculo* cv = origen->getComponent<ControlVehiculo>()) limiteGiro_ = cv->limiteAnguloVolante;
    copiar(*origen, "FantasmaCamion", camion_, 2);
    bool conRemolque = false;
    for (std::size_t i = 0; i < pista_.size() && !conRemolque; ++i) conRemolque = pista_[i].conRemolque;
    if (conRemolque) {
        if (const GameObject* r = plantillaRemolque(camion)) copiar(*r, "FantasmaRemolque", remolque_, 0);
    }
    visible = true;
}

// The catalogue's template of the truck the run was recorded with; the player's own truck for a run
// whose truck this catalogue lacks (a save from a build with more trucks, or a damaged one).
const GameObject* Fantasma::plantillaCamion(int grabado, const GameObject& jugador) {
    const GeneraCamion* genera = getComponent<GeneraCamion>();
    const int n = genera ? int(genera->Vehiculo.size()) : 0;
    if (grabado >= 0 && grabado < n && genera->Vehiculo[std::size_t(grabado)]) {
        camion = grabado;
        return genera->Vehiculo[std::size_t(grabado)];
    }
    services().log.write("ghost: the run's truck " + std::to_string(grabado) + " is outside the catalogue of " +
                         std::to_string(n) + "; the ghost drives the current truck");
    camion = -1;
    return &jugador;
}

// The trailer that truck meets in this level (a level's trailer depends on the truck's hitch); for
// the player's own truck, the trailer standing in the level.
const GameObject* Fantasma::plantillaRemolque(int numeroCamion) {
    std::vector<GeneraRemolque*> puntos;
    std::vector<Remolque*> remolques;
    for (std::size_t i = 0; i < scene().rootCount(); ++i) {
        scene().root(i)->getComponentsInChildren(puntos, false);
        scene().root(i)->getComponentsInChildren(remolques, true);
    }
    if (numeroCamion >= 0) {
        for (const GeneraRemolque* g : puntos)
            if (numeroCamion < int(g->Remolque.size()) && g->Remolque[std::size_t(numeroCamion)])
                return g->Remolque[std::size_t(numeroCamion)];
    }
    return remolques.empty() ? nullptr : &remolques.front()->gameObject();
}

// A tree of bare mesh renderers laid out as the original's, wheel models kept as objects of their
// own so they can turn.
void Fantasma::copiar(const GameObject& origen, const char* nombre, Cuerpo& cuerpo, int dirigidas) {
    std::vector<GameObject*> modelos;
    std::vector<Wheel*> fisicas;
    if (const ControlVehiculo* cv = origen.getComponent<ControlVehiculo>()) {
        modelos = cv->ModeloRueda;
        fisicas = cv->ColisionRueda;
    } else if (const Remolque* r = origen.getComponent<Remolque>()) {
        modelos = r->ModeloRueda;
        fisicas = r->ColisionRueda;
    }
    std::vector<GameObject*> copias(modelos.size(), nullptr);
    GameObject* raiz = scene().createObject(nombre);
    raiz->setPose(origen.position(), origen.rotation());
    for (std::size_t i = 0; i < origen.childCount(); ++i)
        if (const GameObject* h = origen.child(i)) copiarArbol(*h, raiz, modelos, copias);
    cuerpo.raiz = raiz;
    for (std::size_t i = 0; i < copias.size(); ++i) {
        if (!copias[i]) continue;
        Rueda r;
        r.modelo = copias[i];
        r.reposo = copias[i]->localRotation();
        if (i < fisicas.size() && fisicas[i] && fisicas[i]->radius > 0) r.radio = fisicas[i]->radius;
        r.dirige = int(i) < dirigidas;
        cuerpo.ruedas.push_back(r);
    }
}

GameObject* Fantasma::copiarArbol(const GameObject& o, GameObject* padre, const std::vector<GameObject*>& modelos,
                                  std::vector<GameObject*>& copiasModelo) {
    if (!o.shown()) return nullptr;
    GameObject* pieza = scene().createObject(o.name(), padre);
    pieza->setLocalPosition(o.localPosition());
    pieza->setLocalRotation(o.localRotation());
    pieza->setLocalScale(o.localScale());
    if (const MeshRenderer* m = o.getComponent<MeshRenderer>()) {
        MeshRenderer* copia = pieza->add<MeshRenderer>();
        copia->shape = m->shape;
        copia->size = m->size;
        copia->offset = m->offset;
        copia->color = color;
        copia->castShadows = false;
        copia->layer = capa;
    }
    for (std::size_t i = 0; i < modelos.size(); ++i)
        if (modelos[i] == &o) copiasModelo[i] = pieza;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (const GameObject* h = o.child(i)) copiarArbol(*h, pieza, modelos, copiasModelo);
    return pieza;
}
