// The ladder of the 36 levels, from the data the generators write for the autopilot: every clock
// stands in its bounds of the careful drive, and each map climbs from its first level to its last,
// the game's last level the hardest of all.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct Peldano {
    int nivel = 0;
    double holguraLargo = 0, holguraAncho = 0, cuidado = 0, limite = 0, objetivo = 0;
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
        out.push_back({n.at("nivel"), e.at("holgura")[0], e.at("holgura")[1], e.at("cuidado"),
                       n.at("limite").get<double>() * 59, n.at("objetivo"), e.at("medido")});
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

}  // namespace
