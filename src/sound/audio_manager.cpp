/*
 * Plays a playlist in order, wrapping round at both ends. start() draws a clip and calls
 * Reproducir, which only starts the waiting sequence; that finds the source silent and goes
 * through SiguienteCancion to reproducirActual, which plays the clip and starts the sequence
 * again. EsperarPorFinCancion thus both refreshes the time label frame by frame and chains one
 * clip to the next. These paths share pistaActual, the index into listaMusica.
 */
#include "sound/audio_manager.h"

#include "common/numtext.h"
#include "level/claves.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/services.h"
#include "sound/reproductor.h"

namespace {
constexpr const char* kEspera = "EsperarPorFinCancion";
}

void AudioManager::describe(TypeBuilder<AudioManager>& t) {
    t.field<&AudioManager::listaMusica>("listaMusica")
        .field<&AudioManager::pistaActual>("pistaActual")
        .field<&AudioManager::totalPista>("totalPista")
        .field<&AudioManager::recurso>("recurso")
        .field<&AudioManager::textoTituloCancion>("textoTituloCancion")
        .field<&AudioManager::textoTiempoCancion>("textoTiempoCancion")
        .field<&AudioManager::duracionTotal>("duracionTotal")
        .field<&AudioManager::tiempoReproduccion>("tiempoReproduccion")
        .field<&AudioManager::segundos>("segundos")
        .field<&AudioManager::minutos>("minutos")
        .field<&AudioManager::_volume>("_volume")
        .field<&AudioManager::_pitch>("_pitch")
        .field<&AudioManager::infoVisual>("infoVisual")
        .field<&AudioManager::controlExterno>("controlExterno")
        .op<&AudioManager::Reproducir>("Reproducir")
        .op<&AudioManager::SiguienteCancion>("SiguienteCancion")
        .op<&AudioManager::AnteriorCancion>("AnteriorCancion")
        .op<&AudioManager::PararMusica>("PararMusica")
        .op<&AudioManager::Silenciar>("Silenciar")
        .op<&AudioManager::MostrarTituloActual>("MostrarTituloActual")
        .op<&AudioManager::MostrarTiempoReproduccion>("MostrarTiempoReproduccion");
}

void AudioManager::start() {
    totalPista = int(listaMusica.size());
    if (totalPista > 0) pistaActual = services().random.range(0, totalPista);
    recurso = getComponent<AudioSource>();
    Reproducir();
}

// The stored volume is read every frame, so a changed setting is heard at once: 7 becomes 0.7.
// With controlExterno set, a missing slider leaves the source's matching value untouched.
void AudioManager::update() {
    if (!recurso) return;
    if (controlExterno) {
        if (_volume) recurso->volume = _volume->value;
        if (_pitch) recurso->pitch = _pitch->value;
    } else {
        // The player follows the stored music volume on its 0-10 scale, as the background player does.
        recurso->volume = services().prefs.getReal(claves::volume) / 10;
    }
}

// Steps back one clip because the sequence steps forward again before playing: a drawn 3 becomes 2
// and then plays as 3, and 0 goes to the last index and wraps back to 0.
void AudioManager::Reproducir() {
    if (!recurso || recurso->isPlaying()) return;
    if (--pistaActual < 0) pistaActual = totalPista - 1;
    startSequence(EsperarPorFinCancion(), kEspera);
}

Sequence AudioManager::EsperarPorFinCancion() {
    while (true) {
        if (!recurso || !recurso->isPlaying()) {
            SiguienteCancion();
            // SiguienteCancion has started a fresh wait for the next clip, so this one must end
            // here.
            co_return;
        }
        tiempoReproduccion = int(recurso->time());
        MostrarTiempoReproduccion();
        co_await nextFrame();
    }
}

void AudioManager::reproducirActual() {
    if (!recurso || pistaActual < 0 || pistaActual >= totalPista) return;
    recurso->setClip(listaMusica[pistaActual]);
    recurso->play();
    MostrarTituloActual();
    startSequence(EsperarPorFinCancion(), kEspera);
}

void AudioManager::SiguienteCancion() {
    if (!recurso || totalPista == 0) return;
    recurso->stop();
    if (++pistaActual >= totalPista) pistaActual = 0;
    reproducirActual();
}

void AudioManager::AnteriorCancion() {
    if (!recurso || totalPista == 0) return;
    recurso->stop();
    if (--pistaActual < 0) pistaActual = totalPista - 1;
    reproducirActual();
}

// The sequence has to be stopped as well as the source; left running, it would take the silence
// for the end of the clip and play the next one.
void AudioManager::PararMusica() {
    stopSequence(std::string_view(kEspera));
    if (recurso) recurso->stop();
}

void AudioManager::Silenciar() {
    if (recurso) recurso->mute = !recurso->mute;
}

void AudioManager::MostrarTituloActual() {
    if (pistaActual < 0 || pistaActual >= totalPista || !listaMusica[pistaActual]) return;
    const AudioClip* c = listaMusica[pistaActual];
    if (infoVisual && textoTituloCancion) textoTituloCancion->setText(c->name);
    duracionTotal = int(c->length);
}

// At 125 seconds of a 215 second clip the label reads 2:05/3:35. Minutes are taken modulo 60, and
// segundos and minutos are set even when no label is shown.
void AudioManager::MostrarTiempoReproduccion() {
    int t = tiempoReproduccion, d = duracionTotal;
    segundos = t % 60;
    minutos = (t / 60) % 60;
    if (!infoVisual || !textoTiempoCancion) return;
    FixedText<64> text;
    text.number(minutos, "0").put(':').number(segundos, "D2").put('/');
    text.number((d / 60) % 60, "0").put(':').number(d % 60, "D2");
    textoTiempoCancion->setText(text.view());
}
