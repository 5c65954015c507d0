#include "trailer/mando_remolque.h"

#include "controls/entrada.h"
#include "platform/services.h"
#include "platform/time.h"
#include "trailer/enganche.h"
#include "trailer/remolque.h"

void MandoRemolque::describe(TypeBuilder<MandoRemolque>& t) {
    t.field<&MandoRemolque::BotonSoltar>("BotonSoltar")
        .field<&MandoRemolque::Avisos>("Avisos")
        .field<&MandoRemolque::Sonido>("Sonido")
        .field<&MandoRemolque::SonidoEnganche>("SonidoEnganche")
        .field<&MandoRemolque::SonidoSuelta>("SonidoSuelta")
        .field<&MandoRemolque::duracionAviso>("duracionAviso")
        .field<&MandoRemolque::_Enganche>("_Enganche")
        .op<&MandoRemolque::_SoltarTrailer>("_SoltarTrailer");
}

void MandoRemolque::start() {
    if (BotonSoltar) BotonSoltar->setShown(false);
    aviso_ = kAvisos;  // not a notice: hides them all
    mostrarAviso(-1);
    buscarEnganche();
    if (GameObject* escenario = scene().findWithTag("Escenario")) entrada_ = escenario->getComponent<Entrada>();
    if (entrada_) entrada_->ganchos.soltarTrailer = [this] { _SoltarTrailer(); };
}

// The truck is spawned while the level loads; until it is there, nothing is coupled.
void MandoRemolque::buscarEnganche() {
    if (_Enganche) return;
    GameObject* camion = scene().findWithTag("Player");
    if (!camion) return;
    std::vector<Enganche*> enganches;
    camion->getComponentsInChildren(enganches, true);
    if (!enganches.empty()) _Enganche = enganches.front();
}

void MandoRemolque::update() {
    buscarEnganche();
    const bool acoplado = _Enganche && _Enganche->acoplado();
    // The hitch keeps its trailer pointer after a release, so it is read only while the joint is
    // attached.
    const Remolque* remolque = acoplado ? _Enganche->_Remolque : nullptr;
    const bool bajando = remolque && remolque->bajarSoporte;
    const bool subiendo = remolque && remolque->subirSoporte;

    if (acoplado != acopladoAntes_) {
        mostrarAviso(acoplado ? kEnganchado : kSuelto);
        sonar(acoplado ? SonidoEnganche : SonidoSuelta);
        acopladoAntes_ = acoplado;
    } else if (bajando) {
        // The legs wait for the rig to stop; say so rather than look stuck.
        mostrarAviso(remolque->enReposo() ? kBajando : kDetener);
    } else if (aviso_ == kBajando || aviso_ == kDetener) {
        // The leg notices have no timer. This takes them down when the request ends without a
        // release, as when raising the legs cancels it.
        mostrarAviso(-1);
    }
    // A release can only be asked of a coupled trailer whose legs are not already moving.
    if (BotonSoltar) BotonSoltar->setShown(acoplado && !bajando && !subiendo);

    if (aviso_ == kEnganchado || aviso_ == kSuelto) {
        tiempoAviso_ -= services().time.deltaTime();
        if (tiempoAviso_ <= 0) mostrarAviso(-1);
    }
}

void MandoRemolque::_SoltarTrailer() {
    if (entrada_ && entrada_->grabador && !entrada_->grabador->aceptaEvento(EventoEntrada::SoltarTrailer)) return;
    if (_Enganche && _Enganche->acoplado()) _Enganche->_SoltarTrailer();
}

// Asking for the notice already up changes nothing, so the per-frame calls neither repaint it nor
// restart its time. An index of -1 matches no entry and hides them all.
void MandoRemolque::mostrarAviso(int aviso) {
    if (aviso == aviso_) return;
    aviso_ = aviso;
    tiempoAviso_ = duracionAviso;
    for (int i = 0; i < int(Avisos.size()); ++i)
        if (Avisos[std::size_t(i)]) Avisos[std::size_t(i)]->setShown(i == aviso);
}

void MandoRemolque::sonar(const AudioClip* clip) {
    if (!Sonido || !clip) return;
    Sonido->stop();
    Sonido->setClip(clip);
    Sonido->play();
}
