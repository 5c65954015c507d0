#include "replay/repeticion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/build_id.h"
#include "controls/entrada.h"
#include "level/claves.h"
#include "parking/control_parqueo.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/time.h"
#include "trailer/enganche.h"
#include "trailer/remolque.h"

namespace {

// The replay prepared for the next load of the driving scene, for the engine whose clock it names.
struct Pendiente {
    const GameTime* reloj = nullptr;
    FichaRecorrido ficha;
    RegistroEntradas registro;
    PistaPoses pista;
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

// The borrow note: per value, key length, key, 1 for a real, its four bytes.
std::vector<std::uint8_t> notaPrestamo(const std::vector<PrefGuardada>& prefs) {
    std::vector<std::uint8_t> d;
    for (const PrefGuardada& g : prefs) {
        d.push_back(std::uint8_t(g.clave.size()));
        d.insert(d.end(), g.clave.begin(), g.clave.end());
        d.push_back(g.real ? 1 : 0);
        std::uint32_t u = 0;
        if (g.real) std::memcpy(&u, &g.valor, 4);
        else u = std::uint32_t(g.entero);
        for (int i = 0; i < 4; ++i) d.push_back(std::uint8_t(u >> (8 * i)));
    }
    return d;
}

bool leerNota(std::span<const std::uint8_t> d, std::vector<PrefGuardada>& prefs) {
    std::size_t p = 0;
    while (p < d.size()) {
        const std::size_t n = d[p++];
        if (n == 0 || d.size() - p < n + 5) return false;
        PrefGuardada g;
        g.clave.assign(reinterpret_cast<const char*>(&d[p]), n);
        p += n;
        if (d[p] > 1) return false;
        g.real = d[p++] == 1;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(d[p++]) << (8 * i);
        if (g.real) std::memcpy(&g.valor, &u, 4);
        else g.entero = int(u);
        if (g.real && !std::isfinite(g.valor)) return false;
        prefs.push_back(std::move(g));
    }
    return true;
}

void devolver(PreferencesStore& p, const std::vector<PrefGuardada>& prefs) {
    for (const PrefGuardada& g : prefs) {
        if (g.real) p.setReal(g.clave, g.valor);
        else p.setInt(g.clave, g.entero);
    }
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
        .field<&Repeticion::desviada>("desviada")
        .field<&Repeticion::TableroDesvio>("TableroDesvio")
        .field<&Repeticion::cuadro>("cuadro")
        .field<&Repeticion::minutoFinal>("minutoFinal")
        .field<&Repeticion::segundoFinal>("segundoFinal")
        .field<&Repeticion::posicionFinal>("posicionFinal")
        .field<&Repeticion::rotacionFinal>("rotacionFinal");
}

void Repeticion::awake() {
    // Before anything starts, so the cockpit never acts unrecorded.
    entrada_ = getComponent<Entrada>();
    if (entrada_) entrada_->grabador = this;
}

void Repeticion::start() {
    if (ControlParqueo* parqueo = getComponent<ControlParqueo>()) parqueo->alCompletar = [this] { alCompletar(); };
    Pendiente& p = pendiente();
    if (p.reloj == &services().time) {
        p.reloj = nullptr;
        reproduciendo = true;
        ficha_ = std::move(p.ficha);
        registro_ = std::move(p.registro);
        pista_ = std::move(p.pista);
        prefsPrestadas_ = std::move(p.prefs);
        lector_ = registro_.lector();
        hayProximo_ = lector_.siguiente(proximo_);
    } else {
        registro_.empezar(RegistroEntradas::kMaxBytes);
        pista_.empezar(PistaPoses::kMaxMuestras);
    }
}

void Repeticion::fixedUpdate() { tocar(); }
void Repeticion::update() {
    tocar();
    if (acabada_) return;
    if (reproduciendo) comprobarRecorrido();
    else muestrear();
}

GameObject* Repeticion::enganchado(GameObject& camion) {
    // The hitch is looked up once per spawned truck; a level without trailers has none.
    if (&camion != camionVisto_) {
        camionVisto_ = &camion;
        enganches_.clear();
        camion.getComponentsInChildren(enganches_, true);
    }
    const Enganche* enganche = enganches_.empty() ? nullptr : enganches_.front();
    return enganche && enganche->acoplado() && enganche->_Remolque ? &enganche->_Remolque->gameObject() : nullptr;
}

void Repeticion::muestrear() {
    const double t = services().time.time();
    if (!pista_.toca(t)) return;
    GameObject* camion = scene().findWithTag("Player");
    if (!camion) return;
    const GameObject* remolque = enganchado(*camion);
    const Vec3 p = remolque ? remolque->position() : Vec3{};
    const Quat q = remolque ? remolque->rotation() : Quat::identity();
    pista_.anadir(t, camion->position(), camion->rotation(), remolque ? &p : nullptr, remolque ? &q : nullptr);
}

void Repeticion::comprobarRecorrido() {
    // The samples were taken in the same frames as this check runs: the replay keeps the run's
    // frame clock, and a sample falls due on the first frame at or past its time.
    const std::size_t k = muestraComprobada_;
    if (k >= pista_.size()) return;
    const double t = services().time.time();
    if (k > 0 && t < double(pista_.primera + int(k)) * PistaPoses::kIntervalo) return;
    GameObject* camion = scene().findWithTag("Player");
    if (!camion) return;
    ++muestraComprobada_;
    const PistaPoses::Muestra& m = pista_[k];
    const GameObject* remolque = enganchado(*camion);
    float desvio = (camion->position() - m.camion).length();
    if (m.conRemolque != (remolque != nullptr)) desvio = INFINITY;
    else if (remolque) desvio = std::max(desvio, (remolque->position() - m.remolque).length());
    if (!(desvio <= kDesvioMaximo)) {
        char en[64];
        std::snprintf(en, sizeof en, "%.1f s in, the rig stood %.2f m off", t, double(std::min(desvio, 999.0f)));
        desviarse(std::string(en) + " the run's recorded path");
    }
}

void Repeticion::desviarse(const std::string& porque) {
    acabada_ = terminada = desviada = true;
    services().log.write("replay: " + porque + "; the replay stops");
    // The result window with a board of its own: the stopwatch stops and the rig stands where it
    // strayed, with the ways on the window offers.
    if (ControlParqueo* parqueo = getComponent<ControlParqueo>()) {
        parqueo->setEnabled(false);
        parqueo->_FinalFallido();
        if (parqueo->TableroFallido) parqueo->TableroFallido->setShown(false);
    }
    if (TableroDesvio) TableroDesvio->setShown(true);
    if (GameObject* camion = scene().findWithTag("Player"))
        if (RigidBody* rb = camion->getComponent<RigidBody>()) rb->setKinematic(true);
    devolverPrefs();
}

void Repeticion::tocar() {
    const long f = services().time.frameCount();
    if (f == abierto_ || acabada_) return;
    if (!reproduciendo) {
        if (abierto_ >= 0) {
            registro_.cerrarCuadro(deltaAbierto_);
            ++cuadro;
            if (registro_.lleno()) {
                acabada_ = true;
                services().log.write("replay: this run is too long to record; it will not be kept");
                return;
            }
        }
        abierto_ = f;
        deltaAbierto_ = services().time.deltaTime();
        for (int i = 0; i < nSiguientes_; ++i) registro_.evento(siguientes_[std::size_t(i)], true);
        nSiguientes_ = 0;
        return;
    }
    abierto_ = f;
    // Paused: the recorded frame waits for the first frame after the pause, which gets its delta.
    if (services().time.forcedDeltaHeld()) return;
    reproducirCuadro();
}

void Repeticion::reproducirCuadro() {
    if (!hayProximo_) {
        if (completada_) acabada_ = terminada = true;
        else desviarse("the run's log ended before the level finished");
        return;
    }
    actual_ = proximo_;
    hayProximo_ = lector_.siguiente(proximo_);
    ++cuadro;
    // The first frame's delta was forced before the scene loaded, every later one by the frame before.
    if (!mismosBits(services().time.deltaTime(), actual_.delta)) {
        desviarse("frame " + std::to_string(cuadro) + " ran with another delta");
        return;
    }
    if (hayProximo_) services().time.forceNextDelta(proximo_.delta);
    for (int i = antesDados_ ? actual_.antes : 0; i < actual_.eventos; ++i) aplicar(actual_.evento[std::size_t(i)]);
    antesDados_ = false;
    // What came before the next frame is given at the very end of this one, after every step,
    // update and sequence of it, where it came while the run was recorded.
    if (hayProximo_ && proximo_.antes > 0) startSequence(darAntes(), "antesDelCuadro");
}

Sequence Repeticion::darAntes() {
    co_await wait(0);  // this frame's own pass over the sequences, after those already waiting
    if (acabada_ || !hayProximo_) co_return;
    for (int i = 0; i < proximo_.antes; ++i) aplicar(proximo_.evento[std::size_t(i)]);
    antesDados_ = true;
}

void Repeticion::aplicar(EventoEntrada e) {
    if (!entrada_) return;
    aplicando_ = true;
    entrada_->aplicarEvento(e);
    aplicando_ = false;
}

bool Repeticion::aceptaEvento(EventoEntrada e) {
    if (reproduciendo) return aplicando_;
    if (acabada_) return true;
    const GameTime& reloj = services().time;
    if (reloj.actingFrame() != reloj.frameCount()) {
        // Between frames (a pointer, a script line): what it changes is first seen by the next
        // frame, which is not open yet; filed there as coming before it.
        if (nSiguientes_ < CuadroRecorrido::kMaxEventos) siguientes_[std::size_t(nSiguientes_++)] = e;
        return true;
    }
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
    completada_ = true;
    if (reproduciendo) {
        if (acabada_) return;
        coincide = mismosBits(minutoFinal, ficha_.minuto) && mismosBits(segundoFinal, ficha_.segundo) &&
                   mismosBits(posicionFinal, ficha_.posicionFinal) && mismosBits(rotacionFinal, ficha_.rotacionFinal);
        if (!coincide) services().log.write("replay: the run finished elsewhere than it was recorded");
        devolverPrefs();
        return;
    }
    // The finishing frame is part of the run, opened here if nothing of it touched this yet.
    tocar();
    if (acabada_) return;
    registro_.cerrarCuadro(deltaAbierto_);
    ++cuadro;
    acabada_ = true;
    if (registro_.lleno()) return;
    PreferencesStore& p = services().prefs;
    FichaRecorrido f;
    f.build = std::string(buildId());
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

void Repeticion::guardarSiEsMejor(const FichaRecorrido& f) {
    PreferencesStore& p = services().prefs;
    FichaRecorrido otra;
    RegistroEntradas r;
    std::string error;
    // A run that cannot be replayed (damaged, another build's) is replaced by any finished run; a
    // good one only by a faster one.
    if (leerMejorRecorrido(p, f.nivel, otra, r, error) && !masRapido(f.minuto, f.segundo, otra.minuto, otra.segundo))
        return;
    p.setBytes(claves::palabraNumero(claves::recorrido, f.nivel), guardarRecorrido(f, registro_, pista_));
    guardada = true;
}

void Repeticion::devolverPrefs() {
    if (prefsPrestadas_.empty()) return;
    PreferencesStore& p = services().prefs;
    devolver(p, prefsPrestadas_);
    p.setBytes(claves::prestamoRepeticion, {});
    prefsPrestadas_.clear();
}

void Repeticion::onDestroy() {
    if (!reproduciendo) return;
    // A replay prepared from this one takes its borrow over, the player's values with it.
    if (pendiente().reloj == &services().time) return;
    devolverPrefs();
}

bool leerMejorRecorrido(PreferencesStore& prefs, int nivel, FichaRecorrido& ficha, RegistroEntradas& registro,
                        std::string& error, PistaPoses* pista) {
    std::vector<std::uint8_t> bytes;
    std::size_t tamano = 0;
    error.clear();
    if (!prefs.getBytes(claves::palabraNumero(claves::recorrido, nivel), bytes, kMayorRecorrido, &tamano)) {
        if (tamano > kMayorRecorrido)
            error = "it holds " + std::to_string(tamano) + " bytes, more than a recorded run can (" +
                    std::to_string(kMayorRecorrido) + "); left unread";
        return false;
    }
    if (!leerRecorrido(bytes, buildId(), ficha, registro, error, pista)) return false;
    if (ficha.nivel != nivel) {
        error = "it belongs to level " + std::to_string(ficha.nivel);
        return false;
    }
    return true;
}

bool prepararRepeticion(Services& s, int nivel) {
    const std::string n = std::to_string(nivel);
    Pendiente p;
    std::string error;
    if (!leerMejorRecorrido(s.prefs, nivel, p.ficha, p.registro, error, &p.pista)) {
        if (error.empty()) s.log.write("replay: level " + n + " has no stored run");
        else s.log.write("replay: the stored run of level " + n + " is refused: " + error);
        return false;
    }
    CuadroRecorrido primero;
    RegistroEntradas::Lector lector = p.registro.lector();
    if (!lector.siguiente(primero)) {
        s.log.write("replay: the stored run of level " + n + " has no frames");
        return false;
    }
    PreferencesStore& prefs = s.prefs;
    // What the run borrows, and what its finish would write: all of it is put back afterwards. A
    // replay prepared during another keeps the player's values that one noted, not its borrowed ones.
    std::vector<std::uint8_t> nota;
    if (!(prefs.getBytes(claves::prestamoRepeticion, nota) && !nota.empty() && leerNota(nota, p.prefs))) {
        p.prefs.clear();
        for (std::string_view k : {claves::nivelActual, claves::vehiculoActual, claves::trailerActual, claves::control,
                                   claves::marcha, claves::premium, claves::nivelDisponible})
            p.prefs.push_back(guardar(prefs, std::string(k), false));
    }
    // The level's own keys, unless the note holds them already.
    auto anotar = [&](std::string clave, bool real) {
        for (const PrefGuardada& g : p.prefs)
            if (g.clave == clave) return;
        p.prefs.push_back(guardar(prefs, std::move(clave), real));
    };
    anotar(claves::numeroPalabra(nivel, claves::nivelDesbloqueado), false);
    anotar(claves::palabraNumero(claves::minuto, nivel), true);
    anotar(claves::palabraNumero(claves::segundo, nivel), true);
    // The note goes into the save before anything is borrowed.
    prefs.setBytes(claves::prestamoRepeticion, notaPrestamo(p.prefs));
    prefs.setInt(claves::nivelActual, p.ficha.nivel);
    prefs.setInt(claves::vehiculoActual, p.ficha.vehiculo);
    prefs.setInt(claves::trailerActual, p.ficha.trailer);
    prefs.setInt(claves::control, p.ficha.control);
    prefs.setInt(claves::marcha, p.ficha.marcha);
    s.log.write("replay: level " + n + ", " + std::to_string(p.ficha.cuadros) + " frames");
    // A replay asked for from a paused level starts running: its scene shows no pause menu to resume.
    s.time.setTimeScale(1);
    s.time.forceFirstDeltaOfNextScene(primero.delta);
    p.reloj = &s.time;
    pendiente() = std::move(p);
    s.scenes.loadScene("Escenario");
    return true;
}

void devolverPrestamoPendiente(Services& s) {
    std::vector<std::uint8_t> nota;
    if (!s.prefs.getBytes(claves::prestamoRepeticion, nota) || nota.empty()) return;
    std::vector<PrefGuardada> prefs;
    if (leerNota(nota, prefs)) {
        devolver(s.prefs, prefs);
        s.log.write("replay: the game stopped during a replay; the settings it borrowed are given back");
    } else {
        s.log.write("replay: the note of the settings a replay borrowed is damaged; it is dropped");
    }
    s.prefs.setBytes(claves::prestamoRepeticion, {});
}
