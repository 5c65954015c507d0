// The views a player parks with, measured on the project's own route drives through the simulator:
// every level at its start and every 2 s of its drive, the rig and the zone projected into the view
// being shown. The overview keeps the whole rig (truck and trailer, their length and height) and the
// whole zone inside the part of the screen the HUD leaves free; while a route reverses into its
// zone, the zone is in the chase camera's picture, and from the cab in the reversing picture or a
// wing mirror.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/autopiloto.h"
#include "support/sanitizer.h"

using nlohmann::json;

namespace {

const DatosAutopiloto& datos() {
    static const DatosAutopiloto d = DatosAutopiloto::cargar(std::string(RIGPARK_TEST_DATA) + "/autopiloto.json");
    return d;
}

// The simulator's screen, which the HUD's layout and the cameras' aspect follow.
constexpr double kAncho = 1280, kAlto = 720;

struct V3 {
    double x = 0, y = 0, z = 0;
};
struct Pose {
    V3 p;
    std::array<double, 4> q{0, 0, 0, 1};  // x, y, z, w
    V3 rota(V3 v) const {  // q v q*
        const double x = q[0], y = q[1], z = q[2], w = q[3];
        const double tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
        return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
    }
    V3 aMundo(V3 l) const {
        const V3 r = rota(l);
        return {p.x + r.x, p.y + r.y, p.z + r.z};
    }
    V3 aLocal(V3 w) const {
        Pose inv{{}, {-q[0], -q[1], -q[2], q[3]}};
        return inv.rota({w.x - p.x, w.y - p.y, w.z - p.z});
    }
};

Pose pose(SimProcess& sim, const std::string& path) {
    const json j = sim.ask({{"pose", path}});
    Pose r;
    r.p = {j["position"][0], j["position"][1], j["position"][2]};
    for (int i = 0; i < 4; ++i) r.q[std::size_t(i)] = j["rotation"][i];
    return r;
}
V3 v3(const json& j) { return {j[0], j[1], j[2]}; }

// A camera's picture: where a world point lands, as fractions of the screen from the bottom left.
struct Vista {
    Pose pose;
    double tanV = 0, aspecto = 1;
    std::array<double, 4> viewport{0, 0, 1, 1};
    bool delante = true;
    std::array<double, 2> enPantalla(V3 w) {
        const V3 l = pose.aLocal(w);
        delante = l.z > 0.05;
        const double x = l.x / (l.z * tanV * aspecto), y = l.y / (l.z * tanV);
        return {viewport[0] + viewport[2] * (0.5 + 0.5 * x), viewport[1] + viewport[3] * (0.5 + 0.5 * y)};
    }
};

Vista vista(SimProcess& sim, const std::string& path) {
    Vista v;
    v.pose = pose(sim, path);
    const double campo = sim.ask({{"get", path}, {"component", "Camera"}, {"field", "fieldOfView"}});
    v.tanV = std::tan(campo * 3.14159265358979 / 360);
    const json vp = sim.ask({{"get", path}, {"component", "Camera"}, {"field", "viewport"}});
    for (int i = 0; i < 4; ++i) v.viewport[std::size_t(i)] = vp[i];
    v.aspecto = (v.viewport[2] * kAncho) / (v.viewport[3] * kAlto);
    return v;
}

void caja(std::vector<V3>& out, const Pose& p, V3 c, V3 m) {
    for (int i = 0; i < 8; ++i)
        out.push_back(p.aMundo({c.x + (i & 1 ? m.x : -m.x), c.y + (i & 2 ? m.y : -m.y), c.z + (i & 4 ? m.z : -m.z)}));
}

// Under the sanitizers the simulator runs many times slower: two levels that reverse, one with a
// trailer, stand for the rest there.
bool muestraSanitizador(int nivel) {
#if RIGPARK_UNDER_ASAN
    return nivel == 2 || nivel == 11;
#else
    (void)nivel;
    return true;
#endif
}

int camionPara(const NivelAutopiloto& n) { return n.remolque ? 3 : 2; }  // the longest rigs

bool reviertesAlaZona(const NivelAutopiloto& n) {
    for (const TramoRuta& t : n.ruta)
        if (t.modo == 'R' && t.alZona) return true;
    return false;
}

class Vistas : public ::testing::TestWithParam<int> {};

TEST_P(Vistas, TheOverviewKeepsTheWholeRigAndZoneInsideTheFreeArea) {
    if (!muestraSanitizador(GetParam())) GTEST_SKIP() << "driven in the plain stage";
    const NivelAutopiloto& n = datos().niveles.at(std::size_t(GetParam()));
    const int t = camionPara(n);
    const CamionAutopiloto& c = datos().camiones.at(std::size_t(t));
    OpcionesAutopiloto o;
    o.camara = 2;
    std::string remolque;
    int muestras = 0, fuera = 0;
    double peor = 0;
    o.observador = [&](SimProcess& sim, double tiempo) {
        if (n.remolque && remolque.empty())
            if (json r = sim.ask({{"find", "Remolque"}}); r.is_string()) remolque = r.get<std::string>();
        const json a = sim.ask({{"get", "Camara1"}, {"component", "EncuadreVista"}, {"field", "areaLibre"}});
        const double x0 = a[0], y0 = a[1], x1 = x0 + a[2].get<double>(), y1 = y0 + a[3].get<double>();
        Vista v = vista(sim, "Camara1");
        std::vector<V3> puntos;
        caja(puntos, pose(sim, "#Player"), {0, 2.075, (c.frente + c.cola) / 2}, {1.25, 2.075, (c.frente - c.cola) / 2});
        if (!remolque.empty()) {
            const V3 m = v3(sim.ask({{"get", remolque + "/Caja"}, {"component", "MeshRenderer"}, {"field", "size"}}));
            const V3 off = v3(sim.ask({{"get", remolque + "/Caja"}, {"component", "MeshRenderer"}, {"field", "offset"}}));
            caja(puntos, pose(sim, remolque + "/Caja"), off, {m.x / 2, m.y / 2, m.z / 2});
        }
        const V3 zm = v3(sim.ask({{"get", "#MarcaZonaParqueo"}, {"component", "MeshRenderer"}, {"field", "size"}}));
        caja(puntos, pose(sim, "#MarcaZonaParqueo"), {}, {zm.x / 2, 0, zm.z / 2});
        ++muestras;
        bool todo = true;
        for (const V3& w : puntos) {
            const auto s = v.enPantalla(w);
            const double salida = std::max({x0 - s[0], s[0] - x1, y0 - s[1], s[1] - y1, v.delante ? 0.0 : 1.0});
            peor = std::max(peor, salida);
            todo &= salida <= 0.004;
        }
        if (!todo) {
            ++fuera;
            ADD_FAILURE() << "level " << n.nivel << " at " << tiempo << " s: part of the rig or zone outside the free area";
        }
    };
    const ResultadoAutopiloto r = conducirNivel(n, t, c, o);
    std::printf("[ overview  ] level %2d %-34s %3d samples, %d outside, worst %.3f of the screen\n", n.nivel,
                n.habilidad.c_str(), muestras, fuera, peor);
    EXPECT_TRUE(r.aparcado) << r.motivo;
    EXPECT_GT(muestras, 3);
}

// While the route backs into the zone (the last 30 m), the zone's middle is in the chase camera's
// picture; from the cab, in the reversing picture or one of the wing mirrors.
TEST_P(Vistas, TheZoneIsInViewWhileTheRouteReversesIntoIt) {
    if (!muestraSanitizador(GetParam())) GTEST_SKIP() << "driven in the plain stage";
    const NivelAutopiloto& n = datos().niveles.at(std::size_t(GetParam()));
    if (!reviertesAlaZona(n)) GTEST_SKIP() << "the route drives into its zone forward";
    const int t = camionPara(n);
    const CamionAutopiloto& c = datos().camiones.at(std::size_t(t));
    for (int camara : {1, 3}) {
        SCOPED_TRACE(camara == 1 ? "chase" : "cab");
        OpcionesAutopiloto o;
        o.camara = camara;
        o.cadaSegundos = 1;
        int muestras = 0, sinZona = 0;
        double enReversaDesde = -1;
        o.observador = [&](SimProcess& sim, double tiempo) {
            if (!sim.ask({{"get", "Escenario"}, {"component", "Entrada"}, {"field", "reversa"}}).get<bool>()) {
                enReversaDesde = -1;
                return;
            }
            // The chase camera's swing round takes under a second once R is in.
            if (enReversaDesde < 0) enReversaDesde = tiempo;
            if (tiempo - enReversaDesde < 0.99) return;
            const Pose marca = pose(sim, "#MarcaZonaParqueo");
            const V3 zona = marca.p;
            const V3 camion = pose(sim, "#Player").p;
            if (std::hypot(zona.x - camion.x, zona.z - camion.z) > 30) return;
            // From the cab the bay is looked for once it lies behind the rig, within 60 degrees of its
            // back end's axis; further round (the start of a tight reversing turn) no mirror or
            // reversing camera can show it, and the pointer to the bay shows the way instead.
            if (camara == 3) {
                const V3 l = pose(sim, "#CamaraTrasera").aLocal(zona);
                if (std::atan2(std::fabs(l.x), l.z) > 60 * 3.14159265358979 / 180) return;
            }
            // The zone counts as in view when some of its marker is: its corners, the middles of its
            // edges or its own middle (under the rig once the rig is in, it is hidden).
            const V3 m = v3(sim.ask({{"get", "#MarcaZonaParqueo"}, {"component", "MeshRenderer"}, {"field", "size"}}));
            std::vector<V3> puntos;
            for (double fx : {-0.5, 0.0, 0.5})
                for (double fz : {-0.5, 0.0, 0.5}) puntos.push_back(marca.aMundo({fx * m.x, 0, fz * m.z}));
            ++muestras;
            std::vector<std::string> vistas = camara == 1 ? std::vector<std::string>{"#MainCamera"}
                                                          : std::vector<std::string>{"#CamaraTrasera", "#CamaraEspejoI",
                                                                                     "#CamaraEspejoD"};
            bool vista_ = false;
            for (const std::string& path : vistas) {
                if (!sim.ask({{"enabled", path}, {"component", "Camera"}}).get<bool>()) continue;
                Vista v = vista(sim, path);
                for (const V3& w : puntos) {
                    const auto s = v.enPantalla(w);
                    vista_ |= v.delante && s[0] >= v.viewport[0] && s[0] <= v.viewport[0] + v.viewport[2] &&
                              s[1] >= v.viewport[1] && s[1] <= v.viewport[1] + v.viewport[3];
                }
            }
            if (!vista_) {
                ++sinZona;
                ADD_FAILURE() << "level " << n.nivel << " at " << tiempo << " s: reversing, the zone is not in view";
            }
        };
        const ResultadoAutopiloto r = conducirNivel(n, t, c, o);
        std::printf("[ reversing ] level %2d %-5s %3d samples, %d without the zone\n", n.nivel,
                    camara == 1 ? "chase" : "cab", muestras, sinZona);
        EXPECT_TRUE(r.aparcado) << r.motivo;
        EXPECT_GT(muestras, 0) << "the route never reversed near its zone";
    }
}

// Swung round in R the chase camera looks over the rig's back end; the truck itself, cab and all,
// stays inside its picture (the swing once put the camera over the cab, cut off at the bottom edge).
TEST_P(Vistas, TheChaseViewKeepsTheWholeTruckInItsPictureWhileReversing) {
    if (!muestraSanitizador(GetParam())) GTEST_SKIP() << "driven in the plain stage";
    const NivelAutopiloto& n = datos().niveles.at(std::size_t(GetParam()));
    if (!reviertesAlaZona(n)) GTEST_SKIP() << "the route drives into its zone forward";
    const int t = camionPara(n);
    const CamionAutopiloto& c = datos().camiones.at(std::size_t(t));
    OpcionesAutopiloto o;
    o.camara = 1;
    o.cadaSegundos = 1;
    int muestras = 0, cortado = 0;
    double peor = 0, enReversaDesde = -1;
    o.observador = [&](SimProcess& sim, double tiempo) {
        if (!sim.ask({{"get", "Escenario"}, {"component", "Entrada"}, {"field", "reversa"}}).get<bool>()) {
            enReversaDesde = -1;
            return;
        }
        if (enReversaDesde < 0) enReversaDesde = tiempo;
        if (tiempo - enReversaDesde < 1.49) return;  // the swing and the camera's easing settled
        Vista v = vista(sim, "#MainCamera");
        std::vector<V3> puntos;
        caja(puntos, pose(sim, "#Player"), {0, 2.075, (c.frente + c.cola) / 2}, {1.25, 2.075, (c.frente - c.cola) / 2});
        ++muestras;
        double salida = 0;
        for (const V3& w : puntos) {
            const auto s = v.enPantalla(w);
            salida = std::max({salida, -s[0], s[0] - 1, -s[1], s[1] - 1, v.delante ? 0.0 : 1.0});
        }
        peor = std::max(peor, salida);
        if (salida > 0.004) {
            ++cortado;
            ADD_FAILURE() << "level " << n.nivel << " at " << tiempo << " s: the truck runs " << salida
                          << " of the screen out of the chase view";
        }
    };
    const ResultadoAutopiloto r = conducirNivel(n, t, c, o);
    std::printf("[ reversing ] level %2d chase %3d samples, truck cut in %d, worst %.3f\n", n.nivel, muestras, cortado, peor);
    EXPECT_TRUE(r.aparcado) << r.motivo;
    EXPECT_GT(muestras, 0) << "the route never reversed long enough";
}

INSTANTIATE_TEST_SUITE_P(Niveles, Vistas, ::testing::Range(0, 36),
                         [](const auto& caso) { return "N" + std::to_string(caso.param); });

}  // namespace
