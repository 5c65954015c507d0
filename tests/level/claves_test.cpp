/*
 * Checks how preference keys are spelled, and what the BorrarPrefs component does to saved values
 * when its keys are pressed. The spelling cases call the joining functions directly and need no
 * scene. The others load a scene with a single object, write preferences, change a key's state in
 * the engine's input and step, then read back the preferences and the new log lines.
 */
#include <gtest/gtest.h>

#include "level/borrar_prefs.h"
#include "level/claves.h"
#include "level/game_fixture.h"
#include "platform/input.h"

TEST(Claves, JoinWordAndNumberInTheFamilysOrder) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {claves::numeroPalabra(7, claves::nivelDesbloqueado), "7nivelDesbloqueado"},
        {claves::palabraNumero(claves::minuto, 7), "minuto7"},
        {claves::palabraNumero(claves::minuto, 10), "minuto10"},
        {claves::palabraNumero(claves::segundo, 10), "segundo10"},
        {claves::numeroPalabra(10, claves::nivelDesbloqueado), "10nivelDesbloqueado"},
        {claves::numeroPalabra(3, claves::vehiculoDesbloqueado), "3vehiculoDesbloqueado"},
        {claves::palabraNumero(claves::colorVehiculo, 3), "colorVehiculo3"},
        {claves::palabraNumero(claves::colorRin, 3), "colorRin3"},
        {claves::numeroPalabra(500, claves::comprado), "500comprado"},
        {claves::numeroPalabra(0, claves::trailerDesbloqueado), "0trailerDesbloqueado"},
    };
    // A mismatch does not stop the loop, so one run reports all the wrong keys.
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

class BorrarPrefsTest : public GameFixture {
protected:
    void SetUp() override {
        load(R"({"objects":[{"name":"Dev","components":[
              {"type":"BorrarPrefs","Tecla":true,"tecla":["delete","n"]}]}]})");
        step();
    }
    // The step after the release lets the engine see the key up, so a second tap counts as a new
    // press.
    void tap(KeyCode k) {
        engine().input().setKey(k, true);
        step();
        engine().input().setKey(k, false);
        step();
    }
};

// Each tap raises both values by one: 1 and 0 become 2 and 1, then 3 and 2.
TEST_F(BorrarPrefsTest, LevelSkipTwiceFromFirstRunOpensThreeLevels) {
    prefs().setInt("nivelDisponible", 1);
    prefs().setInt("nivelActual", 0);
    tap(KeyCode::N);
    tap(KeyCode::N);
    EXPECT_EQ(prefs().getInt("nivelDisponible"), 3);
    EXPECT_EQ(prefs().getInt("nivelActual"), 2);
    EXPECT_EQ(game.log().takeNew(), (std::vector<std::string>{"UN NIVEL MAS", "UN NIVEL MAS"}));
}

TEST_F(BorrarPrefsTest, HeldKeyActsOnceAndDeleteRemovesEveryKey) {
    prefs().setInt("premium", 900);
    prefs().setReal("minuto4", 2.5f);
    engine().input().setKey(KeyCode::Delete, true);
    // The single log line expected below shows that five steps with the key down ran the deletion
    // once.
    step(5);  // held, not pressed again
    EXPECT_EQ(prefs().getInt("premium"), 0);
    EXPECT_EQ(prefs().getReal("minuto4"), 0.0f);
    EXPECT_EQ(game.log().takeNew(), (std::vector<std::string>{"Borrado completado"}));
}

TEST_F(BorrarPrefsTest, InactiveUnlessTecla) {
    comp<BorrarPrefs>("Dev").Tecla = false;
    prefs().setInt("premium", 5);
    tap(KeyCode::Delete);
    tap(KeyCode::N);
    EXPECT_EQ(prefs().getInt("premium"), 5);
    // This key is not written in the test, so 0 shows that N did nothing either.
    EXPECT_EQ(prefs().getInt("nivelActual"), 0);
    EXPECT_TRUE(game.log().takeNew().empty());
}
