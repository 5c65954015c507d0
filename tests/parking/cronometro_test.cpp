#include "common/interp.h"
#include "parking/parking_fixture.h"

TEST_F(ParkingFixture, StopwatchMinuteHas59Seconds) {
    control->contando = true;
    control->tiempoLimite = 10;
    step(2945);  // 58.9 s
    EXPECT_EQ(text("UI/Crono"), "00:59");
    step(5);  // 59.0 s
    EXPECT_EQ(text("UI/Crono"), "01:00");
}

TEST_F(ParkingFixture, LimitOfThreeFailsAfter177Seconds) {
    control->contando = true;
    step(177 * 50 - 1);
    EXPECT_TRUE(control->enabled());
    step();
    EXPECT_FALSE(control->enabled());
    EXPECT_EQ(text("UI/Crono"), "03:00");
    EXPECT_TRUE(shown("UI/Final") && shown("UI/Final/Fallido"));
    EXPECT_FALSE(shown("UI/Final/Completado"));
    EXPECT_TRUE(comp<RigidBody>("Camion").isKinematic);
    // The blend stops just short of red: 177 of the 180 seconds the limit names.
    Color c = comp<Text>("UI/Crono").color;
    EXPECT_NEAR(c.r, 177.0 / 180.0, 2e-3);
    EXPECT_NEAR(c.g, 3.0 / 180.0, 2e-3);
    step(100);
    EXPECT_EQ(text("UI/Crono"), "03:00");
}

TEST_F(ParkingFixture, StopwatchWaitsForTheEngineStart) {
    step(100);
    EXPECT_EQ(text("UI/Crono"), "--:--");
    EXPECT_EQ(control->segundo, 0);
}

TEST_F(ParkingFixture, WithoutStopwatchModeTheTextIsHidden) {
    load(kParkingScene, "Escenario");
    comp<ControlParqueo>("Escenario").modoCronometro = false;
    step();
    EXPECT_FALSE(shown("UI/Crono"));
}

class BonusTest : public ParkingFixture {};

TEST_F(BonusTest, FirstCompletionPaysEntryZeroThenEntryOne) {
    prefs().setInt("nivelActual", 4);
    prefs().setInt("premium", 50);
    setAll(true);
    seconds(3.1);
    EXPECT_EQ(prefs().getInt("premium"), 150);
    EXPECT_EQ(prefs().getInt("4nivelDesbloqueado"), 1);
    EXPECT_EQ(text("UI/Final/Bonus"), " 100");
    load(kParkingScene, "Escenario");
    step();
    control = &comp<ControlParqueo>("Escenario");
    setAll(true);
    seconds(3.1);
    EXPECT_EQ(prefs().getInt("premium"), 170);
    EXPECT_EQ(text("UI/Final/Bonus"), " 20");
}

TEST_F(BonusTest, OnlyTheNewestOpenLevelOpensTheNext) {
    struct Case {
        int nivel, disponible, after;
    } cases[] = {{0, 1, 2}, {0, 2, 2}, {3, 9, 9}, {35, 36, 37}, {35, 37, 37}};
    for (auto& c : cases) {
        prefs().setInt("nivelActual", c.nivel);
        prefs().setInt("nivelDisponible", c.disponible);
        load(kParkingScene, "Escenario");
        step();
        control = &comp<ControlParqueo>("Escenario");
        setAll(true);
        seconds(3.1);
        EXPECT_EQ(prefs().getInt("nivelDisponible"), c.after) << c.nivel << " " << c.disponible;
    }
}

TEST_F(BonusTest, BestTimeTable) {
    struct Case {
        float bm, bs, m, s;
        float storedM, storedS;
        int colour;  // -1: untouched
        const char* actual;
        const char* mejor;
    } cases[] = {
        {2, 30, 2, 10.2f, 2, 10.2f, 3, " 02:10", " 02:10"},
        {2, 30, 3, 5, 2, 30, 4, " 03:05", " 02:30"},
        {3, 20, 2, 45, 2, 45, 3, " 02:45", " 02:45"},
        {2, 30, 2, 30, 2, 30, -1, " 02:30", " 02:30"},
        {1, 29.6f, 2, 0, 1, 29.6f, 4, " 02:00", " 01:30"},
    };
    for (auto& c : cases) {
        prefs().setInt("nivelActual", 6);
        prefs().setReal("minuto6", c.bm);
        prefs().setReal("segundo6", c.bs);
        Text& actual = comp<Text>("UI/Final/Actual");
        Text& mejor = comp<Text>("UI/Final/Mejor");
        actual.color = mejor.color = Color{0.5f, 0.5f, 0.5f, 1};
        control->minuto = c.m;
        control->segundo = c.s;
        control->_Tiempo();
        EXPECT_FLOAT_EQ(prefs().getReal("minuto6"), c.storedM) << c.m << ":" << c.s;
        EXPECT_FLOAT_EQ(prefs().getReal("segundo6"), c.storedS) << c.m << ":" << c.s;
        Color want = c.colour < 0 ? Color{0.5f, 0.5f, 0.5f, 1} : entry(c.colour);
        EXPECT_EQ(actual.color, want);
        EXPECT_EQ(mejor.color, want);
        EXPECT_EQ(actual.text, c.actual);
        EXPECT_EQ(mejor.text, c.mejor);
    }
}

TEST_F(BonusTest, HugeTimesReadAsAClock) {
    // A corrupt save (or a script) can hold any float; the result board still shows a clock.
    prefs().setInt("nivelActual", 6);
    prefs().setReal("minuto6", 1e38f);
    prefs().setReal("segundo6", 1e38f);
    control->minuto = 1e38f;
    control->segundo = 1e38f;
    control->_Tiempo();
    EXPECT_EQ(text("UI/Final/Actual"), " 999:60");
    EXPECT_EQ(text("UI/Final/Mejor"), " 999:60");
}
