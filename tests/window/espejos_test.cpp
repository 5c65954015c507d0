// The wing mirrors in the real game, on the project's own route drive of a trailer level from the
// cab: the mirrors are live views that show the trailer's flanks, more in the mirror on the side
// the trailer swings out to, so their pixels follow the trailer as it swings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/autopiloto.h"
#include "window/game_run.h"

using nlohmann::json;

namespace {

constexpr int kW = 480, kH = 270;

struct Muestra {
    double angulo;       // the trailer's heading less the truck's, degrees
    double izq, der;     // share of each mirror's pixels that are the trailer's yellow box
};

// The semi-trailer's yellow box, lit or in shade: red and green well above blue.
double amarillo(const Png& png, const json& viewport) {
    const int x0 = int(viewport[0].get<double>() * kW) + 1, x1 = int((viewport[0].get<double>() + viewport[2].get<double>()) * kW) - 1;
    const int y1 = kH - int(viewport[1].get<double>() * kH) - 1, y0 = kH - int((viewport[1].get<double>() + viewport[3].get<double>()) * kH) + 1;
    long si = 0, todos = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, kW); ++x, ++todos) {
            const unsigned char* p = png.at(x, y);
            si += p[0] > 90 && p[1] > 70 && p[2] * 1.6 < p[1] && p[0] > p[2] + 50;
        }
    return todos ? double(si) / double(todos) : 0;
}

double rumbo(SimProcess& sim, const std::string& path) { return sim.ask({{"pose", path}})["angles"][1].get<double>(); }

TEST(Espejos, TheMirrorsShowTheTrailerSwingingOut) {
    const DatosAutopiloto d = DatosAutopiloto::cargar(std::string(RIGPARK_TEST_DATA) + "/autopiloto.json");
    const NivelAutopiloto& n = d.niveles.at(8);
    const std::string dir = RIGPARK_BUILD_DIR "/window-mirrors";
    std::filesystem::create_directories(dir);
    OpcionesAutopiloto o;
    o.camara = 3;
    o.cadaSegundos = 1;
    o.programa = RIGPARK_GAME;
    o.argumentos = {"--script", "-", "--size", std::to_string(kW) + "x" + std::to_string(kH), "--quality", "0"};
    o.entorno = {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"},
                 {"LP_NUM_THREADS", "2"}};
    std::vector<Muestra> m;
    int k = 0;
    o.observador = [&](SimProcess& sim, double) {
        if (!sim.ask({{"get", "#Player/Quinta"}, {"component", "Enganche"}, {"field", "enganchado"}}).get<bool>()) return;
        const json r = sim.ask({{"find", "Remolque"}});
        if (!r.is_string()) return;
        const std::string path = dir + "/m" + std::to_string(k++) + ".png";
        sim.send({{"screenshot", path}});
        sim.ask({{"sceneName", true}});  // answered once the image is written
        const Png png = readPng(path);
        if (!png.ok()) return;
        double a = rumbo(sim, r.get<std::string>()) - rumbo(sim, "#Player");
        a -= 360 * std::floor((a + 180) / 360);
        m.push_back({a,
                     amarillo(png, sim.ask({{"get", "#CamaraEspejoI"}, {"component", "Camera"}, {"field", "viewport"}})),
                     amarillo(png, sim.ask({{"get", "#CamaraEspejoD"}, {"component", "Camera"}, {"field", "viewport"}}))});
    };
    const ResultadoAutopiloto res = conducirNivel(n, 3, d.camiones.at(3), o);
    ASSERT_TRUE(res.aparcado) << res.motivo;
    ASSERT_GE(m.size(), 5u);
    // Turning one way the trailer's flank on the inside of the turn faces that side's mirror: with
    // the trailer's heading right of the truck's (the truck turning left) the left mirror shows more
    // of it, and the other way round. Both happen on this route.
    int izquierda = 0, derecha = 0;
    for (const Muestra& s : m) {
        std::printf("[ mirrors ] hitch angle %6.1f: trailer in the left mirror %.3f, right %.3f\n", s.angulo, s.izq, s.der);
        if (s.izq + s.der < 0.02) ADD_FAILURE() << "at " << s.angulo << " degrees no mirror shows the trailer";
        if (s.angulo > 3.5) {
            ++izquierda;
            EXPECT_GT(s.izq, s.der + 0.015) << "swung " << s.angulo << " degrees";
        } else if (s.angulo < -3.5) {
            ++derecha;
            EXPECT_GT(s.der, s.izq + 0.015) << "swung " << s.angulo << " degrees";
        }
    }
    EXPECT_GT(izquierda, 0) << "the trailer never swung out to the left";
    EXPECT_GT(derecha, 0) << "the trailer never swung out to the right";
}

// Each wing mirror looks back along its own flank, the rig's side a thin strip at its inner edge and
// the rest of its picture what lies beside and behind the rig: the inner edge of its view runs a few
// degrees in from the truck's back axis, the same on both sides whatever shape the HUD gives each
// mirror (the left one once showed mostly the cab's side). Every truck, standing at a level's start.
TEST(Espejos, BothMirrorsShowTheirFlankAsAThinStripAndWhatLiesBehind) {
    SimProcess sim{RIGPARK_GAME, {"--memory-prefs", "--script", "-", "--size", "1280x720", "--quality", "0"},
                   {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"},
                    {"LP_NUM_THREADS", "2"}}};
    for (int camion = 0; camion < 4; ++camion) {
        SCOPED_TRACE(testing::Message() << "truck " << camion);
        sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 8}, {"nivelDisponible", 36},
                              {"camara", 3}, {"vehiculoActual", camion}}}});
        sim.send({{"scene", "Escenario"}});
        sim.send({{"frames", 20}});
        const double rumboCamion = rumbo(sim, "#Player");
        double interior[2] = {0, 0};
        const char* espejos[2] = {"#CamaraEspejoI", "#CamaraEspejoD"};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(espejos[i]);
            ASSERT_TRUE(sim.ask({{"enabled", espejos[i]}, {"component", "Camera"}}).get<bool>());
            const double campo = sim.ask({{"get", espejos[i]}, {"component", "Camera"}, {"field", "fieldOfView"}});
            const double aspecto = sim.ask({{"get", espejos[i]}, {"component", "Camera"}, {"field", "aspect"}});
            const double mitad = std::atan(std::tan(campo * 3.14159265358979 / 360) * aspecto) * 180 / 3.14159265358979;
            // How far the mirror looks out from straight back, its own side counted positive.
            double fuera = rumbo(sim, espejos[i]) - (rumboCamion + 180);
            fuera -= 360 * std::floor((fuera + 180) / 360);
            if (i == 1) fuera = -fuera;
            interior[i] = mitad - fuera;
            std::printf("[ mirrors ] truck %d %s: half width %.1f deg, looks out %.1f, inner edge %.1f deg in\n", camion,
                        espejos[i], mitad, fuera, interior[i]);
            EXPECT_GT(interior[i], 2.0) << "the rig's own flank out of the mirror";
            EXPECT_LT(interior[i], 6.5) << "the rig's own side fills the mirror";
        }
        EXPECT_NEAR(interior[0], interior[1], 1.0) << "the two mirrors frame their flanks differently";
    }
}

}  // namespace
