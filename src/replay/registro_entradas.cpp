#include "replay/registro_entradas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/rotation.h"

namespace {

// Byte codes. A run repeats the previous frame's delta and steering with no events.
constexpr std::uint8_t kRunMax = 64;         // 0x00..0x3f: a run of (code + 1) frames
constexpr std::uint8_t kDelta = 0x40;        // + float: the delta from this frame on
constexpr std::uint8_t kVolante = 0x41;      // + float: the steering from this frame on
constexpr std::uint8_t kEvento = 0x80;       // | event: an event in this frame
constexpr std::uint8_t kEventoAntes = 0xc0;  // | event: one before this frame began (first)
constexpr char kMagia[4] = {'R', 'P', 'R', 'C'};
constexpr std::uint8_t kVersion = 2;

// Xors each byte in, then multiplies, wrapping modulo 2^64. Both constants are part of the stored
// format: with either one changed, runs already saved fail the checksum.
std::uint64_t fnv1a(std::span<const std::uint8_t> d) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : d) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Builds the value low byte first whatever the host's byte order, and copies the bits rather than
// converting them. The caller must have checked that four bytes are there.
float aReal(const std::uint8_t* p) {
    std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Appends fixed-width values low byte first. It holds a reference to the vector, so the owner may
// also append to it directly between calls, as guardarRecorrido does with the log.
class Escritor {
public:
    explicit Escritor(std::vector<std::uint8_t>& d) : d_(d) {}
    void u8(std::uint8_t v) { d_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d_.push_back(std::uint8_t(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) d_.push_back(std::uint8_t(v >> (8 * i)));
    }
    void i32(int v) { u32(std::uint32_t(v)); }
    void i16(std::int16_t v) {
        d_.push_back(std::uint8_t(std::uint16_t(v)));
        d_.push_back(std::uint8_t(std::uint16_t(v) >> 8));
    }
    void f32(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }

private:
    std::vector<std::uint8_t>& d_;
};

// Cursor over bytes it does not own. Each read checks the remaining length first, and a failed
// read leaves the position where it was.
class LectorBytes {
public:
    explicit LectorBytes(std::span<const std::uint8_t> d) : d_(d) {}
    bool u8(std::uint8_t& v) {
        if (!quedan(1)) return false;
        v = d_[p_++];
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (!quedan(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(d_[p_++]) << (8 * i);
        return true;
    }
    bool i32(int& v) {
        std::uint32_t u;
        if (!u32(u)) return false;
        v = int(u);
        return true;
    }
    bool i16(std::int16_t& v) {
        if (!quedan(2)) return false;
        v = std::int16_t(std::uint16_t(d_[p_] | d_[p_ + 1] << 8));
        p_ += 2;
        return true;
    }
    bool f32(float& v) {
        if (!quedan(4)) return false;
        v = aReal(&d_[p_]);
        p_ += 4;
        return true;
    }
    bool texto(std::string& s, std::size_t n) {
        if (!quedan(n)) return false;
        s.assign(reinterpret_cast<const char*>(&d_[p_]), n);
        p_ += n;
        return true;
    }
    // Returns an empty span when too few bytes remain, which looks the same as a request for zero,
    // so the caller compares the size it got with the size it asked for.
    std::span<const std::uint8_t> trozo(std::size_t n) {
        if (!quedan(n)) return {};
        auto t = d_.subspan(p_, n);
        p_ += n;
        return t;
    }
    // Compares with what is left instead of adding n to the position, so a huge length read from
    // the data cannot wrap around. The position never passes the end, so the subtraction cannot
    // wrap either.
    bool quedan(std::size_t n) const { return d_.size() - p_ >= n; }
    std::size_t pos() const { return p_; }

private:
    std::span<const std::uint8_t> d_;
    std::size_t p_ = 0;
};

bool finito(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void RegistroEntradas::empezar(std::size_t bytes) {
    datos_.clear();
    datos_.reserve(std::min(bytes, kMaxBytes));
    nPendientes_ = nAntes_ = 0;
    volanteCuadro_ = volantePrevio_ = deltaPrevio_ = 0;
    ultimaRepeticion_ = -1;
    cuadros_ = 0;
    lleno_ = false;
}

void RegistroEntradas::evento(EventoEntrada e, bool antesDelCuadro) {
    if (nPendientes_ >= CuadroRecorrido::kMaxEventos) return;
    if (!antesDelCuadro) {
        pendientes_[std::size_t(nPendientes_++)] = e;
        return;
    }
    // Before every event of the frame itself.
    for (int i = nPendientes_; i > nAntes_; --i) pendientes_[std::size_t(i)] = pendientes_[std::size_t(i - 1)];
    pendientes_[std::size_t(nAntes_++)] = e;
    ++nPendientes_;
}

void RegistroEntradas::volante(float v) { volanteCuadro_ = v; }

bool RegistroEntradas::cabe(std::size_t n) {
    if (lleno_) return false;
    if (datos_.size() + n > datos_.capacity() || cuadros_ >= kMaxCuadros) lleno_ = true;
    return !lleno_;
}

void RegistroEntradas::real(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) byte(std::uint8_t(u >> (8 * i)));
}

void RegistroEntradas::cerrarCuadro(float delta) {
    if (lleno_) return;
    // Compared bit for bit: a replay must hand the truck exactly the recorded values.
    const bool otroDelta = std::memcmp(&delta, &deltaPrevio_, 4) != 0;
    const bool otroVolante = std::memcmp(&volanteCuadro_, &volantePrevio_, 4) != 0;
    const std::size_t n = (otroDelta ? 5 : 0) + (otroVolante ? 5 : 0) + std::size_t(nPendientes_) + 1;
    if (!cabe(n)) return;
    if (!otroDelta && !otroVolante && nPendientes_ == 0 && ultimaRepeticion_ >= 0 &&
        datos_[std::size_t(ultimaRepeticion_)] < kRunMax - 1) {
        ++datos_[std::size_t(ultimaRepeticion_)];
    } else {
        if (otroDelta) byte(kDelta), real(delta);
        if (otroVolante) byte(kVolante), real(volanteCuadro_);
        for (int i = 0; i < nPendientes_; ++i)
            byte(std::uint8_t((i < nAntes_ ? kEventoAntes : kEvento) | std::uint8_t(pendientes_[std::size_t(i)])));
        ultimaRepeticion_ = long(datos_.size());
        byte(0);
    }
    deltaPrevio_ = delta;
    volantePrevio_ = volanteCuadro_;
    nPendientes_ = nAntes_ = 0;
    ++cuadros_;
}

void RegistroEntradas::adoptar(std::vector<std::uint8_t> datos, long cuadros) {
    datos_ = std::move(datos);
    cuadros_ = cuadros;
    // Marking it full makes cerrarCuadro return at once, so nothing is appended to an adopted log
    // until empezar is called.
    lleno_ = true;  // read back, not recorded into
}

bool RegistroEntradas::Lector::siguiente(CuadroRecorrido& c) {
    if (danado_) return false;
    if (repetir_ > 0) {
        --repetir_;
        c.delta = delta_;
        c.volante = volante_;
        c.eventos = c.antes = 0;
        return true;
    }
    c.eventos = c.antes = 0;
    bool aMedias = false;  // a frame's changes read, its run code not yet
    while (pos_ < datos_.size()) {
        const std::uint8_t b = datos_[pos_++];
        if (b < kRunMax) {
            repetir_ = b;  // this frame and b more
            c.delta = delta_;
            c.volante = volante_;
            return true;
        }
        aMedias = true;
        if (b == kDelta || b == kVolante) {
            if (datos_.size() - pos_ < 4) break;
            const float v = aReal(&datos_[pos_]);
            pos_ += 4;
            const bool valido = b == kDelta ? std::isfinite(v) && v >= 0 && v <= 1 : std::isfinite(v) && v >= -1 && v <= 1;
            if (!valido) break;
            (b == kDelta ? delta_ : volante_) = v;
            continue;
        }
        const bool antes = (b & kEventoAntes) == kEventoAntes;
        const std::uint8_t e = std::uint8_t(b & ~kEventoAntes);
        // An event before the frame may not follow one during it.
        if ((b & kEvento) && e < std::uint8_t(EventoEntrada::Cuantos) && c.eventos < CuadroRecorrido::kMaxEventos &&
            (!antes || c.antes == c.eventos)) {
            c.evento[std::size_t(c.eventos++)] = EventoEntrada(e);
            if (antes) ++c.antes;
            continue;
        }
        break;
    }
    // The log ends only right after a frame's run code; anything else is damage.
    if (aMedias) danado_ = true;
    return false;
}

std::vector<std::uint8_t> guardarRecorrido(const FichaRecorrido& f, const RegistroEntradas& r, const PistaPoses& pista) {
    std::vector<std::uint8_t> d;
    const auto log = r.bytes();
    // A sample with a trailer takes 41 bytes: one flag, then 12 of position and 8 of rotation for
    // each body. Without a trailer it takes 21.
    d.reserve(96 + f.build.size() + log.size() + pista.size() * 41);
    Escritor w(d);
    for (char c : kMagia) w.u8(std::uint8_t(c));
    w.u8(kVersion);
    w.u8(std::uint8_t(f.build.size() < 255 ? f.build.size() : 255));
    for (std::size_t i = 0; i < f.build.size() && i < 255; ++i) w.u8(std::uint8_t(f.build[i]));
    for (int v : {f.nivel, f.vehiculo, f.trailer, f.control, f.marcha}) w.i32(v);
    for (float v : {f.minuto, f.segundo, f.posicionFinal.x, f.posicionFinal.y, f.posicionFinal.z, f.rotacionFinal.x,
                    f.rotacionFinal.y, f.rotacionFinal.z, f.rotacionFinal.w})
        w.f32(v);
    // The count comes from the log itself, not from the sheet's own cuadros, since the reader
    // compares it with the frames it decodes.
    w.u32(std::uint32_t(r.cuadros()));
    w.u32(std::uint32_t(log.size()));
    d.insert(d.end(), log.begin(), log.end());
    w.u32(std::uint32_t(pista.primera));
    w.u32(std::uint32_t(pista.size()));
    for (const PistaPoses::Muestra& m : pista.muestras()) {
        w.u8(m.conRemolque ? 1 : 0);
        for (float v : {m.camion.x, m.camion.y, m.camion.z}) w.f32(v);
        for (std::int16_t v : m.rotCamion) w.i16(v);
        if (!m.conRemolque) continue;
        for (float v : {m.remolque.x, m.remolque.y, m.remolque.z}) w.f32(v);
        for (std::int16_t v : m.rotRemolque) w.i16(v);
    }
    // The sum is computed before its own eight bytes are appended, so it covers everything ahead
    // of them, the four opening bytes included.
    w.u64(fnv1a(d));
    return d;
}

bool leerRecorrido(std::span<const std::uint8_t> bytes, std::string_view build, FichaRecorrido& f,
                   RegistroEntradas& registro, std::string& error, PistaPoses* pista) {
    auto danado = [&](const char* por) {
        error = std::string("damaged (") + por + ")";
        return false;
    };
    if (bytes.size() < 8 + 4) return danado("too short");
    const std::span<const std::uint8_t> cuerpo = bytes.first(bytes.size() - 8);
    std::uint64_t suma = 0;
    for (int i = 0; i < 8; ++i) suma |= std::uint64_t(bytes[bytes.size() - 8 + std::size_t(i)]) << (8 * i);
    if (std::memcmp(bytes.data(), kMagia, 4) != 0) return danado("not a recorded run");
    if (fnv1a(cuerpo) != suma) return danado("checksum");
    LectorBytes in(cuerpo.subspan(4));
    std::uint8_t version = 0, largo = 0;
    if (!in.u8(version) || version != kVersion) return danado("unknown format version");
    if (!in.u8(largo) || !in.texto(f.build, largo)) return danado("truncated sheet");
    if (f.build != build) {
        error = "recorded by another build (" + f.build + ", this is " + std::string(build) + ")";
        return false;
    }
    float v[9];
    bool ok = in.i32(f.nivel) && in.i32(f.vehiculo) && in.i32(f.trailer) && in.i32(f.control) && in.i32(f.marcha);
    for (float& x : v) ok = ok && in.f32(x);
    std::uint32_t cuadros = 0, largoLog = 0;
    ok = ok && in.u32(cuadros) && in.u32(largoLog);
    if (!ok) return danado("truncated sheet");
    f.minuto = v[0], f.segundo = v[1];
    f.posicionFinal = {v[2], v[3], v[4]};
    f.rotacionFinal = Quat{v[5], v[6], v[7], v[8]};
    f.cuadros = long(cuadros);
    if (!std::isfinite(f.minuto) || !std::isfinite(f.segundo) || !finito(f.posicionFinal)) return danado("sheet values");
    // Nothing a recording cannot hold is decoded: a forged length would stall the reader.
    if (largoLog > RegistroEntradas::kMaxBytes) return danado("log longer than a recording holds");
    if (cuadros > std::uint32_t(RegistroEntradas::kMaxCuadros)) return danado("more frames than a recording holds");
    std::span<const std::uint8_t> log = in.trozo(largoLog);
    if (log.size() != largoLog) return danado("log length");
    std::uint32_t primera = 0, muestras = 0;
    if (!in.u32(primera) || !in.u32(muestras) || muestras > PistaPoses::kMaxMuestras || primera > 1000000)
        return danado("pose track length");
    std::vector<PistaPoses::Muestra> leidas;
    if (pista) leidas.reserve(muestras);
    for (std::uint32_t i = 0; i < muestras; ++i) {
        PistaPoses::Muestra m;
        std::uint8_t con = 0;
        bool bien = in.u8(con) && con <= 1 && in.f32(m.camion.x) && in.f32(m.camion.y) && in.f32(m.camion.z);
        for (std::int16_t& c : m.rotCamion) bien = bien && in.i16(c);
        m.conRemolque = con == 1;
        if (bien && m.conRemolque) {
            bien = in.f32(m.remolque.x) && in.f32(m.remolque.y) && in.f32(m.remolque.z);
            for (std::int16_t& c : m.rotRemolque) bien = bien && in.i16(c);
        }
        if (!bien || !finito(m.camion) || !finito(m.remolque)) return danado("pose track");
        if (pista) leidas.push_back(m);
    }
    if (in.quedan(1)) return danado("trailing bytes");
    // Every frame must read back, and as many as the sheet says.
    RegistroEntradas::Lector lector(log);
    CuadroRecorrido c;
    long n = 0;
    // Counting stops past the sheet's count, which is bounded.
    while (lector.siguiente(c))
        if (++n > f.cuadros) return danado("frame count");
    if (lector.danado()) return danado("log bytes");
    if (n != f.cuadros) return danado("frame count");
    registro.adoptar(std::vector<std::uint8_t>(log.begin(), log.end()), n);
    if (pista) {
        pista->muestras() = std::move(leidas);
        pista->primera = int(primera);
    }
    return true;
}

// Maps -1..1 to -32767..32767, rounding to nearest: 0.5 gives 16384. Clamping keeps a component
// slightly above 1 from overflowing 16 bits.
std::array<std::int16_t, 4> PistaPoses::comprimir(Quat q) {
    auto c = [](float v) { return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); };
    return {c(q.x), c(q.y), c(q.z), c(q.w)};
}

Quat PistaPoses::descomprimir(const std::array<std::int16_t, 4>& q) {
    Quat r{float(q[0]) / 32767, float(q[1]) / 32767, float(q[2]) / 32767, float(q[3]) / 32767};
    const float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    // Only four zeros get here, as a single component of 1 already gives a length near 0.00003.
    // Rescaling below removes the rounding error in length.
    if (!(n > 1e-6f)) return Quat::identity();
    return {r.x / n, r.y / n, r.z / n, r.w / n};
}

// Does not check whether a sample is due; toca answers that. No time is stored: a first sample at
// 3.27 s sets primera to 32, and the next counts as 3.3 s, so a skipped sample would shift all
// later ones.
void PistaPoses::anadir(double t, Vec3 camion, Quat rotCamion, const Vec3* remolque, const Quat* rotRemolque) {
    if (muestras_.size() >= muestras_.capacity()) return;
    if (muestras_.empty()) primera = int(std::max(0.0, t / kIntervalo));
    Muestra m;
    m.camion = camion;
    m.rotCamion = comprimir(rotCamion);
    if (remolque && rotRemolque) {
        m.conRemolque = true;
        m.remolque = *remolque;
        m.rotRemolque = comprimir(*rotRemolque);
    }
    muestras_.push_back(m);
}

void PistaPoses::pose(double t, Vec3& camion, Quat& rotCamion, Vec3& remolque, Quat& rotRemolque,
                      bool& conRemolque) const {
    // With no samples the outputs keep the caller's values, as do the trailer's when conRemolque
    // comes back false.
    if (muestras_.empty()) return;
    // Position in the track, in samples. With primera 32, time 3.35 gives 1.5: halfway between
    // samples 1 and 2. Times before the start hold the first sample.
    const double k = std::max(0.0, t / kIntervalo - double(primera));
    const std::size_t i = std::min(std::size_t(k), muestras_.size() - 1);
    const std::size_t j = std::min(i + 1, muestras_.size() - 1);
    const float f = i == j ? 0.0f : float(k - double(i));
    const Muestra &a = muestras_[i], &b = muestras_[j];
    auto mezcla = [f](Vec3 p, Vec3 q) { return p + (q - p) * f; };
    camion = mezcla(a.camion, b.camion);
    rotCamion = nlerp(descomprimir(a.rotCamion), descomprimir(b.rotCamion), f);
    // The earlier sample decides. A trailer coupled between two samples appears at the later one,
    // and one released between them holds its last pose until then.
    conRemolque = a.conRemolque;
    if (conRemolque) {
        remolque = b.conRemolque ? mezcla(a.remolque, b.remolque) : a.remolque;
        rotRemolque = b.conRemolque ? nlerp(descomprimir(a.rotRemolque), descomprimir(b.rotRemolque), f)
                                    : descomprimir(a.rotRemolque);
    }
}
