// A run recorded by the simulator replays in the real game, window and all, to the same finish bit
// for bit: one build, one physics, whichever binary drives it. And a level with no stored run is
// refused at the command line.
#include <gtest/gtest.h>

#include "e2e/conductor.h"
#include "e2e/sim_process.h"
#include "support/temp_assets.h"
#include "window/game_run.h"

TEST(ReplayGame, TheSimulatorsRunReplaysInTheGameToTheSameFinish) {
    TempAssets scratch;
    const std::string save = scratch.dir() + "/save.sqlite";
    {
        SimProcess sim({"--prefs", save});
        sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2},
                              {"control", 1}, {"marcha", 0}}}});
        sim.send({{"scene", "Escenario"}});
        sim.send({{"seconds", 1.3}});
        for (const char* k : {"e", "r"}) {
            sim.send({{"key", k}, {"state", "down"}});
            sim.send({{"frames", 1}});
            sim.send({{"key", k}, {"state", "up"}});
            sim.send({{"seconds", 4.2}});
        }
        Conductor d(sim, Conductor::teclado());
        ASSERT_TRUE(d.park(120));
        for (int i = 0; i < 60 && !sim.ask({{"get", "Escenario"}, {"component", "Repeticion"}, {"field", "guardada"}}).get<bool>(); ++i)
            sim.send({{"seconds", 0.1}});
        ASSERT_EQ(sim.finish(), 0) << sim.errors();
    }
    GameRunOptions o;
    o.input = R"({"frames":1})" "\n"
              R"({"sceneName":true})" "\n";
    // Long enough for any run the closed-loop driver makes on level 1, drawn small.
    for (int i = 0; i < 40; ++i) o.input += R"({"seconds":2})" "\n";
    o.input += R"({"get":"Escenario","component":"Repeticion","field":"terminada"})" "\n"
               R"({"get":"Escenario","component":"Repeticion","field":"coincide"})" "\n";
    GameRun r = runGame({"--prefs", save, "--replay", "1", "--size", "320x180", "--script", "-"}, o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"({"line":2,"value":"Escenario"})"), std::string::npos) << "the replay loads its level\n" << r.out;
    EXPECT_NE(r.out.find(R"({"line":43,"value":true})"), std::string::npos) << "the replay ran to its end\n" << r.out;
    EXPECT_NE(r.out.find(R"({"line":44,"value":true})"), std::string::npos) << "and finished where the run did\n" << r.err;
}

TEST(ReplayGame, ALevelWithoutAStoredRunIsRefused) {
    GameRun r = runGame({"--memory-prefs", "--replay", "5", "--frames", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("level 5 has no stored run"), std::string::npos) << r.err;
}
