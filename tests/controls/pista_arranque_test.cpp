#include "controls/entrada.h"
#include "controls/pista_arranque.h"
#include "level/game_fixture.h"

namespace {

const char* kPista = R"({"objects":[
  {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada","enabled":false},
    {"type":"PistaArranque","Pista":"UI/Pista","Tutorial":"UI/Tutorial","espera":2}]},
  {"name":"UI","children":[{"name":"Pista","shown":false},{"name":"Tutorial","shown":false}]}
]})";

class PistaArranqueTest : public GameFixture {
protected:
    void SetUp() override {
        load(kPista);
        step();
    }
    Entrada& entrada() { return comp<Entrada>("Escenario"); }
    bool pista() { return at("UI/Pista").shown(); }
};

TEST_F(PistaArranqueTest, ShowsAfterTheWaitOfLiveInputWithTheEngineOff) {
    // Loading: the driver input is still off, so the wait has not begun.
    seconds(5);
    EXPECT_FALSE(pista());
    entrada().setEnabled(true);
    // The tutorial window holds the count too.
    at("UI/Tutorial").setShown(true);
    seconds(5);
    EXPECT_FALSE(pista());
    at("UI/Tutorial").setShown(false);
    seconds(1.9);
    EXPECT_FALSE(pista());
    seconds(0.2);
    EXPECT_TRUE(pista());
}

TEST_F(PistaArranqueTest, GoesWhenTheKeyTurnsAndNeverComesBack) {
    entrada().setEnabled(true);
    seconds(2.5);
    ASSERT_TRUE(pista());
    entrada().estado = 1;  // starting
    step();
    EXPECT_FALSE(pista());
    // Switched off again later: the player knows the key now.
    entrada().estado = 0;
    entrada().encendido = false;
    seconds(5);
    EXPECT_FALSE(pista());
}

}  // namespace
