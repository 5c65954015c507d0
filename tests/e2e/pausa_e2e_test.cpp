// Escape, the gamepad's B and Start act once per press on the real driving scene: the open window's
// back first, the driver's pause only when no window is open. Keys come in as the simulator's lines.
#include <gtest/gtest.h>

#include <string>

#include "e2e/sim_process.h"

using nlohmann::json;

namespace {

const std::string kUI = "Interfaz/";

void tecla(SimProcess& sim, const std::string& key) {
    sim.send({{"key", key}, {"state", "down"}});
    sim.send({{"frames", 1}});
    sim.send({{"key", key}, {"state", "up"}});
    sim.send({{"frames", 2}});
}

bool activo(SimProcess& sim, const std::string& path) { return sim.ask({{"active", kUI + path}}); }
bool pausado(SimProcess& sim) { return sim.ask({{"timeScale", true}}) == 0; }

}  // namespace

TEST(PausaE2E, EscapeClosesTheTopWindowOnceAndNeverTheOneBehindIt) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2},
                          {"sonido", 1}, {"control", 1}, {"marcha", 0}}}});
    sim.send({{"scene", "Escenario"}});
    sim.send({{"seconds", 1.3}});
    ASSERT_FALSE(activo(sim, "VentanaCarga")) << sim.errors();

    // No window open: Escape is the driver's pause, and a second press resumes it, for good.
    tecla(sim, "escape");
    EXPECT_TRUE(pausado(sim));
    EXPECT_TRUE(activo(sim, "MenuPausa"));
    tecla(sim, "escape");
    EXPECT_FALSE(pausado(sim));
    EXPECT_FALSE(activo(sim, "MenuPausa"));
    sim.send({{"seconds", 0.5}});
    EXPECT_FALSE(activo(sim, "MenuPausa")) << "the press that closed the pause opened it again";

    // The controls screen, reached from the pause by keys alone, closes back to the pause.
    tecla(sim, "escape");
    ASSERT_TRUE(activo(sim, "MenuPausa"));
    tecla(sim, "down");
    tecla(sim, "down");
    EXPECT_EQ(sim.ask({{"get", "Interfaz"}, {"component", "Navegacion"}, {"field", "Foco"}}),
              kUI + "MenuPausa/VerControles/Foco");
    tecla(sim, "return");
    ASSERT_TRUE(activo(sim, "VentanaControles"));
    tecla(sim, "escape");
    EXPECT_FALSE(activo(sim, "VentanaControles"));
    EXPECT_TRUE(activo(sim, "MenuPausa"));
    EXPECT_TRUE(pausado(sim));
    EXPECT_EQ(sim.ask({{"get", "Interfaz"}, {"component", "Navegacion"}, {"field", "Foco"}}),
              kUI + "MenuPausa/VerControles/Foco")
        << "the focus comes back to the button that opened the controls screen";

    // Then the pause itself, and the game runs on.
    tecla(sim, "escape");
    EXPECT_FALSE(activo(sim, "MenuPausa"));
    EXPECT_FALSE(pausado(sim));
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}
