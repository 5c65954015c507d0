#pragma once
// The input log of one run of a level: for every rendered frame its game delta, the steering
// command and the cockpit events (pedals, arrows, gears, ignition, trailer) in the order they came,
// plus a sheet of what else shapes the run and a track of the rig's poses ten times a second.
// Replays play the inputs back; the ghost, which runs beside a live run on another frame clock,
// follows the poses. Both read this one format.
//
// Frames are byte codes, most of them one byte: a run of up to 64 unchanged frames is one byte, a
// changed delta or steering value five. Recording appends into storage reserved up front, so a
// frame never allocates; a full log stops recording rather than grow.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/vec.h"
#include "controls/grabador_mando.h"

// What shapes a run besides the inputs, and how it ended.
struct FichaRecorrido {
    std::string build;  // buildId() of the build that recorded it
    int nivel = 0, vehiculo = 0, trailer = 0, control = 0, marcha = 0;
    float minuto = 0, segundo = 0;  // the stopwatch at the finish
    Vec3 posicionFinal;             // the truck at the finish
    Quat rotacionFinal;
    long cuadros = 0;
};

// One frame as read back.
struct CuadroRecorrido {
    static constexpr int kMaxEventos = 16;
    float delta = 0;
    float volante = 0;
    int eventos = 0;
    // The first `antes` events came between the previous frame and this one (a pointer, a script
    // line): they acted before this frame began, the others during it.
    int antes = 0;
    std::array<EventoEntrada, kMaxEventos> evento{};
};

class RegistroEntradas {
public:
    // What a recording can hold, and so what a stored run may claim: about 13 minutes even when
    // every frame changes delta and steering, and some four and a half hours of frames at 60 Hz
    // (a run paused for long still ends there). Reading checks both before decoding a frame.
    static constexpr std::size_t kMaxBytes = 512 * 1024;
    static constexpr long kMaxCuadros = 1L << 20;

    // Clears the log and reserves room for `bytes` (at most kMaxBytes); recording past it, or past
    // kMaxCuadros frames, stops (lleno()).
    void empezar(std::size_t bytes);
    // Into the frame being recorded; at most CuadroRecorrido::kMaxEventos per frame are kept.
    // `antesDelCuadro`: it came before the frame began (those are given before the others).
    void evento(EventoEntrada e, bool antesDelCuadro = false);
    // The steering command the frame drove with.
    void volante(float v);
    // Ends the frame being recorded, which ran with game delta `delta`.
    void cerrarCuadro(float delta);

    bool lleno() const { return lleno_; }
    long cuadros() const { return cuadros_; }
    std::span<const std::uint8_t> bytes() const { return datos_; }
    std::size_t capacidad() const { return datos_.capacity(); }

    // Takes an already validated log (from leerRecorrido).
    void adoptar(std::vector<std::uint8_t> datos, long cuadros);

    // Reads the frames back in order.
    class Lector {
    public:
        explicit Lector(std::span<const std::uint8_t> datos) : datos_(datos) {}
        // False at the end of the log, or at a damaged byte (then danado() is true).
        bool siguiente(CuadroRecorrido& c);
        bool danado() const { return danado_; }

    private:
        std::span<const std::uint8_t> datos_;
        std::size_t pos_ = 0;
        int repetir_ = 0;  // frames still due from the last run code
        float delta_ = 0, volante_ = 0;
        bool danado_ = false;
    };
    Lector lector() const { return Lector(datos_); }

private:
    bool cabe(std::size_t n);
    void byte(std::uint8_t b) { datos_.push_back(b); }
    void real(float v);

    std::vector<std::uint8_t> datos_;
    std::array<EventoEntrada, CuadroRecorrido::kMaxEventos> pendientes_{};
    int nPendientes_ = 0, nAntes_ = 0;
    float volanteCuadro_ = 0, volantePrevio_ = 0, deltaPrevio_ = 0;
    long ultimaRepeticion_ = -1;  // index of the last byte when it is a run code
    long cuadros_ = 0;
    bool lleno_ = false;
};

// Where the truck, and its trailer when one is coupled, stood every kIntervalo seconds of the
// scene's game time from its start. Rotations are kept to 1/32767 per component.
class PistaPoses {
public:
    static constexpr float kIntervalo = 0.1f;
    // Samples a recording reserves and a stored run may hold: the log's 13 minutes.
    static constexpr std::size_t kMaxMuestras = 8000;
    struct Muestra {
        Vec3 camion, remolque;
        std::array<std::int16_t, 4> rotCamion{0, 0, 0, 32767}, rotRemolque{0, 0, 0, 32767};
        bool conRemolque = false;
    };

    void empezar(std::size_t muestras) {
        primera = 0;
        muestras_.clear();
        muestras_.reserve(muestras);
    }
    // The sample due at scene time `t`; false when none is due or the room is used up. The first
    // sample taken fixes the track's start (the rig appears some time after the scene starts).
    bool toca(double t) const {
        return muestras_.size() < muestras_.capacity() &&
               (muestras_.empty() || t >= double(primera + int(muestras_.size())) * kIntervalo);
    }
    // Index, counted in intervals from the scene's start, of the first sample.
    int primera = 0;
    // At scene time `t`, which the first sample rounds down to its interval.
    void anadir(double t, Vec3 camion, Quat rotCamion, const Vec3* remolque, const Quat* rotRemolque);

    std::size_t size() const { return muestras_.size(); }
    const Muestra& operator[](std::size_t i) const { return muestras_[i]; }
    // The rig at scene time `t`, between the samples around it (the last one after the end).
    void pose(double t, Vec3& camion, Quat& rotCamion, Vec3& remolque, Quat& rotRemolque, bool& conRemolque) const;

    std::vector<Muestra>& muestras() { return muestras_; }
    const std::vector<Muestra>& muestras() const { return muestras_; }

    static std::array<std::int16_t, 4> comprimir(Quat q);
    static Quat descomprimir(const std::array<std::int16_t, 4>& q);

private:
    std::vector<Muestra> muestras_;
};

// The most bytes a stored run can take: the sheet with the longest build name, a full log, a full
// pose track with a trailer in every sample, and the checksum.
inline constexpr std::size_t kMayorRecorrido = 4 + 1 + 1 + 255 + 5 * 4 + 9 * 4 + 4 + 4 + RegistroEntradas::kMaxBytes +
                                               4 + 4 + PistaPoses::kMaxMuestras * (1 + 2 * (12 + 8)) + 8;

// A stored run: the sheet, the input log and the pose track, with a checksum over them all.
std::vector<std::uint8_t> guardarRecorrido(const FichaRecorrido& ficha, const RegistroEntradas& registro,
                                           const PistaPoses& pista = {});
// False, with a reason, for a damaged run or one from another build (`build` is this one's).
bool leerRecorrido(std::span<const std::uint8_t> bytes, std::string_view build, FichaRecorrido& ficha,
                   RegistroEntradas& registro, std::string& error, PistaPoses* pista = nullptr);
