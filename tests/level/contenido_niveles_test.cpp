// The content checker: every level of the real driving scene, with every truck of the catalogue, is
// looked at the way it spawns. The start, the zone and (where the level has one) the trailer exist;
// nothing of the level overlaps the truck, the trailer or the zone; and the rig set square in the
// middle of its zone covers the four corner triggers and the right end triggers, so the zone fits it.
// The level's surroundings ("Entorno") keep off its way: every solid piece of them stands clear of
// each leg of the level's good drive (from the truck's start through the autopilot's points, the
// trailer and the zone) by the truck's half width and room to swing, and clear of the rig as it
// spawns and as it stands parked. Its kerbs are held to the same and also keep out of the painted
// bays, low enough for the rig's body to pass over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_components.h"
#include "engine/headless/headless_platform.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "trailer/remolque.h"

namespace {

// A box collider seen from above: centre, unit axes and half sizes in x and z, and its height span.
struct Caja {
    Vec3 c, ex, ez;
    float hx = 0, hz = 0, y0 = 0, y1 = 0;
    std::string quien, tag;
    int layer = 0;
};

Caja caja(const BoxCollider& b) {
    const GameObject& o = b.gameObject();
    Caja k;
    k.c = o.transformPoint(b.center);
    k.ex = o.right();
    k.ez = o.forward();
    k.hx = b.size.x / 2;
    k.hz = b.size.z / 2;
    k.y0 = k.c.y - b.size.y / 2;
    k.y1 = k.c.y + b.size.y / 2;
    k.quien = o.path();
    k.tag = o.tag();
    k.layer = b.layer;
    return k;
}

float proyeccion(const Caja& k, Vec3 eje) {
    return k.hx * std::fabs(k.ex.x * eje.x + k.ex.z * eje.z) + k.hz * std::fabs(k.ez.x * eje.x + k.ez.z * eje.z);
}

// Separating axes in the ground plane; `margen` shrinks both, so touching faces do not count.
bool solapan(const Caja& a, const Caja& b, bool altura, float margen = 0.02f) {
    if (altura && (a.y1 <= b.y0 || b.y1 <= a.y0)) return false;
    const Vec3 d = b.c - a.c;
    for (Vec3 eje : {a.ex, a.ez, b.ex, b.ez}) {
        const float dist = std::fabs(d.x * eje.x + d.z * eje.z);
        if (dist >= proyeccion(a, eje) + proyeccion(b, eje) - 2 * margen) return false;
    }
    return true;
}

// How far a point on the ground lies from a box's footprint (0 inside it).
float distancia(const Caja& k, Vec3 p) {
    const Vec3 d = p - k.c;
    const float lx = std::fabs(d.x * k.ex.x + d.z * k.ex.z) - k.hx, lz = std::fabs(d.x * k.ez.x + d.z * k.ez.z) - k.hz;
    return std::hypot(std::max(lx, 0.0f), std::max(lz, 0.0f));
}

// Along a leg in 25 cm steps: the nearest it comes to the box.
float distancia(const Caja& k, Vec3 a, Vec3 b) {
    const float largo = std::hypot(b.x - a.x, b.z - a.z);
    const int pasos = std::max(1, int(largo / 0.25f));
    float d = 1e9f;
    for (int i = 0; i <= pasos; ++i) d = std::min(d, distancia(k, a + (b - a) * (float(i) / float(pasos))));
    return d;
}

// Each level's good drive as the autopilot reads it (its legs' points, 'Z' for the zone's centre,
// 'A' for the trailer) and the trucks' ends.
const nlohmann::json& rutas() {
    static const nlohmann::json r = [] {
        std::ifstream f(std::string(RIGPARK_TEST_DATA) + "/autopiloto.json");
        return nlohmann::json::parse(f);
    }();
    return r;
}

void cajas(const GameObject& raiz, std::vector<Caja>& out, bool disparadores) {
    std::vector<BoxCollider*> bs;
    raiz.getComponentsInChildren(bs, true);
    for (BoxCollider* b : bs)
        if (b->isTrigger == disparadores) out.push_back(caja(*b));
}

// The painted bays of a level's surroundings: the ground between neighbouring side lines of a row
// (lines "Bahia" + side + number, numbered outwards from the zone).
std::vector<Caja> plazasPintadas(const GameObject& entorno) {
    std::map<std::string, const GameObject*> lineas;
    for (std::size_t i = 0; i < entorno.childCount(); ++i) {
        const GameObject* o = entorno.child(i);
        if (o->name().rfind("Bahia", 0) == 0) lineas[o->name()] = o;
    }
    std::vector<Caja> out;
    for (auto [nombre, o] : lineas) {
        const std::string lado = nombre.substr(5, 1);
        auto antes = lineas.find("Bahia" + lado + std::to_string(std::stoi(nombre.substr(6)) - 1));
        if (antes == lineas.end()) continue;
        const GameObject* p = antes->second;
        const MeshRenderer* m = o->getComponent<MeshRenderer>();
        Caja k;
        k.c = (o->position() + p->position()) * 0.5f;
        k.ez = o->forward();
        Vec3 d = o->position() - p->position();
        d = d - k.ez * (d.x * k.ez.x + d.z * k.ez.z);
        k.hx = std::hypot(d.x, d.z) / 2;
        k.ex = d * (1 / std::max(2 * k.hx, 1e-6f));
        k.hz = m->size.z / 2;
        k.quien = p->path() + " to " + nombre;
        out.push_back(k);
    }
    return out;
}

class ContenidoNiveles : public ::testing::TestWithParam<int> {
protected:
    HeadlessPlatform game{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};

    Scene& cargar(int nivel, int camion) {
        game.prefs().setInt("primerPartida", 5);
        game.prefs().setInt("tutorial", 5);
        game.prefs().setInt("nivelActual", nivel);
        game.prefs().setInt("vehiculoActual", camion);
        std::ifstream f(std::string(RIGPARK_ASSETS) + "/scenes/Escenario.json");
        std::string err;
        EXPECT_TRUE(game.engine().loadSceneJsonNow("Escenario", nlohmann::json::parse(f), "Escenario.json", err)) << err;
        for (int i = 0; i < 70; ++i) game.engine().frame(0.02f);  // past the loading sequence
        return *game.engine().scene();
    }
};

TEST_P(ContenidoNiveles, StartZoneAndTrailerExistNothingOverlapsAndTheZoneFitsEveryTruck) {
    const int nivel = GetParam();
    for (int camion = 0; camion < 4; ++camion) {
        SCOPED_TRACE("level " + std::to_string(nivel) + ", truck " + std::to_string(camion));
        Scene& s = cargar(nivel, camion);
        GameObject* truck = s.find("#Player");
        GameObject* zona = s.find("#ZonaParqueo");
        GameObject* marca = s.find("#MarcaZonaParqueo");
        GameObject* contenido = s.find("Niveles/Contenido/N" + std::to_string(nivel));
        ASSERT_NE(truck, nullptr);
        ASSERT_NE(zona, nullptr);
        ASSERT_NE(marca, nullptr);
        ASSERT_NE(contenido, nullptr);
        EXPECT_TRUE(contenido->active()) << "the level's content is shown";
        if (nivel > 0) {
            GameObject* salida = s.find("Niveles")->child(std::size_t(nivel - 1));
            ASSERT_NE(salida, nullptr);
            EXPECT_EQ(salida->name(), "Salida " + std::to_string(nivel));
        }
        std::vector<Remolque*> remolques;
        for (std::size_t r = 0; r < s.rootCount(); ++r) s.root(r)->getComponentsInChildren(remolques, false);
        const bool conRemolque = s.find("Niveles/Contenido/N" + std::to_string(nivel) + "/PuntoRemolque") != nullptr;
        ASSERT_EQ(remolques.size(), conRemolque ? 1u : 0u) << "one trailer exactly where the level has one";

        std::vector<Caja> nivelCajas, rig, disparos;
        cajas(*contenido, nivelCajas, false);
        // The crossing car drives; a ramp is ground the rig drives onto. Kerbs are ground too, but
        // the surroundings' kerbs are held to everything their solid pieces are.
        std::erase_if(nivelCajas, [](const Caja& k) {
            return k.quien.find("CocheCruce") != std::string::npos ||
                   (k.layer == layers::kGround && k.quien.find("/Entorno/") == std::string::npos);
        });
        cajas(*truck, rig, false);
        if (conRemolque) cajas(remolques[0]->gameObject(), rig, false);
        cajas(*zona, disparos, true);

        // Nothing of the level stands in the rig or on the zone as they spawn.
        for (const Caja& p : nivelCajas) {
            for (const Caja& r : rig) EXPECT_FALSE(solapan(p, r, true)) << p.quien << " overlaps " << r.quien;
            Caja z;
            z.c = marca->position();
            z.ex = marca->right();
            z.ez = marca->forward();
            const MeshRenderer* m = marca->getComponent<MeshRenderer>();
            ASSERT_NE(m, nullptr);
            z.hx = m->size.x / 2;
            z.hz = m->size.z / 2;
            EXPECT_FALSE(solapan(p, z, false)) << p.quien << " stands on the zone";
        }

        // The surroundings' solid pieces stay off the level's way and off the rig as it spawns.
        std::vector<Caja> entorno;
        for (const Caja& p : nivelCajas)
            if (p.quien.find("/Entorno/") != std::string::npos) entorno.push_back(p);
        EXPECT_GT(entorno.size(), 10u) << "the level stands in an empty plain";
        float medioAncho = 0;
        for (const Caja& r : rig) medioAncho = std::max(medioAncho, r.hx);
        const float holgura = medioAncho + 2.5f;
        std::vector<std::pair<Vec3, Vec3>> tramos;
        Vec3 previo = truck->position();
        const auto& datos = rutas();
        const auto& c = datos["camiones"].at(std::size_t(camion));
        for (const auto& tramo : datos["niveles"].at(std::size_t(nivel))["ruta"]) {
            std::vector<Vec3> puntos;
            if (tramo["modo"] == "A" && !remolques.empty()) puntos.push_back(remolques[0]->gameObject().position());
            bool alZona = false;
            for (const auto& q : tramo["puntos"]) {
                if (q.is_string()) alZona = true;
                else puntos.push_back(Vec3{q[0].get<float>(), 0, q[1].get<float>()});
            }
            if (alZona) {
                // As a driver comes in: the points short of the zone, a straight run down its axis
                // as long as the rig and more, and on through it.
                const bool atras = tramo["modo"] != "D";
                const float largo = c["frente"].get<float>() -
                                    (conRemolque ? c["enganche"].get<float>() - 12 : c["cola"].get<float>());
                const float recta = tramo.contains("recta") ? tramo["recta"].get<float>()
                                                            : atras ? 10 + 0.6f * largo : 12 + largo;
                const Vec3 centro = marca->position(), eje = marca->forward() * (atras ? 1.0f : -1.0f);
                std::erase_if(puntos, [&](Vec3 q) { return std::hypot(q.x - centro.x, q.z - centro.z) < recta + 2; });
                puntos.push_back(centro + eje * recta);
                puntos.push_back(centro);
                puntos.push_back(centro - eje * 8);
            }
            for (Vec3 q : puntos) {
                tramos.push_back({previo, q});
                previo = q;
            }
        }
        ASSERT_FALSE(tramos.empty());
        for (const Caja& p : entorno) {
            for (auto [a, b] : tramos)
                EXPECT_GE(distancia(p, a, b), holgura) << p.quien << " stands on the way from (" << a.x << ", " << a.z
                                                        << ") to (" << b.x << ", " << b.z << ")";
            for (const Caja& r : rig) EXPECT_FALSE(solapan(p, r, false, -1.0f)) << p.quien << " crowds " << r.quien;
        }
        // Kerbs keep out of the painted bays, and stay low enough for the rig's body to pass over
        // them while its wheels climb them.
        GameObject* alrededor = s.find("Niveles/Contenido/N" + std::to_string(nivel) + "/Entorno");
        ASSERT_NE(alrededor, nullptr);
        const std::vector<Caja> bahias = plazasPintadas(*alrededor);
        float bajos = 1e9f;
        for (const Caja& r : rig) bajos = std::min(bajos, r.y0);
        for (const Caja& p : entorno) {
            if (p.layer != layers::kGround) continue;
            for (const Caja& b : bahias) EXPECT_FALSE(solapan(p, b, false)) << p.quien << " runs into a painted bay";
            // With room for the suspension's give and the body's pitch as a wheel climbs.
            EXPECT_LT(p.y1, bajos - 0.3f) << p.quien << " would meet the rig's body";
        }

        // Set the rig square in the middle of the zone, the trailer coupled behind, and look at
        // which triggers it covers, as the parking controller would.
        const Quat giro = marca->rotation();
        // Where the rig's two ends are, along the truck's heading from its root.
        float delante = -1e9f, detras = 1e9f;
        GameObject* remolque = conRemolque ? &remolques[0]->gameObject() : nullptr;
        Vec3 ojoLocal, engancheLocal;
        if (remolque) {
            const Joint* j = remolque->getComponent<Joint>();
            ASSERT_NE(j, nullptr);
            ojoLocal = j->anchor;
            GameObject* quinta = s.find("#Player/Quinta");
            ASSERT_NE(quinta, nullptr);
            engancheLocal = quinta->localPosition() - Vec3{0, 0, 0.85f};
        }
        // Move the truck (and the trailer after it) so the rig's middle sits on the zone's middle.
        truck->setPosition(marca->position());
        truck->setRotation(giro);
        if (remolque) {
            remolque->setRotation(giro);
            remolque->setPosition(truck->transformPoint(engancheLocal) - (remolque->transformPoint(ojoLocal) - remolque->position()));
        }
        rig.clear();
        cajas(*truck, rig, false);
        if (remolque) cajas(*remolque, rig, false);
        for (const Caja& r : rig) {
            if (r.tag != "Cuerpo" && r.tag != "Remolque" && r.tag != "Frontal" && r.tag != "Reversa") continue;
            const Vec3 d = r.c - marca->position();
            const float z = d.x * marca->forward().x + d.z * marca->forward().z;
            delante = std::max(delante, z + r.hz);
            detras = std::min(detras, z - r.hz);
        }
        const Vec3 corrige = marca->forward() * (-(delante + detras) / 2);
        truck->setPosition(truck->position() + corrige);
        if (remolque) remolque->setPosition(remolque->position() + corrige);
        rig.clear();
        cajas(*truck, rig, false);
        if (remolque) cajas(*remolque, rig, false);

        auto cubre = [&](const Caja& t, std::initializer_list<const char*> tags) {
            for (const Caja& r : rig)
                for (const char* tag : tags)
                    if (r.tag == tag && solapan(t, r, true, 0)) return true;
            return false;
        };
        int esquinas = 0;
        for (const Caja& t : disparos) {
            const std::string nombre = t.quien.substr(t.quien.rfind('/') + 1);
            if (nombre.rfind("Punto", 0) == 0) {
                esquinas += cubre(t, {"Cuerpo", "Remolque"});
                EXPECT_TRUE(cubre(t, {"Cuerpo", "Remolque"})) << nombre << " is not covered by the rig in the middle";
            } else if (nombre == "Frontal") {
                EXPECT_TRUE(cubre(t, {"Frontal"})) << "the front end trigger misses the rig's front";
                EXPECT_FALSE(cubre(t, {"Reversa"}));
            } else if (nombre == "Trasera") {
                EXPECT_TRUE(cubre(t, {"Reversa"})) << "the rear end trigger misses the rig's rear";
                EXPECT_FALSE(cubre(t, {"Frontal"}));
            }
        }
        EXPECT_EQ(esquinas, 4);
        for (const Caja& p : entorno)
            for (const Caja& r : rig) EXPECT_FALSE(solapan(p, r, false, -1.0f)) << p.quien << " crowds the parked " << r.quien;
        // And the rig fits between the zone's lines.
        const MeshRenderer* m = marca->getComponent<MeshRenderer>();
        EXPECT_LE(delante - detras, m->size.z) << "the rig is longer than its zone";
    }
}

INSTANTIATE_TEST_SUITE_P(Niveles, ContenidoNiveles, ::testing::Range(0, 36),
                         [](const auto& caso) { return "N" + std::to_string(caso.param); });

}  // namespace

namespace {

// Every level its own manoeuvre: no two levels start in the same place relative to their zone
// (within 3 m and 15 degrees, mirrored or not), and no two stand the same things round their bay.
struct Maniobra {
    float x = 0, z = 0, h = 0;  // the start in the zone's frame: right, forward, heading (degrees)
    std::vector<bool> celdas;   // ground within kRadio of the zone taken by the level's props
};

constexpr int kRadio = 20;  // metres; cells of 1 m
constexpr int kLado = 2 * kRadio + 1;
// Sharing this much of the ground that either level's props take near the zone is the same bay.
constexpr float kMismoSitio = 0.6f;

float angulo(float grados) { return std::remainder(grados, 360.0f); }

float rumboDe(const GameObject& o) { return std::atan2(o.forward().x, o.forward().z) * 57.2957795f; }

Maniobra maniobra(Scene& s, int nivel) {
    GameObject* punto = s.find("Zonas")->child(std::size_t(nivel))->child(0)->child(0);
    GameObject* salida = nivel == 0 ? s.find("Inicio") : s.find("Niveles")->child(std::size_t(nivel - 1))->child(0)->child(0);
    const Vec3 c = punto->position(), f = punto->forward(), r = punto->right();
    const Vec3 d = salida->position() - c;
    Maniobra m;
    m.x = d.x * r.x + d.z * r.z;
    m.z = d.x * f.x + d.z * f.z;
    m.h = angulo(rumboDe(*salida) - rumboDe(*punto));
    std::vector<Caja> props;
    cajas(*s.find("Niveles/Contenido/N" + std::to_string(nivel)), props, false);
    m.celdas.assign(kLado * kLado, false);
    for (const Caja& k : props) {
        if (k.quien.find("CocheCruce") != std::string::npos) continue;
        for (int i = 0; i < kLado; ++i)
            for (int j = 0; j < kLado; ++j) {
                const float u = float(i - kRadio), v = float(j - kRadio);
                const Vec3 p = c + r * u + f * v - k.c;
                const float a = std::fabs(p.x * k.ex.x + p.z * k.ex.z), b = std::fabs(p.x * k.ez.x + p.z * k.ez.z);
                if (a <= k.hx + 0.5f && b <= k.hz + 0.5f) m.celdas[std::size_t(i * kLado + j)] = true;
            }
    }
    return m;
}

// Shared ground over ground taken by either, the second level mirrored or not.
float parecido(const Maniobra& a, const Maniobra& b) {
    float mejor = 0;
    for (bool espejo : {false, true}) {
        int ambos = 0, alguno = 0;
        for (int i = 0; i < kLado; ++i)
            for (int j = 0; j < kLado; ++j) {
                const bool x = a.celdas[std::size_t(i * kLado + j)];
                const bool y = b.celdas[std::size_t((espejo ? kLado - 1 - i : i) * kLado + j)];
                ambos += x && y;
                alguno += x || y;
            }
        if (alguno > 0) mejor = std::max(mejor, float(ambos) / float(alguno));
    }
    return mejor;
}

TEST(ContenidoNivelesDistintos, NoTwoLevelsShareTheirStartOrWhatStandsRoundTheirBay) {
    HeadlessPlatform game{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    std::ifstream f(std::string(RIGPARK_ASSETS) + "/scenes/Escenario.json");
    std::string err;
    ASSERT_TRUE(game.engine().loadSceneJsonNow("Escenario", nlohmann::json::parse(f), "Escenario.json", err)) << err;
    Scene& s = *game.engine().scene();
    std::vector<Maniobra> m;
    for (int n = 0; n < 36; ++n) m.push_back(maniobra(s, n));
    float masParecidos = 0;
    for (int a = 0; a < 36; ++a)
        for (int b = a + 1; b < 36; ++b) {
            for (float espejo : {1.0f, -1.0f}) {
                const bool mismaSalida = std::hypot(m[a].x - espejo * m[b].x, m[a].z - m[b].z) < 3 &&
                                         std::fabs(angulo(m[a].h - espejo * m[b].h)) < 15;
                EXPECT_FALSE(mismaSalida) << "levels " << a + 1 << " and " << b + 1 << " start alike relative to their zones"
                                          << (espejo < 0 ? ", mirrored" : "");
            }
            const float p = parecido(m[a], m[b]);
            masParecidos = std::max(masParecidos, p);
            EXPECT_LT(p, kMismoSitio) << "levels " << a + 1 << " and " << b + 1 << " stand the same things round their bay ("
                                      << p << " of the ground either takes, both take)";
        }
    std::printf("[ content ] the two most alike levels share %.2f of the ground round their bays\n", masParecidos);
}

}  // namespace
