// The ladder of the 36 levels, from the data the generators write for the autopilot: every clock
// stands in its bounds of the careful drive; within each map the zones' margins shrink and the clock
// presses harder level by level, and each third of a map drives farther, for longer, turning more and
// through narrower openings than its first; the maps climb one after another, and the game's last
// level is the hardest of all.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct Peldano {
    int nivel = 0;
    double holguraLargo = 0, holguraAncho = 0, cuidado = 0, limite = 0, objetivo = 0;
    double distancia = 0, giro = 0, reversas = 0;
    std::optional<double> hueco;  // the narrowest opening it threads, if any
    bool medido = false;
    double razonLimite() const { return limite / cuidado; }
    double razonObjetivo() const { return objetivo / cuidado; }
};

std::vector<Peldano> escalera() {
    std::ifstream f(std::string(RIGPARK_TEST_DATA) + "/autopiloto.json");
    const nlohmann::json j = nlohmann::json::parse(f);
    std::vector<Peldano> out;
    for (const nlohmann::json& n : j.at("niveles")) {
        const nlohmann::json& e = n.at("escalera");
        Peldano p{n.at("nivel"), e.at("holgura")[0], e.at("holgura")[1], e.at("cuidado"),
                  n.at("limite").get<double>() * 59, n.at("objetivo"), e.at("distancia"), e.at("giro"),
                  e.at("reversas"), std::nullopt, e.at("medido")};
        if (!e.at("hueco").is_null()) p.hueco = e.at("hueco").get<double>();
        out.push_back(p);
    }
    return out;
}

TEST(EscaleraNiveles, EveryClockLiesWithinItsBoundsOfTheCarefulDrive) {
    const std::vector<Peldano> e = escalera();
    ASSERT_EQ(e.size(), 36u);
    for (const Peldano& p : e) {
        SCOPED_TRACE("level " + std::to_string(p.nivel + 1));
        EXPECT_TRUE(p.medido) << "the careful drive was never measured";
        EXPECT_GE(p.razonLimite(), 1.3);
        EXPECT_LE(p.razonLimite(), 2.2);
        EXPECT_GE(p.razonObjetivo(), 1.0);
        EXPECT_LE(p.razonObjetivo(), 1.3);
    }
}

TEST(EscaleraNiveles, EachMapClimbsAndTheLastLevelIsTheHardest) {
    const std::vector<Peldano> e = escalera();
    ASSERT_EQ(e.size(), 36u);
    for (int m = 0; m < 3; ++m) {
        const Peldano& a = e[std::size_t(12 * m)];
        const Peldano& z = e[std::size_t(12 * m + 11)];
        SCOPED_TRACE("map " + std::to_string(m));
        EXPECT_LE(z.holguraLargo, a.holguraLargo);
        EXPECT_LE(z.holguraAncho, a.holguraAncho);
        EXPECT_LT(z.razonObjetivo(), a.razonObjetivo()) << "the last level's third star asks for more hurry";
        EXPECT_LT(z.razonLimite(), a.razonLimite()) << "the last level's clock presses harder";
    }
    const Peldano& ultimo = e.back();
    for (const Peldano& p : e) {
        EXPECT_LE(ultimo.holguraLargo, p.holguraLargo);
        EXPECT_LE(ultimo.razonObjetivo(), p.razonObjetivo()) << "level " << p.nivel + 1 << " asks for more hurry than the last";
        EXPECT_LE(ultimo.razonLimite(), p.razonLimite()) << "level " << p.nivel + 1 << " presses harder than the last";
    }
}

// The mean of a measure over a map's thirds (four levels each; levels without it left out).
struct Tercios {
    double v[3] = {0, 0, 0};
};
Tercios tercios(const std::vector<Peldano>& e, int mapa, const std::function<std::optional<double>(const Peldano&)>& f) {
    Tercios t;
    for (int k = 0; k < 3; ++k) {
        double suma = 0;
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (std::optional<double> x = f(e[std::size_t(12 * mapa + 4 * k + i)])) suma += *x, ++n;
        t.v[k] = n ? suma / n : 0;
    }
    return t;
}

TEST(EscaleraNiveles, EachMapClimbsLevelByLevelAndThirdByThird) {
    const std::vector<Peldano> e = escalera();
    ASSERT_EQ(e.size(), 36u);
    double mediaMapa[3][2] = {};  // distance, careful drive
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE("map " + std::to_string(m));
        for (int i = 12 * m + 1; i < 12 * m + 12; ++i) {
            const Peldano &a = e[std::size_t(i - 1)], &b = e[std::size_t(i)];
            SCOPED_TRACE("level " + std::to_string(b.nivel + 1) + " after " + std::to_string(a.nivel + 1));
            EXPECT_LE(b.holguraLargo, a.holguraLargo) << "the zone's margin grows again";
            EXPECT_LE(b.holguraAncho, a.holguraAncho) << "the zone's margin grows again";
            EXPECT_LT(b.razonLimite(), a.razonLimite()) << "the clock presses no harder than on the level before";
            EXPECT_LE(b.razonObjetivo(), a.razonObjetivo()) << "the third star asks for less hurry than before";
        }
        const Tercios distancia = tercios(e, m, [](const Peldano& p) { return p.distancia; });
        const Tercios cuidado = tercios(e, m, [](const Peldano& p) { return p.cuidado; });
        const Tercios giro = tercios(e, m, [](const Peldano& p) { return p.giro; });
        const Tercios reversas = tercios(e, m, [](const Peldano& p) { return p.reversas; });
        const Tercios hueco = tercios(e, m, [](const Peldano& p) { return p.hueco; });
        std::printf("[ ladder ] map %d by thirds: distance %.0f / %.0f / %.0f m, careful drive %.1f / %.1f / %.1f s, "
                    "turning %.0f / %.0f / %.0f deg, reversing legs %.2f / %.2f / %.2f, narrowest opening %.2f / %.2f / %.2f m\n",
                    m, distancia.v[0], distancia.v[1], distancia.v[2], cuidado.v[0], cuidado.v[1], cuidado.v[2], giro.v[0],
                    giro.v[1], giro.v[2], reversas.v[0], reversas.v[1], reversas.v[2], hueco.v[0], hueco.v[1], hueco.v[2]);
        for (int k = 1; k < 3; ++k) {
            EXPECT_LT(distancia.v[k - 1], distancia.v[k]) << "third " << k + 1 << " drives no farther than the one before";
            EXPECT_LT(cuidado.v[k - 1], cuidado.v[k]) << "third " << k + 1 << " takes a careful driver no longer";
            EXPECT_LE(reversas.v[k - 1], reversas.v[k]) << "third " << k + 1 << " backs less than the one before";
        }
        EXPECT_LT(giro.v[0], giro.v[2]) << "the last third turns no more than the first";
        EXPECT_GT(hueco.v[0], 0);
        EXPECT_LT(hueco.v[2], hueco.v[0]) << "the last third's openings are no narrower than the first's";
        for (const Peldano& p : e)
            if (p.nivel / 12 == m) mediaMapa[m][0] += p.distancia / 12, mediaMapa[m][1] += p.cuidado / 12;
    }
    for (int m = 1; m < 3; ++m) {
        EXPECT_LT(mediaMapa[m - 1][0], mediaMapa[m][0]) << "map " << m << " drives no farther than map " << m - 1;
        EXPECT_LT(mediaMapa[m - 1][1], mediaMapa[m][1]) << "map " << m << " takes no longer than map " << m - 1;
    }
}

}  // namespace
