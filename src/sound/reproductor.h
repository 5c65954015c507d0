#pragma once
// Background music: random clips from a list, one after another, at the stored music volume.
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

class Reproductor : public Component {
public:
    static constexpr const char* kTypeName = "Reproductor";
    static void describe(TypeBuilder<Reproductor>& t);

    AudioSource* RecursoAudio = nullptr;
    float volume = 0;
    std::vector<const AudioClip*> listaMusica;
    int pistaActual = 0;
    int totalPista = 0;
    float tiempo = 0;

    void start() override;
    void update() override;
    void _CargaSonido();

private:
    void reproducirPista();
};
