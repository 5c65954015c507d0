#include <cmath>

#include "common/interp.h"
#include "parking/parking_fixture.h"

// 2945 steps are 58.9 s and display as 59. Five more reach 59.0 s, where the minute is complete
// and the seconds return to 0.
TEST_F(ParkingFixture, StopwatchMinuteHas59Seconds) {
    control->contando = true;
    control->tiempoLimite = 10;
    step(2945);  // 58.9 s
    EXPECT_EQ(text("UI/Crono"), "00:59");
    step(5);  // 59.0 s
    EXPECT_EQ(text("UI/Crono"), "01:00");
}

// The limit is minutes of 59 s as written, fractions included; the clock's colour runs from green
// at the start to fully red at the limit, half way at half the time.
TEST_F(ParkingFixture, LimitEndsTheLevelAtItsMinutesOf59SecondsAndTheClockIsRedThere) {
    struct Caso {
        float limite;
        const char* texto;  // the stopwatch at the time-out
    } casos[] = {{3, "03:00"}, {1.5f, "01:30"}, {2.5f, "02:30"}, {1, "01:00"}};
    for (const Caso& c : casos) {
        SetUp();
        control->tiempoLimite = c.limite;
        control->contando = true;
        const int pasos = int(std::lround(c.limite * 59 * 50));  // 50 steps a second
        step(pasos / 2);
        Color mitad = comp<Text>("UI/Crono").color;
        EXPECT_NEAR(mitad.r, 0.5, 0.01) << c.limite;
        EXPECT_NEAR(mitad.g, 0.5, 0.01) << c.limite;
        step(pasos - pasos / 2 - 1);
        EXPECT_TRUE(control->enabled()) << c.limite << " min: still running one step before the limit";
        EXPECT_LT(comp<Text>("UI/Crono").color.r, 1.0f) << c.limite;
        step();
        EXPECT_FALSE(control->enabled()) << c.limite << " min: over at " << c.limite * 59 << " s";
        EXPECT_EQ(text("UI/Crono"), c.texto);
        EXPECT_TRUE(shown("UI/Final") && shown("UI/Final/Fallido"));
        EXPECT_FALSE(shown("UI/Final/Completado"));
        EXPECT_TRUE(comp<RigidBody>("Camion").isKinematic);
        for (Color k : {comp<Text>("UI/Crono").color, comp<Image>("UI/Icono").color}) {
            EXPECT_FLOAT_EQ(k.r, 1) << c.limite;
            EXPECT_FLOAT_EQ(k.g, 0) << c.limite;
        }
        step(100);
        EXPECT_EQ(text("UI/Crono"), c.texto) << "frozen once over";
    }
}

TEST_F(ParkingFixture, FailureBoardShowsTheTimeReachedAndTheBestToBeat) {
    // The level number is part of the record keys, so level 2 reads "minuto2" and "segundo2".
    prefs().setInt("nivelActual", 2);
    prefs().setReal("minuto2", 2.6f);
    prefs().setReal("segundo2", 41.2f);
    control->tiempoLimite = 1;
    control->contando = true;
    // A limit of 1 is reached at 59 s, so this goes half a second past it.
    seconds(59.5);
    ASSERT_TRUE(shown("UI/Final/Fallido"));
    EXPECT_EQ(text("UI/Final/Actual"), " 01:00");
    // Both parts are rounded to whole numbers: 2.6 minutes show as 03 and 41.2 seconds as 41.
    EXPECT_EQ(text("UI/Final/Mejor"), " 03:41");
    // A failure records nothing.
    EXPECT_FLOAT_EQ(prefs().getReal("minuto2"), 2.6f);
    EXPECT_FLOAT_EQ(prefs().getReal("segundo2"), 41.2f);
}

class StopwatchStartTest : public ParkingFixture {
protected:
    Entrada& entrada() { return comp<Entrada>("Escenario"); }
    // Turns the key and waits out the 4 s start (or the 3 s stop).
    void key(double wait) {
        entrada()._Encendido();
        seconds(wait);
    }
};

TEST_F(StopwatchStartTest, WaitsForTheFirstCompletedEngineStart) {
    step(100);
    EXPECT_FALSE(control->contando);
    entrada()._Encendido();
    // Just short of the 4 s an engine start takes, so the stopwatch must still be waiting.
    seconds(3.9);
    EXPECT_FALSE(control->contando);
    EXPECT_EQ(text("UI/Crono"), "--:--");
    seconds(2.3);  // the start completes at 4 s; the stopwatch then runs for about 2.2 s
    EXPECT_TRUE(control->contando);
    EXPECT_NEAR(control->segundo, 2.2, 0.1);
    EXPECT_EQ(text("UI/Crono"), "00:02");
}

TEST_F(StopwatchStartTest, LaterStartsNeitherResetNorRestartIt) {
    key(4.02);
    seconds(10);
    key(3.0);  // engine off: the stopwatch keeps running
    key(4.0);  // and on again
    EXPECT_TRUE(control->contando);
    // Counting begins when the first start completes at about 4 s; the waits of 10, 3 and 4 s
    // after it add up to 17.
    EXPECT_NEAR(control->segundo, 17, 0.1);

    setAll(true);
    seconds(3.1);  // parked: the stopwatch stops at the run's time
    ASSERT_FALSE(control->aparcar);
    ASSERT_FALSE(control->contando);
    const float m = control->minuto, s = control->segundo;
    // Stops and restarts the engine after the finish. Exact equality below is intended, as the
    // recorded time must not change at all.
    key(3.0);
    key(4.1);
    seconds(2);
    EXPECT_FALSE(control->contando);
    EXPECT_EQ(control->minuto, m);
    EXPECT_EQ(control->segundo, s);
}

TEST_F(StopwatchStartTest, StartWithoutStopwatchModeLeavesTheNextStartToDoIt) {
    control->modoCronometro = false;
    key(4.1);
    EXPECT_FALSE(control->contando);
    // The flag remains set because this start didn't use it up. The next completed start with the
    // mode on starts the stopwatch and clears it.
    EXPECT_TRUE(entrada().activarCronometro);
    control->modoCronometro = true;
    key(3.0);
    key(4.1);
    EXPECT_TRUE(control->contando);
    EXPECT_FALSE(entrada().activarCronometro);
}

TEST_F(ParkingFixture, TimeOutWinsOverAHoldEndingInTheSameStep) {
    control->tiempoLimite = 1;
    control->contando = true;
    // One step of 0.02 s gives 59.01, past the 59 s of a one-minute limit, while the 0.01 s left
    // of the hold runs out too. The time-out must come first, so nothing is paid or unlocked.
    control->segundo = 58.99f;  // the next step reaches the limit
    setAll(true);
    control->tiempoRestante = 0.01f;  // and the same step ends the hold
    step();
    EXPECT_FALSE(control->enabled());
    EXPECT_TRUE(shown("UI/Final/Fallido"));
    EXPECT_FALSE(shown("UI/Final/Completado"));
    EXPECT_TRUE(control->aparcar);
    EXPECT_EQ(prefs().getInt("premium"), 0);
    EXPECT_EQ(prefs().getInt("0nivelDesbloqueado"), 0);
}

TEST_F(ParkingFixture, WithoutStopwatchModeTheTextIsHidden) {
    load(kParkingScene, "Escenario");
    // Set between the load and the first frame, because the component starts in that frame and has
    // to find the mode already off.
    comp<ControlParqueo>("Escenario").modoCronometro = false;
    step();
    EXPECT_FALSE(shown("UI/Crono"));
}

class BonusTest : public ParkingFixture {};

TEST_F(BonusTest, FirstCompletionPaysEntryZeroThenEntryOne) {
    // The first completion adds 100 to the 50 already held. The unlocked mark stored for level 4
    // makes the second one add 20, ending at 170.
    prefs().setInt("nivelActual", 4);
    prefs().setInt("premium", 50);
    setAll(true);
    seconds(3.1);
    EXPECT_EQ(prefs().getInt("premium"), 150);
    EXPECT_EQ(prefs().getInt("4nivelDesbloqueado"), 1);
    EXPECT_EQ(text("UI/Final/Bonus"), " 100");
    load(kParkingScene, "Escenario");
    step();
    // The reload replaces the scene, so the fixture's pointer must be set to the new component
    // before it is used again.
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
    // nivelDisponible is a count and nivelActual starts at 0, so the newest open level is the one
    // where nivelActual + 1 equals the count. Level 0 with a count of 1 opens the second level;
    // with a count of 2 nothing changes. Finishing level 35 raises the count to 37, one more than
    // there are levels.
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
        // First-run bests are fractional minutes: the verdict follows the texts, not the floats.
        {2.6579f, 25, 3, 10, 3, 10, 3, " 03:10", " 03:10"},
        {2.3f, 10, 2, 50, 2.3f, 10, 4, " 02:50", " 02:10"},
        {2.4f, 29.6f, 2, 30.3f, 2.4f, 29.6f, -1, " 02:30", " 02:30"},
        // No best (absent keys read 00:00), or a damaged one, is beaten by any run.
        {std::nanf(""), 12, 4, 0, 4, 0, 3, " 04:00", " 04:00"},
        {0, 0, 1, 20, 1, 20, 3, " 01:20", " 01:20"},
        {-1, 30, 1, 20, 1, 20, 3, " 01:20", " 01:20"},
        {2, -5, 1, 20, 1, 20, 3, " 01:20", " 01:20"},
        {3e38f, 10, 3, 50, 3, 50, 3, " 03:50", " 03:50"},
        {1, 3e38f, 3, 50, 3, 50, 3, " 03:50", " 03:50"},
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
    prefs().setReal("minuto6", 2);
    prefs().setReal("segundo6", 30);
    control->minuto = 1e38f;
    control->segundo = 1e38f;
    control->_Tiempo();
    EXPECT_EQ(text("UI/Final/Actual"), " 99:59");
    EXPECT_EQ(text("UI/Final/Mejor"), " 02:30");
    // An absurd stored best is no best: it shows as none.
    prefs().setReal("minuto6", 3e38f);
    control->_FinalFallido();
    EXPECT_EQ(text("UI/Final/Mejor"), " 00:00");
}

TEST_F(BonusTest, TheBalanceStopsAtItsTopInsteadOfWrapping) {
    prefs().setInt("nivelActual", 4);
    prefs().setInt("premium", 2147483600);
    setAll(true);
    seconds(3.1);
    EXPECT_EQ(prefs().getInt("premium"), 2147483647);
}
