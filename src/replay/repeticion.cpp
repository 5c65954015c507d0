/*
 * Records a drive's events, steering and frame deltas, or plays a stored drive back through the
 * same entry points. prepararRepeticion checks a stored run, swaps the settings and leaves it in
 * pendiente(); start() in the next scene takes it, or begins an empty log when nothing waits.
 * After that the first tocar() in a frame, from whichever caller, closes the last recorded frame
 * or plays the next one. alCompletar hands a finished recording to guardarSiEsMejor, or compares a
 * replay's result with its record and gives the borrowed settings back.
 */
#include "replay/repeticion.h"

#include <cstring>

#include "common/build_id.h"
#include "controls/entrada.h"
#include "level/claves.h"
#include "parking/control_parqueo.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/time.h"
#include "trailer/enganche.h"
#include "trailer/remolque.h"

namespace {

// The replay prepared for the next load of the driving scene, for the engine whose clock it names.
struct Pendiente {
    // Null means that nothing is waiting. start() nulls it on taking the replay, so one
    // preparation serves one load and the load after it records again.
    const GameTime* reloj = nullptr;
    FichaRecorrido ficha;
    RegistroEntradas registro;
    std::vector<PrefGuardada> prefs;
};
Pendiente& pendiente() {
    static Pendiente p;
    return p;
}

// The key is moved into g first, so the reads go through g.clave. real decides which value slot is
// filled, and devolverPrefs picks the setter by the same flag.
PrefGuardada guardar(PreferencesStore& p, std::string clave, bool real) {
    PrefGuardada g{std::move(clave), real, 0, 0};
    if (real) g.valor = p.getReal(g.clave);
    else g.entero = p.getInt(g.clave);
    return g;
}

// Compares representations and not values: 0.0 and -0.0 differ here, and a NaN equals itself when
// its bits match. A replay must reproduce the run exactly, so there is no tolerance.
bool mismosBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool mismosBits(Vec3 a, Vec3 b) { return mismosBits(a.x, b.x) && mismosBits(a.y, b.y) && mismosBits(a.z, b.z); }
bool mismosBits(Quat a, Quat b) {
    return mismosBits(a.x, b.x) && mismosBits(a.y, b.y) && mismosBits(a.z, b.z) && mismosBits(a.w, b.w);
}

// Earlier stopwatch first; the stopwatch rolls its seconds over into minutes.
bool masRapido(float m1, float s1, float m2, float s2) { return m1 != m2 ? m1 < m2 : s1 < s2; }

}  // namespace

void Repeticion::describe(TypeBuilder<Repeticion>& t) {
    t.field<&Repeticion::reproduciendo>("reproduciendo")
        .field<&Repeticion::terminada>("terminada")
        .field<&Repeticion::coincide>("coincide")
        .field<&Repeticion::guardada>("guardada")
        .field<&Repeticion::cuadro>("cuadro")
        .field<&Repeticion::minutoFinal>("minutoFinal")
        .field<&Repeticion::segundoFinal>("segundoFinal")
        .field<&Repeticion::posicionFinal>("posicionFinal")
        .field<&Repeticion::rotacionFinal>("rotacionFinal");
}

void Repeticion::start() {
    entrada_ = getComponent<Entrada>();
    if (ControlParqueo* parqueo = getComponent<ControlParqueo>()) parqueo->alCompletar = [this] { alCompletar(); };
    Pendiente& p = pendiente();
    // The clock's address tells engines in one process apart, so a replay prepared for one is not
    // taken by another.
    if (p.reloj == &services().time) {
        p.reloj = nullptr;
        reproduciendo = true;
        ficha_ = std::move(p.ficha);
        registro_ = std::move(p.registro);
        prefsPrestadas_ = std::move(p.prefs);
        // The reader is made after the move, because until then registro_ is empty. Reading one
        // frame ahead tells the first tocar() whether there is anything to play.
        lector_ = registro_.lector();
        hayProximo_ = lector_.siguiente(proximo_);
    } else {
        registro_.empezar(kReservaBytes);
        pista_.empezar(kReservaMuestras);
    }
}

void Repeticion::fixedUpdate() { tocar(); }
void Repeticion::update() {
    tocar();
    if (!reproduciendo && !acabada_) muestrear();
}

void Repeticion::muestrear() {
    const double t = services().time.time();
    if (!pista_.toca(t)) return;
    GameObject* camion = scene().findWithTag("Player");
    if (!camion) return;
    // The hitch is looked up once per spawned truck; a level without trailers has none.
    if (camion != camionVisto_) {
        camionVisto_ = camion;
        enganches_.clear();
        camion->getComponentsInChildren(enganches_, true);
    }
    const Enganche* enganche = enganches_.empty() ? nullptr : enganches_.front();
    // A trailer counts only while it is coupled; otherwise anadir gets null pointers for its pose,
    // not the placeholders in p and q.
    const GameObject* remolque = enganche && enganche->acoplado() && enganche->_Remolque ? &enganche->_Remolque->gameObject() : nullptr;
    const Vec3 p = remolque ? remolque->position() : Vec3{};
    const Quat q = remolque ? remolque->rotation() : Quat::identity();
    pista_.anadir(t, camion->position(), camion->rotation(), remolque ? &p : nullptr, remolque ? &q : nullptr);
}

// Acts once per frame count, and not at all once acabada_ is set. When recording, the first call
// in frame 11 writes frame 10 with the delta kept from its opening, since the clock already
// reports frame 11's.
void Repeticion::tocar() {
    const long f = services().time.frameCount();
    if (f == abierto_ || acabada_) return;
    if (!reproduciendo) {
        if (abierto_ >= 0) {
            registro_.cerrarCuadro(deltaAbierto_);
            ++cuadro;
            if (registro_.lleno()) {
                // A log cut short would not reach the finish, so acabada_ stops further logging
                // and makes alCompletar return without storing.
                acabada_ = true;
                services().log.write("replay: this run is too long to record; it will not be kept");
                return;
            }
        }
        abierto_ = f;
        deltaAbierto_ = services().time.deltaTime();
        return;
    }
    abierto_ = f;
    // Paused: the recorded frame waits for the first frame after the pause, which gets its delta.
    if (services().time.forcedDeltaHeld()) return;
    reproducirCuadro();
}

// Keeps one frame of lookahead, since a delta has to be forced a frame early. With frames A, B and
// C, the first call plays A and forces B's delta, the third plays C and forces nothing, and the
// fourth ends the replay.
void Repeticion::reproducirCuadro() {
    if (!hayProximo_) {
        acabada_ = terminada = true;
        return;
    }
    actual_ = proximo_;
    hayProximo_ = lector_.siguiente(proximo_);
    ++cuadro;
    // The first frame's delta was forced before the scene loaded, every later one by the frame before.
    if (!mismosBits(services().time.deltaTime(), actual_.delta)) {
        services().log.write("replay: frame " + std::to_string(cuadro) + " ran with another delta; the replay stops");
        // terminada is set on this path too, so by itself it does not mean that the whole log was
        // played.
        acabada_ = terminada = true;
        return;
    }
    if (hayProximo_) services().time.forceNextDelta(proximo_.delta);
    // Makes aceptaEvento answer true for the events issued in this loop; the player's own arrive
    // outside it and are refused.
    aplicando_ = true;
    for (int i = 0; i < actual_.eventos; ++i) {
        const EventoEntrada e = actual_.evento[std::size_t(i)];
        if (e == EventoEntrada::SoltarTrailer) {
            if (soltarTrailer) soltarTrailer();
        } else if (entrada_) {
            entrada_->aplicarEvento(e);
        }
    }
    aplicando_ = false;
}

// When recording, tocar() comes first to close the previous frame; otherwise an event that opens a
// new frame would be logged in the one before. After the recording has ended events still act, but
// are no longer logged.
bool Repeticion::aceptaEvento(EventoEntrada e) {
    if (reproduciendo) return aplicando_;
    tocar();
    if (!acabada_) registro_.evento(e);
    return true;
}

void Repeticion::volanteDelCuadro(float& volante) {
    tocar();
    if (reproduciendo) {
        if (!acabada_) volante = actual_.volante;
    } else if (!acabada_) {
        registro_.volante(volante);
    }
}

void Repeticion::alCompletar() {
    ControlParqueo* parqueo = getComponent<ControlParqueo>();
    GameObject* camion = scene().findWithTag("Player");
    if (parqueo) minutoFinal = parqueo->minuto, segundoFinal = parqueo->segundo;
    if (camion) posicionFinal = camion->position(), rotacionFinal = camion->rotation();
    if (reproduciendo) {
        coincide = mismosBits(minutoFinal, ficha_.minuto) && mismosBits(segundoFinal, ficha_.segundo) &&
                   mismosBits(posicionFinal, ficha_.posicionFinal) && mismosBits(rotacionFinal, ficha_.rotacionFinal);
        if (!coincide) services().log.write("replay: the run finished elsewhere than it was recorded");
        devolverPrefs();
        return;
    }
    if (acabada_) return;
    // The finishing frame is part of the run.
    registro_.cerrarCuadro(services().time.deltaTime());
    ++cuadro;
    acabada_ = true;
    // Closing the last frame can itself fill the log, so it is checked again.
    if (registro_.lleno()) return;
    PreferencesStore& p = services().prefs;
    FichaRecorrido f;
    f.build = std::string(buildId());
    // prepararRepeticion writes these five settings back before it loads the scene, so the two
    // lists must stay in step.
    f.nivel = p.getInt(claves::nivelActual);
    f.vehiculo = p.getInt(claves::vehiculoActual);
    f.trailer = p.getInt(claves::trailerActual);
    f.control = p.getInt(claves::control);
    f.marcha = p.getInt(claves::marcha);
    f.minuto = minutoFinal, f.segundo = segundoFinal;
    f.posicionFinal = posicionFinal, f.rotacionFinal = rotacionFinal;
    f.cuadros = registro_.cuadros();
    guardarSiEsMejor(f);
}

// A tie keeps the stored run, because masRapido is strict: against a stored 1:50, another 1:50 is
// dropped and 1:49 replaces it.
void Repeticion::guardarSiEsMejor(const FichaRecorrido& f) {
    PreferencesStore& p = services().prefs;
    const std::string clave = claves::palabraNumero(claves::recorrido, f.nivel);
    std::vector<std::uint8_t> viejo;
    if (p.getBytes(clave, viejo)) {
        FichaRecorrido otra;
        RegistroEntradas r;
        std::string error;
        // A damaged run or one of another build cannot be replayed, so any finished run replaces it.
        if (leerRecorrido(viejo, buildId(), otra, r, error) && !masRapido(f.minuto, f.segundo, otra.minuto, otra.segundo))
            return;
    }
    p.setBytes(clave, guardarRecorrido(f, registro_, pista_));
    guardada = true;
}

void Repeticion::devolverPrefs() {
    PreferencesStore& p = services().prefs;
    for (const PrefGuardada& g : prefsPrestadas_) {
        if (g.real) p.setReal(g.clave, g.valor);
        else p.setInt(g.clave, g.entero);
    }
    // With the list emptied a second call does nothing, so onDestroy after a finish does not
    // overwrite values saved since.
    prefsPrestadas_.clear();
}

void Repeticion::onDestroy() {
    if (reproduciendo) devolverPrefs();
}

// Everything is read and checked into the local p first; the settings, the clock and pendiente()
// are touched only after the last check has passed.
bool prepararRepeticion(Services& s, int nivel) {
    const std::string clave = claves::palabraNumero(claves::recorrido, nivel);
    std::vector<std::uint8_t> bytes;
    if (!s.prefs.getBytes(clave, bytes)) {
        s.log.write("replay: level " + std::to_string(nivel) + " has no stored run");
        return false;
    }
    Pendiente p;
    std::string error;
    if (!leerRecorrido(bytes, buildId(), p.ficha, p.registro, error)) {
        s.log.write("replay: the stored run of level " + std::to_string(nivel) + " is refused: " + error);
        return false;
    }
    if (p.ficha.nivel != nivel) {
        s.log.write("replay: the stored run of level " + std::to_string(nivel) + " is refused: it belongs to level " +
                    std::to_string(p.ficha.nivel));
        return false;
    }
    // The first frame is read here for its delta, which no earlier frame of the new scene could
    // force.
    CuadroRecorrido primero;
    RegistroEntradas::Lector lector = p.registro.lector();
    if (!lector.siguiente(primero)) {
        s.log.write("replay: the stored run of level " + std::to_string(nivel) + " has no frames");
        return false;
    }
    PreferencesStore& prefs = s.prefs;
    // What the run borrows, and what its finish would write: all of it is put back afterwards.
    for (std::string_view k : {claves::nivelActual, claves::vehiculoActual, claves::trailerActual, claves::control,
                               claves::marcha, claves::premium, claves::nivelDisponible})
        p.prefs.push_back(guardar(prefs, std::string(k), false));
    p.prefs.push_back(guardar(prefs, claves::numeroPalabra(nivel, claves::nivelDesbloqueado), false));
    p.prefs.push_back(guardar(prefs, claves::palabraNumero(claves::minuto, nivel), true));
    p.prefs.push_back(guardar(prefs, claves::palabraNumero(claves::segundo, nivel), true));
    prefs.setInt(claves::nivelActual, p.ficha.nivel);
    prefs.setInt(claves::vehiculoActual, p.ficha.vehiculo);
    prefs.setInt(claves::trailerActual, p.ficha.trailer);
    prefs.setInt(claves::control, p.ficha.control);
    prefs.setInt(claves::marcha, p.ficha.marcha);
    s.log.write("replay: level " + std::to_string(nivel) + ", " + std::to_string(p.ficha.cuadros) + " frames");
    // A replay asked for from a paused level starts running: its scene shows no pause menu to resume.
    s.time.setTimeScale(1);
    s.time.forceFirstDeltaOfNextScene(primero.delta);
    // The clock's address marks p as waiting, and p must be in pendiente() before the new scene's
    // start() looks for it.
    p.reloj = &s.time;
    pendiente() = std::move(p);
    s.scenes.loadScene("Escenario");
    return true;
}
