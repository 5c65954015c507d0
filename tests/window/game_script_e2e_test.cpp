// The real game driven by script through its window, as a player plays it: the menu, level 1
// chosen, ignition, gear, a closed-loop drive into the zone and the result, with a screenshot at
// each step checked by its pixels. The images stay in the build folder (window-e2e/) to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/conductor.h"
#include "window/game_run.h"

namespace {

const std::string kShots = RIGPARK_BUILD_DIR "/window-e2e";
const std::string kMando = "Interfaz/VentanaMando/";
// Small, so software GL on two cores keeps up, but large enough for every widget to show.
constexpr int kW = 384, kH = 216;

class Partida {
public:
    Partida()
        : sim_(RIGPARK_GAME, {"--memory-prefs", "--script", "-", "--size", std::to_string(kW) + "x" + std::to_string(kH)},
               {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"},
                {"LP_NUM_THREADS", "2"}, {"ASAN_OPTIONS", kGameAsanOptions}}) {
        std::filesystem::create_directories(kShots);
    }
    SimProcess& sim() { return sim_; }
    Png shot(const std::string& name) {
        const std::string path = kShots + "/" + name + ".png";
        std::error_code ec;
        std::filesystem::remove(path, ec);
        sim_.send({{"screenshot", path}});
        // The next answer comes after the image is written.
        sim_.ask({{"sceneName", true}});
        return readPng(path);
    }
    void click(const std::string& path) {
        sim_.send({{"press", path}});
        sim_.send({{"release", path}});
    }

private:
    SimProcess sim_;
};

// The share of pixels, over a region given as fractions of the image (rows top-down), where two
// images differ clearly in some channel.
double changed(const Png& a, const Png& b, double x0, double y0, double x1, double y1) {
    long hits = 0, all = 0;
    for (int y = int(y0 * a.height); y < int(y1 * a.height); ++y)
        for (int x = int(x0 * a.width); x < int(x1 * a.width); ++x, ++all) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            hits += std::abs(p[0] - q[0]) > 30 || std::abs(p[1] - q[1]) > 30 || std::abs(p[2] - q[2]) > 30;
        }
    return all ? double(hits) / double(all) : 0;
}

// Paths, not tags: a hidden object is not found by its tag again.
std::string truckPath(SimProcess& sim) { return sim.ask({{"find", "ControlVehiculo"}}); }
std::string zonePath(SimProcess& sim) {
    std::string corner = sim.ask({{"find", "PuntoParqueo"}});
    return corner.substr(0, corner.rfind('/'));
}

// Pixels of the main view (all but the minimap's corner) that change when the object is hidden:
// it is on screen, whatever colours it is drawn in. Nothing runs between the two images.
long pixelsOf(Partida& partida, const std::string& object, const Png& with) {
    SimProcess& sim = partida.sim();
    const std::string ajustes = sim.ask({{"find", "Ajustes"}});
    sim.send({{"call", ajustes}, {"component", "Ajustes"}, {"op", "_Desactivar"}, {"args", {object}}});
    Png without = partida.shot("without");
    sim.send({{"call", ajustes}, {"component", "Ajustes"}, {"op", "_Activar"}, {"args", {object}}});
    if (!without.ok() || without.width != with.width) return 0;
    double left = changed(with, without, 0, 0, 0.75, 1), below = changed(with, without, 0.75, 0.4, 1, 1);
    return long(left * 0.75 * with.width * with.height + below * 0.25 * 0.6 * with.width * with.height);
}

}  // namespace

TEST(GameScriptE2E, MenuLevelOneIgnitionGearDriveParkThroughTheWindow) {
    Partida partida;
    SimProcess& sim = partida.sim();
    // Past the first-run set-up, the welcome and the first drive's tutorial, arrows to steer, and
    // back from a drive, so the menu opens on the level window.
    sim.send({{"setInt", {{"primerPartida", 5}, {"primerInicioMenu", 5}, {"tutorial", 5}, {"nivelDisponible", 2},
                          {"control", 1}, {"volverEscenario", 1}}}});
    sim.send({{"scene", "Menu"}});
    sim.send({{"frames", 5}});

    // The menu: the level window with level 1 open.
    ASSERT_TRUE(sim.ask({{"active", "Interfaz/VentanaNivel"}})) << sim.errors();
    Png menu = partida.shot("1-menu");
    ASSERT_TRUE(menu.ok());
    EXPECT_GT(pixelsOf(partida, "Interfaz/VentanaNivel/Nivel 1", menu), 200) << "level 1's button is not drawn";

    // Choose level 1 with a click on its button: the driving scene loads.
    partida.click("Interfaz/VentanaNivel/Nivel 1");
    sim.send({{"frames", 3}});
    ASSERT_EQ(sim.ask({{"sceneName", true}}), "Escenario") << sim.errors();
    sim.send({{"seconds", 1.5}});
    ASSERT_FALSE(sim.ask({{"active", "Interfaz/VentanaCarga"}}));
    Png level = partida.shot("2-level");
    EXPECT_GT(changed(level, menu, 0, 0, 1, 1), 0.25) << "the level looks like the menu";
    EXPECT_GT(pixelsOf(partida, truckPath(sim), level), 40) << "no truck in view";
    // The zone's lines and arrow, some 50 m off: a few pixels at this size, but never none.
    EXPECT_GT(pixelsOf(partida, zonePath(sim), level), 5) << "no parking zone in view";

    // Ignition: the key's starter, then the running engine; one gear up is drive.
    partida.click(kMando + "Encendido");
    sim.send({{"seconds", 4.2}});
    ASSERT_TRUE(sim.ask({{"get", "Escenario"}, {"component", "Entrada"}, {"field", "encendido"}}));
    Png started = partida.shot("3-ignition");
    EXPECT_GT(changed(started, level, 0, 0, 1, 1), 0.0005) << "the running engine shows nowhere";
    partida.click(kMando + "PanelCajaMarcha/Arriba");
    sim.send({{"frames", 2}});
    Png gear = partida.shot("4-gear");
    // The gear read-out changed from P to the first gear.
    EXPECT_GT(changed(gear, started, 0.5, 0.5, 0.8, 1), 0.002) << "selecting a gear changed nothing on screen";

    // Drive into the zone by the cockpit's pedals and arrows.
    Conductor driver(sim, Conductor::cabina());
    const PoseE2E start = driver.pose("#Player");
    sim.send({{"press", kMando + "Acelerador"}});
    sim.send({{"seconds", 2}});
    sim.send({{"release", kMando + "Acelerador"}});
    Png driving = partida.shot("5-driving");
    const PoseE2E moved = driver.pose("#Player");
    EXPECT_GT(std::hypot(moved.x - start.x, moved.z - start.z), 1.0) << "the pedal did not move the truck";
    EXPECT_GT(changed(driving, gear, 0, 0, 0.75, 1), 0.002) << "nothing moved on screen";
    ASSERT_TRUE(driver.park(120)) << "the truck did not come to rest in the zone";
    Png parked = partida.shot("6-parked");
    EXPECT_GT(pixelsOf(partida, truckPath(sim), parked), 20) << "no truck in view in the zone";
    EXPECT_GT(pixelsOf(partida, zonePath(sim), parked), 5) << "no parking zone in view";

    // The hold, then the result window over the middle of the screen.
    sim.send({{"seconds", 3.5}});
    ASSERT_TRUE(sim.ask({{"active", "Interfaz/VentanaFinal/Completado"}}));
    Png result = partida.shot("7-result");
    EXPECT_GT(changed(result, parked, 0.35, 0.35, 0.65, 0.65), 0.5) << "no result window over the middle";
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}
