// A run recorded by the simulator replays in the real game, window and all, to the same finish bit
// for bit, a pause on the way included: one build, one physics, whichever binary drives it. And a level with no stored run is
// refused at the command line.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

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
        arrancarConTeclas(sim);
        Conductor d(sim, Conductor::teclado());
        ASSERT_TRUE(d.park(120));
        for (int i = 0; i < 60 && !sim.ask({{"get", "Escenario"}, {"component", "Repeticion"}, {"field", "guardada"}}).get<bool>(); ++i)
            sim.send({{"seconds", 0.1}});
        ASSERT_EQ(sim.finish(), 0) << sim.errors();
    }
    // In the game, the replay is paused on the way by the Escape key and resumed from the pause menu.
    std::vector<nlohmann::json> lines = {
        {{"frames", 1}}, {{"sceneName", true}}, {{"seconds", 6}},
        {{"key", "escape"}, {"state", "down"}}, {{"frames", 1}}, {{"key", "escape"}, {"state", "up"}}, {{"frames", 1}},
        {{"active", "Interfaz/MenuPausa"}},
        {{"get", "Escenario"}, {"component", "Repeticion"}, {"field", "cuadro"}},
        {{"seconds", 2}},
        {{"get", "Escenario"}, {"component", "Repeticion"}, {"field", "cuadro"}},
        {{"press", "Interfaz/MenuPausa/Continuar"}}, {{"release", "Interfaz/MenuPausa/Continuar"}},
    };
    const int pausa = 8, antes = 9, despues = 11;
    // Long enough for any run the closed-loop driver makes on level 1, drawn small.
    for (int i = 0; i < 40; ++i) lines.push_back({{"seconds", 2}});
    lines.push_back({{"get", "Escenario"}, {"component", "Repeticion"}, {"field", "terminada"}});
    lines.push_back({{"get", "Escenario"}, {"component", "Repeticion"}, {"field", "coincide"}});
    const int terminada = int(lines.size()) - 1, coincide = int(lines.size());
    GameRunOptions o;
    for (const nlohmann::json& l : lines) o.input += l.dump() + "\n";
    GameRun r = runGame({"--prefs", save, "--replay", "1", "--size", "320x180", "--script", "-"}, o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<int, nlohmann::json> answers;
    std::istringstream out(r.out);
    for (std::string l; std::getline(out, l);) {
        const nlohmann::json a = nlohmann::json::parse(l, nullptr, false);
        if (a.is_object() && a.contains("line")) answers[a["line"].get<int>()] = a["value"];
    }
    EXPECT_EQ(answers[2], "Escenario") << "the replay loads its level\n" << r.out;
    EXPECT_EQ(answers[pausa], true) << "Escape pauses the replay\n" << r.out;
    ASSERT_TRUE(answers[antes].is_number()) << r.out;
    EXPECT_GT(answers[antes].get<int>(), 0);
    EXPECT_EQ(answers[despues], answers[antes]) << "a paused replay stands still\n" << r.out;
    EXPECT_EQ(answers[terminada], true) << "the replay ran to its end\n" << r.out;
    EXPECT_EQ(answers[coincide], true) << "and finished where the run did\n" << r.err;
}

TEST(ReplayGame, ALevelWithoutAStoredRunIsRefused) {
    GameRun r = runGame({"--memory-prefs", "--replay", "5", "--frames", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("level 5 has no stored run"), std::string::npos) << r.err;
}
