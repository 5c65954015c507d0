// Every level parked by the autopilot through the simulator with every truck (and the trailer its
// hitch takes, where the level has one), within its limit with 30 % to spare, within the third
// star's target and without a touch; and no level parked without touching the steering, without
// the trailer, or by the shortcut its layout is there to forbid.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "e2e/autopiloto.h"
#include "support/sanitizer.h"

namespace {

// Under the sanitizers the simulator runs many times slower: the plain stage drives every case, the
// sanitizer stage a sample that still takes the autopilot through each kind of leg.
bool muestraSanitizador(int nivel, int camion) {
#if RIGPARK_UNDER_ASAN
    return (nivel == 2 && camion == 0) || (nivel == 11 && camion == 3);
#else
    (void)nivel, (void)camion;
    return true;
#endif
}

const DatosAutopiloto& datos() {
    static const DatosAutopiloto d = DatosAutopiloto::cargar(std::string(RIGPARK_TEST_DATA) + "/autopiloto.json");
    return d;
}

struct Caso {
    int nivel, camion;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << "level " << c.nivel << ", truck " << c.camion; }

std::vector<Caso> todos() {
    std::vector<Caso> c;
    for (int n = 0; n < 36; ++n)
        for (int t = 0; t < 4; ++t) c.push_back({n, t});
    return c;
}

class Autopiloto : public ::testing::TestWithParam<Caso> {};

TEST_P(Autopiloto, ParksWithinItsLimitWithRoomToSpare) {
    if (!muestraSanitizador(GetParam().nivel, GetParam().camion)) GTEST_SKIP() << "driven in the plain stage";
    const NivelAutopiloto& n = datos().niveles.at(std::size_t(GetParam().nivel));
    const CamionAutopiloto& c = datos().camiones.at(std::size_t(GetParam().camion));
    const ResultadoAutopiloto r = conducirNivel(n, GetParam().camion, c);
    std::printf("[ autopilot ] level %2d map %d %-32s %-18s %s %6.1f s of %5.0f s (%3.0f %%) touches %d %s\n", n.nivel, n.mapa,
                n.habilidad.c_str(), c.nombre.c_str(), r.aparcado ? "parked" : "FAILED", r.segundos, n.limiteSegundos,
                100 * r.segundos / n.limiteSegundos, r.toques, r.motivo.c_str());
    ASSERT_TRUE(r.aparcado) << r.motivo;
    // The limit is at least 1.3 times the careful drive: a player as careful has time to spare.
    EXPECT_LE(r.segundos * 1.3, n.limiteSegundos) << "a careful drive should leave 30 % of its time over";
    // The autopilot drives carefully, not fast: a player who drives as well earns the third star,
    // which needs a clean run as well as a quick one.
    EXPECT_LE(r.segundos, n.objetivoSegundos) << "the third star is out of a careful drive's reach";
    EXPECT_EQ(r.toques, 0) << "a careful drive touches nothing, or it earns no third star";
}

INSTANTIATE_TEST_SUITE_P(Niveles, Autopiloto, ::testing::ValuesIn(todos()), [](const auto& caso) {
    return "N" + std::to_string(caso.param.nivel) + "_camion" + std::to_string(caso.param.camion);
});

}  // namespace

namespace {

// The negative runs use the starter truck, and the tractor too where a trailer matters.
class AutopilotoSinAyuda : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotoSinAyuda, CannotParkWithoutSteering) {
    if (!muestraSanitizador(GetParam(), 0) && GetParam() != 5) GTEST_SKIP() << "driven in the plain stage";
    const NivelAutopiloto& n = datos().niveles.at(std::size_t(GetParam()));
    OpcionesAutopiloto sinVolante;
    sinVolante.girar = false;
    const ResultadoAutopiloto r = conducirNivel(n, 0, datos().camiones.at(0), sinVolante);
    EXPECT_FALSE(r.aparcado) << "level " << n.nivel << " parks with the wheel never touched, in " << r.segundos << " s";
}

INSTANTIATE_TEST_SUITE_P(Niveles, AutopilotoSinAyuda, ::testing::Range(0, 36),
                         [](const auto& caso) { return "N" + std::to_string(caso.param); });

std::vector<Caso> conRemolque() {
    std::vector<Caso> c;
    for (const NivelAutopiloto& n : datos().niveles)
        if (n.remolque)
            for (int t : {0, 3}) c.push_back({n.nivel, t});
    return c;
}

class AutopilotoSinRemolque : public ::testing::TestWithParam<Caso> {};

TEST_P(AutopilotoSinRemolque, CannotParkLeavingTheTrailerBehind) {
    if (!muestraSanitizador(GetParam().nivel, GetParam().camion)) GTEST_SKIP() << "driven in the plain stage";
    const NivelAutopiloto& n = datos().niveles.at(std::size_t(GetParam().nivel));
    OpcionesAutopiloto solo;
    solo.remolque = false;
    const ResultadoAutopiloto r = conducirNivel(n, GetParam().camion, datos().camiones.at(std::size_t(GetParam().camion)), solo);
    EXPECT_FALSE(r.aparcado) << "level " << n.nivel << " parks without its trailer, in " << r.segundos << " s";
}

INSTANTIATE_TEST_SUITE_P(Niveles, AutopilotoSinRemolque, ::testing::ValuesIn(conRemolque()), [](const auto& caso) {
    return "N" + std::to_string(caso.param.nivel) + "_camion" + std::to_string(caso.param.camion);
});

}  // namespace

namespace {

// A level built to forbid a shorter way (the three-point turn's lane, too narrow to turn the rig
// in one go) does: driven that way, the rig does not park, or strikes something on the way.
std::vector<Caso> conAtajo() {
    std::vector<Caso> c;
    for (const NivelAutopiloto& n : datos().niveles)
        if (!n.atajo.empty())
            for (int t : {0, 3}) c.push_back({n.nivel, t});
    return c;
}

class AutopilotoAtajo : public ::testing::TestWithParam<Caso> {};

TEST_P(AutopilotoAtajo, TheShortcutTheLayoutForbidsParksNoCleanRig) {
    if (!muestraSanitizador(GetParam().nivel, GetParam().camion)) GTEST_SKIP() << "driven in the plain stage";
    NivelAutopiloto n = datos().niveles.at(std::size_t(GetParam().nivel));
    n.ruta = n.atajo;
    const ResultadoAutopiloto r = conducirNivel(n, GetParam().camion, datos().camiones.at(std::size_t(GetParam().camion)));
    EXPECT_FALSE(r.aparcado && r.toques == 0) << "level " << n.nivel << " parks cleanly by its shortcut, in " << r.segundos << " s";
}

INSTANTIATE_TEST_SUITE_P(Niveles, AutopilotoAtajo, ::testing::ValuesIn(conAtajo()), [](const auto& caso) {
    return "N" + std::to_string(caso.param.nivel) + "_camion" + std::to_string(caso.param.camion);
});

}  // namespace
