// The places as the player first sees them, in the real game through its window, one process for
// all levels: at each map's first level start, at 1280x720, the paved ground shows its texture (the
// median brightness variance of small patches of ground pixels), and at every level's start the
// zone's painted bay lines and its arrow show in the opening view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "e2e/sim_process.h"
#include "support/sanitizer.h"
#include "window/game_run.h"

namespace {

const std::string kShots = RIGPARK_BUILD_DIR "/window-places";
const char* const kMapas[] = {"Puerto", "Logistica", "Industrial"};

class EntornoVista : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(kShots); }

    void nivel(int n) {
        sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", n}, {"nivelDisponible", 36}}}});
        sim.send({{"scene", "Escenario"}});
        sim.send({{"seconds", 2.5}});
    }
    Png shot(const std::string& name) {
        const std::string path = kShots + "/" + prefijo + name + ".png";  // per process: they run side by side
        std::error_code ec;
        std::filesystem::remove(path, ec);
        sim.send({{"screenshot", path}});
        sim.ask({{"sceneName", true}});  // answered once the image is written
        return readPng(path);
    }
    void mostrar(const std::vector<std::string>& objetos, bool si) {
        if (ajustes.empty()) ajustes = sim.ask({{"find", "Ajustes"}});
        for (const std::string& o : objetos)
            sim.send({{"call", ajustes}, {"component", "Ajustes"}, {"op", si ? "_Activar" : "_Desactivar"}, {"args", {o}}});
    }
    // Pixels that change when the objects are hidden: where they are drawn.
    std::vector<bool> huella(const Png& con, const std::vector<std::string>& objetos, const std::string& name) {
        mostrar(objetos, false);
        Png sin = shot(name);
        mostrar(objetos, true);
        std::vector<bool> px(std::size_t(con.width) * std::size_t(con.height), false);
        if (!sin.ok() || sin.width != con.width) return px;
        for (int y = 0; y < con.height; ++y)
            for (int x = 0; x < con.width; ++x) {
                const unsigned char *p = con.at(x, y), *q = sin.at(x, y);
                px[std::size_t(y * con.width + x)] =
                    std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24;
            }
        return px;
    }
    static long cuenta(const std::vector<bool>& px) { return std::count(px.begin(), px.end(), true); }
    // The median over 16x16 patches lying wholly on the ground of the brightness variance inside each.
    static double varianzaMediana(const Png& png, const std::vector<bool>& suelo) {
        std::vector<double> v;
        for (int y0 = 0; y0 + 16 <= png.height; y0 += 16)
            for (int x0 = 0; x0 + 16 <= png.width; x0 += 16) {
                double s = 0, s2 = 0;
                bool todo = true;
                for (int y = y0; y < y0 + 16 && todo; ++y)
                    for (int x = x0; x < x0 + 16; ++x) {
                        if (!suelo[std::size_t(y * png.width + x)]) {
                            todo = false;
                            break;
                        }
                        const unsigned char* p = png.at(x, y);
                        const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                        s += l, s2 += l * l;
                    }
                if (todo) v.push_back(s2 / 256 - (s / 256) * (s / 256));
            }
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

    SimProcess sim{RIGPARK_GAME, {"--memory-prefs", "--script", "-", "--size", "480x270"},
                   {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"},
                    {"LP_NUM_THREADS", "2"}}};
    std::string ajustes;
    std::string prefijo;
};

// Every level's opening view, one pair of pictures each: with the bay's paint and without it. The
// arrow is dark on the light marker and the lines are light paint, so a pixel the paint darkens is
// the arrow's and one it brightens is a line's.
// One game process per map, so the three run side by side.
class EntornoVistaMapa : public EntornoVista, public ::testing::WithParamInterface<int> {};

TEST_P(EntornoVistaMapa, GroundReadsAtTheMapsStartAndThePaintedBayAndArrowShowAtEveryLevelsStart) {
    constexpr int kW = 1280, kH = 720;
    prefijo = std::string(kMapas[GetParam()]) + "-";
    sim.send({{"size", {kW, kH}}});
    for (int n = 12 * GetParam(); n < 12 * GetParam() + 12; ++n) {
        // The pictures are the levels' content, which the plain build checks whole; under the
        // sanitizers each map's first and last level stand for the rest (the same code draws them).
        if (RIGPARK_UNDER_ASAN && n % 12 != 0 && n % 12 != 11) continue;
        SCOPED_TRACE("level " + std::to_string(n + 1));
        nivel(n);
        const std::string corner = sim.ask({{"find", "PuntoParqueo"}});
        const std::string zona = corner.substr(0, corner.rfind('/'));
        // The see-through beacon over the bay is a guide of its own: the paint is measured without it.
        mostrar({zona + "/Baliza"}, false);
        Png con = shot("bahia");
        ASSERT_TRUE(con.ok()) << sim.errors();
        if (n % 12 == 0) {
            const char* mapa = kMapas[n / 12];
            const auto suelo = huella(con, {std::string("Niveles/Mapas/") + mapa + "/Pavimento"}, "sinSuelo");
            ASSERT_GT(cuenta(suelo), 100000) << "the ground is not in view";
            const double varianza = varianzaMediana(con, suelo);
            std::printf("[ ground ] %-10s median patch variance %.1f\n", mapa, varianza);
            EXPECT_GE(varianza, 10.0) << "the ground reads as a flat colour";
        }
        std::vector<std::string> pintura{zona + "/Flecha", zona + "/FlechaCola"};
        for (const char* l : {"LineaIzquierda", "LineaDerecha", "LineaFondo", "LineaFrente"})
            pintura.push_back(zona + "/" + l);
        mostrar(pintura, false);
        Png sin = shot("sinBahia");
        ASSERT_TRUE(sin.ok() && sin.width == con.width && sin.height == con.height);
        long flecha = 0, lineas = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (x >= int(0.78 * kW) && y <= int(0.36 * kH)) continue;  // the minimap's corner
                const unsigned char *p = con.at(x, y), *q = sin.at(x, y);
                if (std::abs(p[0] - q[0]) <= 24 && std::abs(p[1] - q[1]) <= 24 && std::abs(p[2] - q[2]) <= 24) continue;
                const double d = 0.299 * (p[0] - q[0]) + 0.587 * (p[1] - q[1]) + 0.114 * (p[2] - q[2]);
                (d < -24 ? flecha : lineas) += 1;
            }
        std::printf("[ bay ] level %2d  arrow %5ld px  lines %5ld px\n", n + 1, flecha, lineas);
        // The overview keeps the whole rig too inside the part of the screen the controls leave
        // free, so on a far start the arrow is some tens of pixels.
        EXPECT_GT(flecha, 30) << "the bay's arrow is not in view";
        EXPECT_GT(lineas, 50) << "the bay's painted lines are not in view";
    }
}

INSTANTIATE_TEST_SUITE_P(Mapas, EntornoVistaMapa, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kMapas[i.param]); });

}  // namespace
