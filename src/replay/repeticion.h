#pragma once
// Records every run of a level into an input log and keeps the best one in the store; plays a
// stored run back. Lives on the scenario controller next to Entrada, from the scene's first frame,
// because the frame deltas from the very first frame shape the physics.
//
// Recording: Entrada reports each cockpit event and each frame's steering; the frame's game delta
// is taken here. A frame is written when the next one first touches this component, so the order
// of components within a frame does not matter. At the finish the run is stored if it is the
// level's first or faster than the stored one.
//
// Playing back (prepared by prepararRepeticion before the scene loads): every frame gets the game
// delta it was recorded with (GameTime::forceNextDelta), the recorded events reach Entrada before
// the frame's physics steps and the recorded steering replaces the player's; the player's own
// presses are ignored, but for the pause: it holds the playback with the stopwatch, as in a drive,
// and the held frame plays on resuming with its recorded delta. A replay writes nothing to the save: what the finish writes (coins, best
// time, unlocks) and the settings it borrowed are put back.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene.h"
#include "replay/registro_entradas.h"

class Entrada;
class Enganche;
struct Services;

// A save value a replay borrowed or may overwrite, to put back afterwards.
struct PrefGuardada {
    std::string clave;
    bool real = false;
    int entero = 0;
    float valor = 0;
};

class Repeticion : public Component {
public:
    static constexpr const char* kTypeName = "Repeticion";
    static void describe(TypeBuilder<Repeticion>& t);

    // Room reserved for a run's log: about 13 minutes even when every frame changes delta and steering.
    static constexpr std::size_t kReservaBytes = 512 * 1024;
    // Pose samples reserved for the same 13 minutes.
    static constexpr std::size_t kReservaMuestras = 8000;

    bool reproduciendo = false;  // playing a stored run back
    bool terminada = false;      // the replay reached the end of its log
    bool coincide = false;       // the replay finished where the recorded run did, bit for bit
    bool guardada = false;       // this run was stored as the level's best
    int cuadro = 0;              // frames recorded or played
    float minutoFinal = 0, segundoFinal = 0;
    Vec3 posicionFinal;
    Quat rotacionFinal;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;

    // Entrada's side. True when the event should act: always while recording (it is logged),
    // only the replay's own events while playing back.
    bool aceptaEvento(EventoEntrada e);
    // The frame's steering: logged while recording, replaced by the recorded one while playing back.
    void volanteDelCuadro(float& volante);
    // The trailer release, which the cockpit's trailer control sets: replayed like Entrada's events.
    std::function<void()> soltarTrailer;

    const RegistroEntradas& registro() const { return registro_; }
    const PistaPoses& pista() const { return pista_; }

private:
    void tocar();
    void muestrear();
    void reproducirCuadro();
    void alCompletar();
    void guardarSiEsMejor(const FichaRecorrido& ficha);
    void devolverPrefs();

    Entrada* entrada_ = nullptr;
    GameObject* camionVisto_ = nullptr;
    std::vector<Enganche*> enganches_;
    RegistroEntradas registro_;
    PistaPoses pista_;
    RegistroEntradas::Lector lector_{{}};
    CuadroRecorrido actual_, proximo_;
    bool hayProximo_ = false;
    bool aplicando_ = false;
    bool acabada_ = false;  // recording ended (finish, full log) or replay ended
    long abierto_ = -1;     // frame count of the frame being recorded or played
    float deltaAbierto_ = 0;
    FichaRecorrido ficha_;
    std::vector<PrefGuardada> prefsPrestadas_;
};

// Prepares the stored best run of `nivel` to play when the driving scene loads next, and asks for
// that load. False, with one log line saying why, when there is none, it is damaged, or another
// build recorded it; nothing changes then.
bool prepararRepeticion(Services& s, int nivel);
