#pragma once
// The cockpit's side of the hitch: the release button, shown only while a trailer is coupled and
// its legs are up, and the cues that tell the player a trailer was coupled or let go (a sound and a
// short notice), since the hitch itself only writes log lines. Finds the hitch on the spawned truck.
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

class Enganche;
class Entrada;

class MandoRemolque : public Component {
public:
    static constexpr const char* kTypeName = "MandoRemolque";
    static void describe(TypeBuilder<MandoRemolque>& t);

    // Notices, one object each, shown one at a time.
    enum Aviso { kEnganchado, kBajando, kSuelto, kDetener, kAvisos };

    GameObject* BotonSoltar = nullptr;
    std::vector<GameObject*> Avisos = std::vector<GameObject*>(kAvisos);
    AudioSource* Sonido = nullptr;
    const AudioClip* SonidoEnganche = nullptr;
    const AudioClip* SonidoSuelta = nullptr;
    float duracionAviso = 2.5f;  // seconds a coupled or released notice stays up
    Enganche* _Enganche = nullptr;

    void start() override;
    void update() override;
    // Bound to the release button: asks the hitch to let its trailer go.
    void _SoltarTrailer();

private:
    void buscarEnganche();
    void mostrarAviso(int aviso);
    void sonar(const AudioClip* clip);

    Entrada* entrada_ = nullptr;  // the cockpit, whose run recorder logs and replays the release
    bool acopladoAntes_ = false;
    int aviso_ = -1;
    float tiempoAviso_ = 0;
};
