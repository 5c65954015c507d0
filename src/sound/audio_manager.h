#pragma once
// The playlist player: plays the list in order from a random clip, with title and time labels,
// next, previous, stop and mute, and optional volume and pitch sliders.
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/widgets.h"

class AudioManager : public Component {
public:
    static constexpr const char* kTypeName = "AudioManager";
    static void describe(TypeBuilder<AudioManager>& t);

    std::vector<const AudioClip*> listaMusica;
    int pistaActual = 0;
    int totalPista = 0;
    AudioSource* recurso = nullptr;
    Text* textoTituloCancion = nullptr;
    Text* textoTiempoCancion = nullptr;
    int duracionTotal = 0;
    int tiempoReproduccion = 0;
    int segundos = 0;
    int minutos = 0;
    Slider* _volume = nullptr;
    Slider* _pitch = nullptr;
    bool infoVisual = true;
    bool controlExterno = false;

    void start() override;
    void update() override;
    void Reproducir();
    void SiguienteCancion();
    void AnteriorCancion();
    void PararMusica();
    void Silenciar();
    void MostrarTituloActual();
    void MostrarTiempoReproduccion();

private:
    Sequence EsperarPorFinCancion();
    void reproducirActual();
};
