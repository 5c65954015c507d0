// What a level authors about itself: its limit handed to the parking controller (a bad one refused
// with a log line), its own zones preferred by the zone placer, and the trailer each truck's hitch
// takes spawned on its spot.
#include "level/datos_nivel.h"
#include "level/game_fixture.h"
#include "parking/control_parqueo.h"

namespace {
// Builds a scene whose parking controller starts with a limit of 4, beside a "Nivel" object
// holding the given component. That 4 is what a refused limit must leave in place.
std::string escena(const std::string& datosNivel) {
    return R"({"objects":[
      {"name":"Escenario","tag":"Escenario","components":[{"type":"ControlParqueo","tiempoLimite":4,"enabled":false}]},
      {"name":"Nivel","components":[)" + datosNivel + R"(]}]})";
}
}  // namespace

class DatosNivelTest : public GameFixture {};

TEST_F(DatosNivelTest, TheLevelsLimitReachesTheParkingControllerABadOneIsRefused) {
    // The good limit comes first. Nothing here empties the log between cases, so a good one placed
    // after a bad one could still find the earlier warning. Zero is the edge: it is refused just
    // as -2 is.
    struct Caso {
        float limite, esperado;
        bool aviso;
    } casos[] = {{1.5f, 1.5f, false}, {0, 4, true}, {-2, 4, true}};
    for (const Caso& c : casos) {
        load(escena(R"({"type":"DatosNivel","tiempoLimite":)" + std::to_string(c.limite) + "}"), "Escenario");
        step();
        EXPECT_FLOAT_EQ(comp<ControlParqueo>("Escenario").tiempoLimite, c.esperado) << c.limite;
        EXPECT_EQ(game.log().contains("Nivel: tiempoLimite must be above 0; the scene's limit stays"), c.aviso) << c.limite;
    }
}

TEST_F(DatosNivelTest, TheLevelsOwnZoneIsPlacedForTheChosenTruckTheScenesOtherwise) {
    // Level 0's point carries its own zones (by truck); level 1's does not.
    const std::string zonas = R"({"name":"Zonas","children":[
        {"name":"Z0","children":[{"name":"M","children":[{"name":"P","position":[3,0,4],"components":[
          {"type":"ZonaNivel","ZonaParqueo":[{"template":"test/car_prueba"},{"template":"zonas/camion1_dificil_fondo"}]}]}]}]},
        {"name":"Z1","children":[{"name":"M","children":[{"name":"P","position":[5,0,6]}]}]},
        {"name":"Z2","children":[{"name":"M","children":[{"name":"P","position":[7,0,6],"components":[
          {"type":"ZonaNivel","ZonaParqueo":[]}]}]}]}]})";
    struct Caso {
        int nivel, camion;
        const char* plantilla;
        float x;
    } casos[] = {{0, 0, "CarroPrueba", 3}, {0, 1, "ZonaCamion1", 3}, {1, 1, "ZonaCamion0", 5},
                 {2, 0, "ZonaCamion0", 7}};  // a level's empty list is no list: the scene's serve
    for (const Caso& c : casos) {
        prefs().setInt("nivelActual", c.nivel);
        prefs().setInt("vehiculoActual", c.camion);
        load(R"({"objects":[{"name":"Escenario","components":[{"type":"Generador","Nivel":"Zonas",
               "ZonaParqueo":[{"template":"zonas/zona_camion0"},{"template":"zonas/zona_camion0"}]}]},)" + zonas + "]}",
             "Escenario");
        step();
        GameObject* z = scene().find(c.plantilla);
        ASSERT_NE(z, nullptr) << c.nivel << " " << c.camion;
        EXPECT_FLOAT_EQ(z->position().x, c.x);
    }
}

// The truck's number picks the entry in the Remolque list, 0 for Remolque0 and 1 for Remolque1,
// and the trailer must appear at the spawn point's z of -9.
TEST_F(DatosNivelTest, EachTruckMeetsTheTrailerItsHitchTakes) {
    for (int camion : {0, 1}) {
        prefs().setInt("vehiculoActual", camion);
        load(R"({"objects":[{"name":"Punto","position":[2,0,-9],"components":[{"type":"GeneraRemolque",
               "Remolque":[{"template":"remolques/remolque0"},{"template":"remolques/remolque1"}]}]}]})", "Escenario");
        step();
        const GeneraRemolque& g = comp<GeneraRemolque>("Punto");
        ASSERT_NE(g.RemolqueGenerado, nullptr) << camion;
        EXPECT_EQ(g.RemolqueGenerado->name(), camion == 0 ? "Remolque0" : "Remolque1");
        EXPECT_FLOAT_EQ(g.RemolqueGenerado->position().z, -9.0f);
    }
}
