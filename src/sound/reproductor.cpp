/*
 * Plays random clips one after another, timed by a countdown and not by asking the source.
 * _CargaSonido reads the volume and draws the first clip, reproducirPista sets tiempo to the
 * clip's length, and update counts it down and draws again once it falls below zero.
 */
#include "sound/reproductor.h"

#include "level/claves.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/time.h"

void Reproductor::describe(TypeBuilder<Reproductor>& t) {
    t.field<&Reproductor::RecursoAudio>("RecursoAudio")
        .field<&Reproductor::volume>("volume")
        .field<&Reproductor::listaMusica>("listaMusica")
        .field<&Reproductor::pistaActual>("pistaActual")
        .field<&Reproductor::totalPista>("totalPista")
        .field<&Reproductor::tiempo>("tiempo")
        .op<&Reproductor::_CargaSonido>("_CargaSonido");
}

void Reproductor::start() { _CargaSonido(); }

void Reproductor::reproducirPista() {
    // An empty list plays nothing; a missing clip entry is skipped rather than played.
    if (pistaActual < 0 || pistaActual >= int(listaMusica.size()) || !listaMusica[pistaActual]) return;
    const AudioClip* clip = listaMusica[pistaActual];
    if (RecursoAudio) {
        RecursoAudio->setClip(clip);
        RecursoAudio->play();
    }
    // Set outside the source check, so the countdown runs even without a source.
    tiempo = clip->length;
}

// Every clip of the list can be drawn, the one just played included.
void Reproductor::_CargaSonido() {
    totalPista = int(listaMusica.size());
    if (totalPista > 0) pistaActual = services().random.range(0, totalPista);
    // The stored volume is read only here, so a later change waits for the next call; 7 becomes
    // 0.7.
    volume = services().prefs.getReal(claves::volume);
    if (RecursoAudio) RecursoAudio->volume = volume / 10;
    reproducirPista();
}

void Reproductor::update() {
    if (tiempo > 0) tiempo -= services().time.deltaTime();
    if (tiempo < 0) {
        if (RecursoAudio) RecursoAudio->stop();
        if (totalPista > 0) pistaActual = services().random.range(0, totalPista);
        // A missing clip leaves tiempo negative, so the next update draws again.
        reproducirPista();
    }
}
