// The input log: what goes in comes back frame for frame, bit for bit; a damaged or foreign stored
// run is refused with a reason; recording never grows the storage it reserved.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "replay/registro_entradas.h"

namespace {

struct Frame {
    float delta, volante;
    std::vector<EventoEntrada> eventos;
};

// Fixed 60 Hz with runs longer than one run code, a wheel dragged frame by frame, a variable
// clock, a paused stretch, and frames with several events.
std::vector<Frame> muestra() {
    std::vector<Frame> f;
    for (int i = 0; i < 150; ++i) f.push_back({1 / 60.0f, 0, {}});
    f.push_back({1 / 60.0f, 0, {EventoEntrada::Encendido}});
    for (int i = 0; i < 40; ++i) f.push_back({1 / 60.0f, float(i) / 40, {}});
    f.push_back({0.0213f, 1, {EventoEntrada::Acelerador, EventoEntrada::FrenoPisado, EventoEntrada::FrenoSuelto}});
    for (int i = 0; i < 30; ++i) f.push_back({0, -0.25f, {}});
    for (int i = 0; i < 20; ++i) f.push_back({0.01f + float(i) * 1e-4f, -0.25f, {}});
    f.push_back({0.016f, std::nextafter(-0.25f, 0.0f), {EventoEntrada::SoltarTrailer}});
    return f;
}

RegistroEntradas grabar(const std::vector<Frame>& frames, std::size_t reserva = 1 << 16) {
    RegistroEntradas r;
    r.empezar(reserva);
    for (const Frame& f : frames) {
        for (EventoEntrada e : f.eventos) r.evento(e);
        r.volante(f.volante);
        r.cerrarCuadro(f.delta);
    }
    return r;
}

bool mismosBits(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

FichaRecorrido ficha() {
    FichaRecorrido f;
    f.build = "esta";
    f.nivel = 7, f.vehiculo = 2, f.trailer = 1, f.control = 0, f.marcha = 1;
    f.minuto = 1, f.segundo = 12.34f;
    f.posicionFinal = {1.5f, 0.25f, -40};
    f.rotacionFinal = {0, 0.38268343f, 0, 0.92387953f};
    return f;
}

}  // namespace

TEST(RegistroEntradas, FramesComeBackInOrderBitForBit) {
    const std::vector<Frame> frames = muestra();
    RegistroEntradas r = grabar(frames);
    ASSERT_EQ(r.cuadros(), long(frames.size()));
    RegistroEntradas::Lector lector = r.lector();
    CuadroRecorrido c;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(lector.siguiente(c)) << "frame " << i;
        EXPECT_TRUE(mismosBits(c.delta, frames[i].delta)) << "frame " << i;
        EXPECT_TRUE(mismosBits(c.volante, frames[i].volante)) << "frame " << i;
        ASSERT_EQ(c.eventos, int(frames[i].eventos.size())) << "frame " << i;
        for (std::size_t k = 0; k < frames[i].eventos.size(); ++k) EXPECT_EQ(c.evento[k], frames[i].eventos[k]);
    }
    EXPECT_FALSE(lector.siguiente(c));
    EXPECT_FALSE(lector.danado());
    // Unchanged frames are one byte per 64: the 150 quiet frames at the start take three.
    EXPECT_LT(r.bytes().size(), 40 * 6 + 20 * 6 + 60);
}

TEST(RegistroEntradas, AFullLogStopsRecordingWithoutGrowing) {
    std::vector<Frame> frames;
    for (int i = 0; i < 400; ++i) frames.push_back({0.01f + float(i) * 1e-5f, float(i % 7) / 7, {}});
    RegistroEntradas r = grabar(frames, 1000);
    EXPECT_TRUE(r.lleno());
    EXPECT_EQ(r.capacidad(), 1000u);
    EXPECT_LE(r.bytes().size(), 1000u);
    // What was kept is whole frames.
    RegistroEntradas::Lector lector = r.lector();
    CuadroRecorrido c;
    long n = 0;
    while (lector.siguiente(c)) ++n;
    EXPECT_FALSE(lector.danado());
    EXPECT_EQ(n, r.cuadros());
    // Nor does a frame that would still fit (an unchanged one) go in after the log filled.
    const std::size_t largo = r.bytes().size();
    r.cerrarCuadro(0.01f + 399e-5f);
    r.cerrarCuadro(0.01f + 399e-5f);
    EXPECT_EQ(r.cuadros(), n);
    EXPECT_EQ(r.bytes().size(), largo);
}

TEST(RecorridoGuardado, RoundTripsSheetAndLog) {
    RegistroEntradas r = grabar(muestra());
    FichaRecorrido f = ficha();
    f.cuadros = r.cuadros();
    FichaRecorrido leida;
    RegistroEntradas log;
    std::string error;
    ASSERT_TRUE(leerRecorrido(guardarRecorrido(f, r), "esta", leida, log, error)) << error;
    EXPECT_EQ(leida.nivel, 7);
    EXPECT_EQ(leida.vehiculo, 2);
    EXPECT_EQ(leida.trailer, 1);
    EXPECT_EQ(leida.marcha, 1);
    EXPECT_EQ(leida.segundo, 12.34f);
    EXPECT_EQ(leida.posicionFinal, f.posicionFinal);
    EXPECT_EQ(leida.rotacionFinal, f.rotacionFinal);
    EXPECT_EQ(log.cuadros(), r.cuadros());
    EXPECT_TRUE(std::equal(log.bytes().begin(), log.bytes().end(), r.bytes().begin(), r.bytes().end()));
}

TEST(RecorridoGuardado, DamagedOrForeignRunsAreRefusedWithAReason) {
    RegistroEntradas r = grabar(muestra());
    FichaRecorrido f = ficha();
    f.cuadros = r.cuadros();
    const std::vector<std::uint8_t> bueno = guardarRecorrido(f, r);
    auto refusal = [](std::span<const std::uint8_t> b, std::string_view build) {
        FichaRecorrido x;
        RegistroEntradas y;
        std::string error;
        EXPECT_FALSE(leerRecorrido(b, build, x, y, error));
        return error;
    };
    EXPECT_NE(refusal(bueno, "otra").find("another build"), std::string::npos);
    EXPECT_NE(refusal({}, "esta").find("damaged"), std::string::npos);
    EXPECT_NE(refusal(std::span(bueno).first(bueno.size() / 2), "esta").find("damaged"), std::string::npos);
    // Any single flipped byte, header, log or checksum.
    for (std::size_t i = 0; i < bueno.size(); i += 3) {
        std::vector<std::uint8_t> malo = bueno;
        malo[i] ^= 0x5a;
        EXPECT_NE(refusal(malo, "esta").find("damaged"), std::string::npos) << "byte " << i;
    }
}

// A log that passes the checksum but does not decode (written by a faulty build, say) is refused too.
TEST(RecorridoGuardado, LogsThatDoNotDecodeAreRefusedEvenWithAGoodChecksum) {
    const std::vector<std::vector<std::uint8_t>> logs = {
        {0x40, 0, 0},                    // a delta cut short
        {0x40, 0, 0, 0xc0, 0x7f, 0x00},  // a NaN delta
        {0x41, 0, 0, 0x80, 0x40, 0x00},  // steering of 4
        {0x80 | 0x3f, 0x00},             // an unknown event
        {0x00, 0x81},                    // an event with no frame to end it
        {0x81, 0xc2, 0x00},              // one before the frame after one during it
        {0x55},                          // an unknown code
    };
    for (const auto& bytes : logs) {
        RegistroEntradas r;
        r.adoptar(bytes, 1);
        FichaRecorrido f = ficha();
        f.cuadros = 1;
        FichaRecorrido x;
        RegistroEntradas y;
        std::string error;
        EXPECT_FALSE(leerRecorrido(guardarRecorrido(f, r), "esta", x, y, error)) << int(bytes[0]);
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    }
}

// The pose track comes back with the run, starts where the rig first appeared, and interpolates
// between its samples; the trailer shows only where it was coupled.
TEST(RecorridoGuardado, CarriesThePoseTrackTheGhostFollows) {
    RegistroEntradas r = grabar(muestra());
    PistaPoses pista;
    pista.empezar(16);
    const Quat giro{0, 0.70710677f, 0, 0.70710677f};
    for (int i = 0; i < 5; ++i) {
        const double t = 0.83 + 0.1 * i;  // the rig spawned 0.83 s into the scene
        ASSERT_TRUE(pista.toca(t));
        const Vec3 remolque{float(i), 0, -8};
        if (i < 3) pista.anadir(t, {float(i), 0, 2}, giro, &remolque, &giro);
        else pista.anadir(t, {float(i), 0, 2}, Quat::identity(), nullptr, nullptr);
        EXPECT_FALSE(pista.toca(t + 0.05)) << "one sample per interval";
    }
    FichaRecorrido f = ficha();
    f.cuadros = r.cuadros();
    FichaRecorrido x;
    RegistroEntradas y;
    PistaPoses leida;
    std::string error;
    ASSERT_TRUE(leerRecorrido(guardarRecorrido(f, r, pista), "esta", x, y, error, &leida)) << error;
    ASSERT_EQ(leida.size(), 5u);
    EXPECT_EQ(leida.primera, 8);
    Vec3 pc, pr;
    Quat qc, qr;
    bool con = false;
    leida.pose(0.85, pc, qc, pr, qr, con);  // halfway between the first two samples
    EXPECT_NEAR(pc.x, 0.5f, 1e-5f);
    EXPECT_NEAR(qc.y, giro.y, 1e-4f);
    EXPECT_TRUE(con);
    EXPECT_NEAR(pr.x, 0.5f, 1e-5f);
    leida.pose(0.0, pc, qc, pr, qr, con);
    EXPECT_EQ(pc.x, 0) << "before its start the track holds its first pose";
    leida.pose(99, pc, qc, pr, qr, con);
    EXPECT_EQ(pc.x, 4) << "and after its end the last";
    EXPECT_FALSE(con);
}

// The bound a store read puts on a stored run holds the largest run a recording can make (the
// longest build name, a full log, a full track with a trailer in every sample), and little more.
TEST(RecorridoGuardado, TheLargestRecordingFitsTheReadersBound) {
    RegistroEntradas r;
    r.empezar(RegistroEntradas::kMaxBytes);
    for (int i = 0; !r.lleno(); ++i) {
        r.evento(EventoEntrada::Encendido);
        r.volante(float(i % 7) / 7);
        r.cerrarCuadro(0.01f + float(i % 1000) * 1e-5f);
    }
    PistaPoses pista;
    pista.empezar(PistaPoses::kMaxMuestras);
    const Vec3 remolque{0, 0, -8};
    const Quat giro = Quat::identity();
    for (double t = 0; pista.toca(t); t += PistaPoses::kIntervalo) pista.anadir(t, {1, 0, 2}, giro, &remolque, &giro);
    ASSERT_EQ(pista.size(), PistaPoses::kMaxMuestras);
    FichaRecorrido f = ficha();
    f.build = std::string(255, 'b');
    f.cuadros = r.cuadros();
    const std::size_t largo = guardarRecorrido(f, r, pista).size();
    EXPECT_LE(largo, kMayorRecorrido);
    EXPECT_GT(largo, kMayorRecorrido - 64);
}

// A sheet whose frame count is not its log's, or a log or count larger than any recording holds, is
// refused before its frames are walked, checksum or not.
TEST(RecorridoGuardado, RunsThatClaimWhatTheirLogIsNotAreRefused) {
    const RegistroEntradas bueno = grabar(muestra());
    auto forjado = [](std::vector<std::uint8_t> log, long cuadros) {
        RegistroEntradas r;
        r.adoptar(std::move(log), cuadros);
        FichaRecorrido f = ficha();
        f.cuadros = cuadros;
        return guardarRecorrido(f, r);
    };
    const std::vector<std::uint8_t> log(bueno.bytes().begin(), bueno.bytes().end());
    struct Caso {
        const char* que;
        std::vector<std::uint8_t> bytes;
        const char* razon;
    } casos[] = {
        {"one frame more", forjado(log, bueno.cuadros() + 1), "frame count"},
        {"one frame fewer", forjado(log, bueno.cuadros() - 1), "frame count"},
        {"a log past the recorder's room", forjado(std::vector<std::uint8_t>(RegistroEntradas::kMaxBytes + 1, 0),
                                                   long(RegistroEntradas::kMaxBytes + 1)),
         "log longer than a recording holds"},
        {"more frames than it records", forjado(std::vector<std::uint8_t>(20000, 0x3f), 20000L * 64),
         "more frames than a recording holds"},
    };
    for (const Caso& c : casos) {
        FichaRecorrido x;
        RegistroEntradas y;
        std::string error;
        EXPECT_FALSE(leerRecorrido(c.bytes, "esta", x, y, error)) << c.que;
        EXPECT_NE(error.find(c.razon), std::string::npos) << c.que << ": " << error;
    }
    // The frames of a whole log, the events before a frame apart from those during it.
    RegistroEntradas r;
    r.empezar(64);
    r.evento(EventoEntrada::FrenoPisado);
    r.evento(EventoEntrada::Acelerador, true);
    r.cerrarCuadro(0.02f);
    RegistroEntradas::Lector lector = r.lector();
    CuadroRecorrido cuadro;
    ASSERT_TRUE(lector.siguiente(cuadro));
    ASSERT_EQ(cuadro.eventos, 2);
    EXPECT_EQ(cuadro.antes, 1);
    EXPECT_EQ(cuadro.evento[0], EventoEntrada::Acelerador);
    EXPECT_EQ(cuadro.evento[1], EventoEntrada::FrenoPisado);
}
