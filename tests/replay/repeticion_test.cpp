// Preparing a replay from the store: a damaged run, one from another build or one of another level
// is refused with one log line and changes nothing; a good one borrows the run's settings and asks
// for the driving scene.
#include <gtest/gtest.h>

#include "common/build_id.h"
#include "engine/headless/capture_log.h"
#include "level/game_fixture.h"
#include "platform/services.h"
#include "replay/repeticion.h"

namespace {

class PrepararRepeticionTest : public GameFixture {
protected:
    void SetUp() override {
        load(R"({"objects":[]})");
        step();
        prefs().setInt("control", 1);
        prefs().setInt("nivelActual", 2);
    }
    std::vector<std::uint8_t> recorrido(std::string build, int nivel, long frames = 3) {
        RegistroEntradas r;
        r.empezar(256);
        for (long i = 0; i < frames; ++i) r.cerrarCuadro(1 / 60.0f);
        FichaRecorrido f;
        f.build = std::move(build);
        f.nivel = nivel;
        f.control = 0;
        f.cuadros = r.cuadros();
        return guardarRecorrido(f, r);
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

}  // namespace
