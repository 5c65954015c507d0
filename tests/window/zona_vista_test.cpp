// The parking zone as the player sees it in the real game, driven by script through its window:
// at level start the zone's marker and arrow show in the main view, the marker's colour on screen
// turns when the rig parks, and the minimap's own markers never show outside the minimap.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/sim_process.h"
#include "window/game_run.h"

namespace {

const std::string kShots = RIGPARK_BUILD_DIR "/window-zone";
constexpr int kW = 480, kH = 270;

class ZonaVista : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder per test: ctest runs the tests of this suite at the same time, and a shared
        // "without" image would be overwritten by the other test between its writing and reading.
        shots = kShots + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(shots);
        // Level 1 past the first-run set-up and the tutorial, on its opening view.
        sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 0}, {"nivelDisponible", 1}}}});
        sim.send({{"scene", "Escenario"}});
        sim.send({{"seconds", 2.5}});
        ajustes = sim.ask({{"find", "Ajustes"}});
        std::string corner = sim.ask({{"find", "PuntoParqueo"}});
        zona = corner.substr(0, corner.rfind('/'));
    }
    Png shot(const std::string& name) {
        const std::string path = shots + "/" + name + ".png";
        std::error_code ec;
        std::filesystem::remove(path, ec);
        sim.send({{"screenshot", path}});
        sim.ask({{"sceneName", true}});  // answered once the image is written
        return readPng(path);
    }
    // The pixels of an image that change when the object is hidden, nothing else running between.
    std::vector<std::pair<int, int>> footprint(const std::string& object, const Png& with) {
        sim.send({{"call", ajustes}, {"component", "Ajustes"}, {"op", "_Desactivar"}, {"args", {object}}});
        Png without = shot("without");
        sim.send({{"call", ajustes}, {"component", "Ajustes"}, {"op", "_Activar"}, {"args", {object}}});
        std::vector<std::pair<int, int>> px;
        if (!without.ok() || without.width != with.width) return px;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) {
                const unsigned char *p = with.at(x, y), *q = without.at(x, y);
                if (std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24)
                    px.push_back({x, y});
            }
        return px;
    }
    // Of those, the ones in the main view: outside the minimap's corner (top right, rows top-down).
    static long inMainView(const std::vector<std::pair<int, int>>& px) {
        long n = 0;
        for (auto [x, y] : px) n += !(x >= int(0.78 * kW) && y <= int(0.36 * kH));
        return n;
    }
    static std::array<double, 3> mean(const Png& png, const std::vector<std::pair<int, int>>& px) {
        std::array<double, 3> m{0, 0, 0};
        for (auto [x, y] : px)
            for (int c = 0; c < 3; ++c) m[std::size_t(c)] += png.at(x, y)[c] / double(px.size());
        return m;
    }

    SimProcess sim{RIGPARK_GAME, {"--memory-prefs", "--script", "-", "--size", std::to_string(kW) + "x" + std::to_string(kH)},
                   {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"},
                    {"LP_NUM_THREADS", "2"}}};
    std::string ajustes, zona, shots;
};

TEST_F(ZonaVista, MarkerAndArrowShowAtLevelStartAndTheMarkerTurnsWhenParked) {
    Png start = shot("start");
    ASSERT_TRUE(start.ok()) << sim.errors();
    auto marker = footprint(zona + "/Marca", start);
    auto arrow = footprint(zona + "/Flecha", start);
    EXPECT_GT(inMainView(marker), 60) << "the zone's marker is not in the main view";
    // A small picture, and the overview keeps the whole rig too inside the HUD's free area: the
    // arrow is a dozen pixels or so.
    EXPECT_GT(inMainView(arrow), 10) << "the zone's arrow is not in the main view";

    // Parked: the six flags the zone's triggers write, as a rig standing in the zone sets them.
    for (const char* f : {"tr1", "tr2", "tr3", "tr4", "frontal", "trasera"})
        sim.send({{"set", "Escenario"}, {"component", "ControlParqueo"}, {"field", f}, {"value", true}});
    sim.send({{"frames", 2}});
    Png parked = shot("parked");
    ASSERT_TRUE(parked.ok());
    auto before = mean(start, marker), after = mean(parked, marker);
    // From the approaching yellow to the parked green: red falls, green leads.
    EXPECT_LT(after[0], before[0] - 40) << before[0] << " -> " << after[0];
    EXPECT_GT(after[1], after[0] + 20);
    // And the tick over the bay says the same without colour (its strokes: the tick itself is
    // shown again by the zone every frame).
    EXPECT_GT(inMainView(footprint(zona + "/Visto/Largo", parked)), 10);
}

TEST_F(ZonaVista, MinimapMarkersStayOutOfTheMainView) {
    // Through the chase camera too, the view that flies over the zone marker's guide.
    Png overview = shot("overview");
    ASSERT_TRUE(overview.ok()) << sim.errors();
    for (const char* guide : {"Guias/Zona", "Guias/ZonaBorde", "Guias/Camion"}) {
        SCOPED_TRACE(guide);
        EXPECT_EQ(inMainView(footprint(guide, overview)), 0);
    }
    // The truck's marker is drawn, where it belongs, and so is the arrow on the map's edge that
    // points at the zone some 50 m off.
    EXPECT_GT(long(footprint("Guias/Camion", overview).size()), 10) << "not in the minimap either";
    EXPECT_GT(long(footprint("Guias/ZonaBorde", overview).size()), 5) << "no edge arrow in the minimap";
    sim.send({{"press", "Interfaz/VentanaMando/Camara"}});
    sim.send({{"release", "Interfaz/VentanaMando/Camara"}});
    sim.send({{"seconds", 1}});
    Png chase = shot("chase");
    ASSERT_TRUE(chase.ok());
    EXPECT_EQ(inMainView(footprint("Guias/Zona", chase)), 0);
}

}  // namespace
