// Preparing a replay from the store: a damaged run, one from another build or one of another level
// is refused with one log line and changes nothing; a good one borrows the run's settings and asks
// for the driving scene.
#include <gtest/gtest.h>

#include "common/build_id.h"
#include "engine/headless/capture_log.h"
#include "level/game_fixture.h"
#include "platform/services.h"
#include "controls/entrada.h"
#include "parking/control_parqueo.h"
#include "replay/repeticion.h"
#include "trailer/trailer_fixture.h"

namespace {

class PrepararRepeticionTest : public GameFixture {
protected:
    void SetUp() override {
        load(R"({"objects":[]})");
        step();
        prefs().setInt("control", 1);
        prefs().setInt("nivelActual", 2);
    }
    std::vector<std::uint8_t> recorrido(std::string build, int nivel, long frames = 3, const PistaPoses& pista = {}) {
        RegistroEntradas r;
        r.empezar(4096);
        for (long i = 0; i < frames; ++i) r.cerrarCuadro(1 / 60.0f);
        FichaRecorrido f;
        f.build = std::move(build);
        f.nivel = nivel;
        f.control = 0;
        f.cuadros = r.cuadros();
        return guardarRecorrido(f, r, pista);
    }
    bool preparar(int nivel) { return prepararRepeticion(engine().services(), nivel); }
    std::string ultimaLinea() { return game.log().lines().empty() ? "" : game.log().lines().back(); }
};

TEST_F(PrepararRepeticionTest, RefusesWhatCannotReplayAndChangesNothing) {
    std::vector<std::uint8_t> danado = recorrido(std::string(buildId()), 3);
    danado[danado.size() / 2] ^= 1;
    struct Caso {
        const char* que;
        std::vector<std::uint8_t> bytes;
        const char* razon;
    } casos[] = {
        {"damaged", danado, "damaged"},
        {"another build", recorrido("otra", 3), "another build"},
        {"another level", recorrido(std::string(buildId()), 5), "belongs to level 5"},
        {"no frames", recorrido(std::string(buildId()), 3, 0), "no frames"},
        {"garbage", {1, 2, 3}, "damaged"},
        {"larger than any recording", std::vector<std::uint8_t>(kMayorRecorrido + 1, 0),
         "more than a recorded run can"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        prefs().setBytes("recorrido3", c.bytes);
        EXPECT_FALSE(preparar(3));
        EXPECT_NE(ultimaLinea().find(c.razon), std::string::npos) << ultimaLinea();
        step(2);
        EXPECT_EQ(engine().activeSceneName(), "Prueba");
        EXPECT_EQ(prefs().getInt("control"), 1);
        EXPECT_EQ(prefs().getInt("nivelActual"), 2);
    }
    EXPECT_FALSE(preparar(8));
    EXPECT_NE(ultimaLinea().find("level 8 has no stored run"), std::string::npos);
}

TEST_F(PrepararRepeticionTest, AGoodRunBorrowsItsSettingsAndLoadsTheDrivingScene) {
    prefs().setBytes("recorrido3", recorrido(std::string(buildId()), 3));
    // Asked for from a paused level: the new scene has no pause menu to resume from, so it runs.
    engine().time().setTimeScale(0);
    ASSERT_TRUE(preparar(3)) << ultimaLinea();
    EXPECT_EQ(engine().time().timeScale(), 1);
    EXPECT_EQ(prefs().getInt("nivelActual"), 3);
    EXPECT_EQ(prefs().getInt("control"), 0);
    // The first frame of the loaded scene runs with the recorded delta, whatever this frame's is.
    engine().frame(0.05f);
    EXPECT_EQ(engine().activeSceneName(), "Escenario");
    engine().frame(0.05f);
    EXPECT_FLOAT_EQ(engine().time().deltaTime(), 1 / 60.0f);
}

// Stored runs the driving scene cannot follow: one whose log ends long before the level could
// finish, one whose rig stood elsewhere than the truck does. Each stops with a log line and the
// result window's board saying so, and gives the borrowed settings back.
TEST_F(PrepararRepeticionTest, AReplayThatLeavesItsRecordedPathSaysSoAndStops) {
    PistaPoses lejos;
    lejos.empezar(64);
    for (int i = 0; i < 40; ++i) lejos.anadir(0.1 * i, {500, 0, 500}, Quat::identity(), nullptr, nullptr);
    struct Caso {
        const char* que;
        std::vector<std::uint8_t> bytes;
        const char* razon;
    } casos[] = {
        {"a log that ends", recorrido(std::string(buildId()), 3, 30), "log ended before the level finished"},
        {"a rig elsewhere", recorrido(std::string(buildId()), 3, 600, lejos), "off the run's recorded path"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        prefs().setInt("control", 1);
        prefs().setInt("nivelActual", 2);
        prefs().setBytes("recorrido3", c.bytes);
        ASSERT_TRUE(preparar(3)) << ultimaLinea();
        Repeticion* r = nullptr;
        for (int i = 0; i < 300 && !(r && r->terminada); ++i) {
            engine().frame(1 / 60.0f);
            if (engine().activeSceneName() == "Escenario") r = &comp<Repeticion>("Escenario");
        }
        ASSERT_TRUE(r && r->terminada);
        EXPECT_TRUE(r->desviada);
        EXPECT_FALSE(r->coincide);
        EXPECT_NE(ultimaLinea().find(c.razon), std::string::npos) << ultimaLinea();
        EXPECT_NE(ultimaLinea().find("the replay stops"), std::string::npos) << ultimaLinea();
        EXPECT_TRUE(at("Interfaz/VentanaFinal").shown());
        EXPECT_TRUE(at("Interfaz/VentanaFinal/Desvio").shown());
        EXPECT_FALSE(at("Interfaz/VentanaFinal/Fallido").shown()) << "it is no time-out";
        EXPECT_FALSE(comp<ControlParqueo>("Escenario").enabled()) << "the stopwatch stops";
        EXPECT_EQ(prefs().getInt("control"), 1);
        EXPECT_EQ(prefs().getInt("nivelActual"), 2);
        std::vector<std::uint8_t> nota;
        prefs().getBytes("prestamoRepeticion", nota);
        EXPECT_TRUE(nota.empty()) << "nothing is left to give back at the next start";
    }
}

// The level's best run is kept: a finished run replaces it only when its stopwatch shows less
// (minutes before seconds), never a slower or an equal one.
class MejorRecorridoTest : public GameFixture {
protected:
    void SetUp() override { prefs().setInt("nivelActual", 6); }
    // A run of the level to the finish at this stopwatch; whether it was stored.
    bool terminar(float minuto, float segundo) {
        load(R"({"objects":[{"name":"Escenario","tag":"Escenario","components":[
            {"type":"ControlParqueo","enabled":false},{"type":"Repeticion"}]}]})");
        step(3);
        ControlParqueo& p = comp<ControlParqueo>("Escenario");
        p.minuto = minuto, p.segundo = segundo;
        p.alCompletar();
        return comp<Repeticion>("Escenario").guardada;
    }
    float segundoGuardado() {
        std::vector<std::uint8_t> b;
        EXPECT_TRUE(prefs().getBytes("recorrido6", b));
        FichaRecorrido f;
        RegistroEntradas r;
        std::string error;
        EXPECT_TRUE(leerRecorrido(b, buildId(), f, r, error)) << error;
        return f.minuto * 60 + f.segundo;
    }
};

TEST_F(MejorRecorridoTest, OnlyAFasterRunReplacesTheStoredOne) {
    ASSERT_TRUE(terminar(0, 40)) << "the first finished run is the best";
    struct Caso {
        float minuto, segundo;
        bool guarda;
        float queda;
    } casos[] = {
        {0, 41, false, 40},  // slower
        {0, 40, false, 40},  // as fast
        {0, 39.5f, true, 39.5f},
        {1, 0, false, 39.5f},  // more minutes, fewer seconds
        {0, 12, true, 12},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.minuto << ":" << c.segundo);
        std::vector<std::uint8_t> antes;
        prefs().getBytes("recorrido6", antes);
        EXPECT_EQ(terminar(c.minuto, c.segundo), c.guarda);
        EXPECT_FLOAT_EQ(segundoGuardado(), c.queda);
        std::vector<std::uint8_t> despues;
        prefs().getBytes("recorrido6", despues);
        if (!c.guarda) {
            EXPECT_EQ(despues, antes) << "the stored run was written over";
        }
    }
}

// The trailer release, pressed on its button between frames, is filed in the frame that follows
// as coming before it; a replayed release reaches the hitch through the cockpit.
class ReleaseGrabadaTest : public TrailerFixture {
protected:
    void SetUp() override {
        std::string escena = kTrailerScene;
        escena.insert(escena.find('[') + 1, R"({"name":"Escenario","tag":"Escenario","components":[
            {"type":"Entrada"},{"type":"Repeticion"}]},)");
        load(escena, "Escenario");
        step();
    }
    void acoplar() {
        inside(TriggerPhase::Enter);
        for (int n = 0; n < 500 && (trailer().subirSoporte || trailer().bajarSoporte); ++n) inside();
        inside();
        ASSERT_TRUE(at("Mando/Soltar").shown());
    }
};

TEST_F(ReleaseGrabadaTest, IsFiledInTheFrameThatFirstSeesIt) {
    acoplar();
    const Repeticion& r = comp<Repeticion>("Escenario");
    const int antes = r.cuadro;
    comp<Button>("Mando/Soltar").click();
    EXPECT_TRUE(trailer().bajarSoporte);
    step(2);
    RegistroEntradas::Lector lector = r.registro().lector();
    CuadroRecorrido c;
    int n = 0, encontrado = -1, previas = 0;
    while (lector.siguiente(c)) {
        ++n;
        for (int i = 0; i < c.eventos; ++i)
            if (c.evento[std::size_t(i)] == EventoEntrada::SoltarTrailer) encontrado = n, previas = c.antes;
    }
    // Frames 1..antes are written, antes + 1 has run: the click comes before antes + 2.
    EXPECT_EQ(encontrado, antes + 2) << "filed in another frame than the one that first saw it";
    EXPECT_EQ(previas, 1);
}

TEST_F(ReleaseGrabadaTest, AReplayedReleaseReachesTheHitchThroughTheCockpit) {
    acoplar();
    comp<Entrada>("Escenario").aplicarEvento(EventoEntrada::SoltarTrailer);
    EXPECT_TRUE(trailer().bajarSoporte);
}

}  // namespace
