#include "replay/fantasma.h"

#include <string>

#include "common/build_id.h"
#include "common/rotation.h"
#include "level/claves.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/time.h"
#include "replay/repeticion.h"
#include "trailer/remolque.h"

void Fantasma::describe(TypeBuilder<Fantasma>& t) {
    t.field<&Fantasma::color>("color").field<&Fantasma::capa>("capa").field<&Fantasma::visible>("visible");
}

void Fantasma::update() {
    if (!listo_) preparar();
    if (!visible) return;
    Vec3 pc, pr;
    Quat qc, qr;
    bool conRemolque = false;
    pista_.pose(services().time.time(), pc, qc, pr, qr, conRemolque);
    camion_->setPose(pc, qc);
    if (remolque_) {
        remolque_->setShown(conRemolque);
        if (conRemolque) remolque_->setPose(pr, qr);
    }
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
    std::vector<std::uint8_t> bytes;
    if (!p.getBytes(claves::palabraNumero(claves::recorrido, nivel), bytes)) return;
    FichaRecorrido ficha;
    RegistroEntradas registro;
    std::string error;
    if (!leerRecorrido(bytes, buildId(), ficha, registro, error, &pista_)) {
        services().log.write("ghost: the stored run of level " + std::to_string(nivel) + " is not shown: " + error);
        return;
    }
    if (pista_.size() == 0) return;
    camion_ = copiar(*jugador, "FantasmaCamion");
    // The level's trailer stands in for the one the run towed; the track says when it was coupled.
    bool conRemolque = false;
    for (std::size_t i = 0; i < pista_.size() && !conRemolque; ++i) conRemolque = pista_[i].conRemolque;
    if (conRemolque) {
        std::vector<Remolque*> remolques;
        for (std::size_t i = 0; i < scene().rootCount() && remolques.empty(); ++i)
            scene().root(i)->getComponentsInChildren(remolques, true);
        if (!remolques.empty()) remolque_ = copiar(remolques.front()->gameObject(), "FantasmaRemolque");
    }
    visible = true;
}

// A tree of bare mesh renderers in the places the original's have, relative to its root.
GameObject* Fantasma::copiar(const GameObject& origen, const char* nombre) {
    GameObject* raiz = scene().createObject(nombre);
    raiz->setPose(origen.position(), origen.rotation());
    std::vector<MeshRenderer*> mallas;
    origen.getComponentsInChildren(mallas, false);
    const Quat inversa = inverse(origen.rotation());
    for (const MeshRenderer* m : mallas) {
        const GameObject& o = m->gameObject();
        GameObject* pieza = scene().createObject(o.name(), raiz);
        pieza->setLocalPosition(inversa * (o.position() - origen.position()));
        pieza->setLocalRotation(inversa * o.rotation());
        pieza->setLocalScale(o.lossyScale());
        MeshRenderer* copia = pieza->add<MeshRenderer>();
        copia->shape = m->shape;
        copia->size = m->size;
        copia->offset = m->offset;
        copia->color = color;
        copia->castShadows = false;
        copia->layer = capa;
    }
    return raiz;
}
