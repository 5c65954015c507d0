#pragma once
// Records every run of a level into an input log and keeps the best one in the store; plays a
// stored run back. Lives on the scenario controller next to Entrada, from the scene's first frame,
// because the frame deltas from the very first frame shape the physics.
//
// Recording: Entrada reports each cockpit event and each frame's steering; the frame's game delta
// is taken here. An event is filed in the frame in which it acts: one that comes between frames (a
// pointer, a window event, a script line) is first seen by the next frame, so it is filed there as
// coming before it, and the replay gives it at the end of the frame before, after that frame's
// sequences (what it starts then waits from the same time as it did). A frame is written when the next one first touches this component, so the order
// of components within a frame does not matter. At the finish the run is stored if it is the
// level's first or faster than the stored one.
//
// Playing back (prepared by prepararRepeticion before the scene loads): every frame gets the game
// delta it was recorded with (GameTime::forceNextDelta), the recorded events reach Entrada before
// the frame's physics steps and the recorded steering replaces the player's; the player's own
// presses are ignored, but for the pause: it holds the playback with the stopwatch, as in a drive,
// and the held frame plays on resuming with its recorded delta. A replay writes nothing to the
// save: what the finish writes (coins, best time, unlocks) and the settings it borrowed are put
// back, and a note of them kept in the save gives them back at the next start should the game stop
// mid-replay. Ten times a second the rig is checked against the run's pose track: a replay that
// leaves its recorded path, or whose log ends before the level finishes, says so (log line and an
// on-screen board) and stops.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "controls/grabador_mando.h"
#include "platform/scene.h"
#include "replay/registro_entradas.h"

class Entrada;
class Enganche;
class PreferencesStore;
struct Services;

// A save value a replay borrowed or may overwrite, to put back afterwards.
struct PrefGuardada {
    std::string clave;
    bool real = false;
    int entero = 0;
    float valor = 0;
};

class Repeticion : public Component, public GrabadorMando {
public:
    static constexpr const char* kTypeName = "Repeticion";
    static void describe(TypeBuilder<Repeticion>& t);

    // How far the replayed truck may stand from the recorded one at a pose sample: a replay is exact,
    // so anything visible is a replay gone astray.
    static constexpr float kDesvioMaximo = 0.02f;

    bool reproduciendo = false;  // playing a stored run back
    bool terminada = false;      // the replay reached the end of its log
    bool coincide = false;       // the replay finished where the recorded run did, bit for bit
    bool guardada = false;       // this run was stored as the level's best
    bool desviada = false;       // the replay left its recorded path and stopped
    GameObject* TableroDesvio = nullptr;  // the result window's board saying so
    int cuadro = 0;              // frames recorded or played
    float minutoFinal = 0, segundoFinal = 0;
    Vec3 posicionFinal;
    Quat rotacionFinal;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;

    // The cockpit's side (GrabadorMando).
    bool aceptaEvento(EventoEntrada e) override;
    void volanteDelCuadro(float& volante) override;
    bool enReproduccion() const override { return reproduciendo; }

    const RegistroEntradas& registro() const { return registro_; }
    const PistaPoses& pista() const { return pista_; }

private:
    void tocar();
    void muestrear();
    void reproducirCuadro();
    // Hands the cockpit a recorded event.
    void aplicar(EventoEntrada e);
    // Gives the next frame's events that came before it.
    Sequence darAntes();
    // During a replay, at each sample of the run's pose track: whether the rig is still on it.
    void comprobarRecorrido();
    void desviarse(const std::string& porque);
    void alCompletar();
    void guardarSiEsMejor(const FichaRecorrido& ficha);
    void devolverPrefs();
    GameObject* enganchado(GameObject& camion);

    Entrada* entrada_ = nullptr;
    GameObject* camionVisto_ = nullptr;
    std::vector<Enganche*> enganches_;
    RegistroEntradas registro_;
    PistaPoses pista_;  // recorded here, or the replayed run's, checked against
    std::size_t muestraComprobada_ = 0;
    RegistroEntradas::Lector lector_{{}};
    CuadroRecorrido actual_, proximo_;
    bool hayProximo_ = false;
    bool aplicando_ = false;
    bool antesDados_ = false;  // the frame to play had its events before it given already
    bool acabada_ = false;     // recording ended (finish, full log) or replay ended
    bool completada_ = false;  // the level finished
    long abierto_ = -1;        // frame count of the frame being recorded or played
    float deltaAbierto_ = 0;
    // Events that came between frames, for the frame about to open.
    std::array<EventoEntrada, CuadroRecorrido::kMaxEventos> siguientes_{};
    int nSiguientes_ = 0;
    FichaRecorrido ficha_;
    std::vector<PrefGuardada> prefsPrestadas_;
};

// The stored best run of `nivel`, through the checks every reader shares: of this build, whole,
// within what a recording holds, and of that level. False with the reason otherwise, or with an
// empty reason when none is stored.
bool leerMejorRecorrido(PreferencesStore& prefs, int nivel, FichaRecorrido& ficha, RegistroEntradas& registro,
                        std::string& error, PistaPoses* pista = nullptr);

// Prepares the stored best run of `nivel` to play when the driving scene loads next, and asks for
// that load. False, with one log line saying why, when there is none, it is damaged, or another
// build recorded it; nothing changes then.
bool prepararRepeticion(Services& s, int nivel);

// At start, before any scene reads the save: the settings a replay borrowed and could not give
// back (the game was killed or crashed during it) are given back.
void devolverPrestamoPendiente(Services& s);
