#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "level/elegir_nivel.h"
#include "level/game_fixture.h"
#include "level/genera_camion.h"
#include "platform/widgets.h"

namespace {

// "Niveles" carries CargarNivel; its child n holds, first child of first child, the start point
// of level n + 1. Start point k sits at (k, 0, 10k).
std::string levelScene() {
    // Three lists grow together: the paths CargarNivel refers to, the content objects behind those
    // paths, and the groups holding the start points. Their order must match, because the level
    // number indexes them.
    std::string nivel, grupos, contenido;
    for (int i = 0; i < 36; ++i) {
        // The separator is empty for the first entry, which keeps the joined JSON free of a
        // leading comma.
        std::string sep = i ? "," : "", n = std::to_string(i), k = std::to_string(i + 1);
        nivel += sep + "\"Contenido/N" + n + "\"";
        contenido += sep + R"({"name":"N)" + n + R"(","shown":false})";
        // The z coordinate is k followed by a literal 0, which makes ten times k: child 11 has k =
        // 12 and stands at (12, 0, 120).
        grupos += sep + R"({"name":"G)" + n + R"(","children":[{"name":"P","children":[{"name":"Punto","position":[)" + k +
                  ",0," + k + R"(0],"rotation":[0,90,0]}]}]})";
    }
    // Content and maps start hidden, so whatever is shown after the first frame was switched on by
    // the level. "Inicio" lies at negative coordinates that no generated point has, so a truck
    // left there is easy to tell from one that was moved.
    return R"({"objects":[
      {"name":"Contenido","children":[)" + contenido + R"(]},
      {"name":"Mapas","children":[{"name":"M0","shown":false},{"name":"M1","shown":false},{"name":"M2","shown":false}]},
      {"name":"Niveles","components":[{"type":"CargarNivel","Nivel":[)" + nivel + R"(],
         "Mapa":["Mapas/M0","Mapas/M1","Mapas/M2"]}],"children":[)" + grupos + R"(]},
      {"name":"Inicio","position":[-5,0,-5]},
      {"name":"Escenario","components":[{"type":"GeneraCamion","_GeneraCamion":"Escenario",
         "Vehiculo":[{"template":"caja_a"},{"template":"caja_b"}],"PuntoCamion":"Inicio","_CargarNivel":"Niveles"}]}
    ]})";
}

// Creates a platform per case instead of sharing one, since the asset folder is a constructor
// option and these cases need their own templates.
class NivelTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test in a process. The template's root name equals its
    // file name, which lets a test recognise the spawned truck, and its "Player" tag is what the
    // tag lookup finds.
    static void SetUpTestSuite() {
        std::filesystem::create_directories(assets() + "/templates");
        for (std::string name : {"caja_a", "caja_b"})
            std::ofstream(assets() + "/templates/" + name + ".json")
                << R"({"name":")" << name << R"(","tag":"Player","children":[{"name":"Cabina"}]})";
    }
    // Per process: ctest runs the cases of this suite in parallel.
    static std::string assets() { return ::testing::TempDir() + "rigpark_nivel_assets_" + std::to_string(getpid()); }

    // The caller owns the platform, and the scene lives inside it, so the result must be kept
    // alive for as long as scene references are in use. The preferences are set before the load
    // because the components start in the single frame run here.
    std::unique_ptr<HeadlessPlatform> start(int nivel, int vehiculo) {
        auto g = std::make_unique<HeadlessPlatform>(HeadlessOptions{assets(), "", true, 1}, registerGameComponents);
        g->prefs().setInt("nivelActual", nivel);
        g->prefs().setInt("vehiculoActual", vehiculo);
        std::string err;
        bool ok = g->engine().loadSceneJsonNow("Escenario", nlohmann::json::parse(levelScene()), "t", err);
        // Fatal assertions can't be used in a function that returns a value, so a failed load is
        // recorded and the platform is still returned. Callers then assert that a scene exists
        // before using it.
        if (!ok) ADD_FAILURE() << err;
        g->engine().frame(0.02f);
        return g;
    }
};

}  // namespace

TEST_F(NivelTest, LevelShowsItsContentAndMap) {
    struct Case {
        int nivel, mapa;
    } cases[] = {{0, 0}, {11, 0}, {12, 1}, {23, 1}, {24, 2}, {35, 2}};
    // The rows sit on both sides of each map change: levels 0 to 11 use map 0, 12 to 23 map 1 and
    // 24 to 35 map 2. Looking at all the content and maps also catches a second one left visible.
    for (auto& c : cases) {
        auto g = start(c.nivel, 0);
        ASSERT_NE(g->engine().scene(), nullptr);
        Scene& s = *g->engine().scene();
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(s.find("Contenido/N" + std::to_string(i))->shown(), i == c.nivel) << c.nivel;
        for (int m = 0; m < 3; ++m) EXPECT_EQ(s.find("Mapas/M" + std::to_string(m))->shown(), m == c.mapa) << c.nivel;
    }
}

TEST_F(NivelTest, TruckSpawnsOnceAtTheLevelsStartPoint) {
    struct Case {
        int nivel, vehiculo;
        Vec3 at;
        const char* name;
    } cases[] = {
        {0, 0, {-5, 0, -5}, "caja_a"},   // level 0 keeps the authored point
        {12, 1, {12, 0, 120}, "caja_b"},  // level n starts under child n - 1
        {1, 0, {1, 0, 10}, "caja_a"},
    };
    for (auto& c : cases) {
        auto g = start(c.nivel, c.vehiculo);
        ASSERT_NE(g->engine().scene(), nullptr);
        // Runs a second frame after the one in start(); by then the truck must exist and the
        // spawner must have switched itself off.
        g->engine().frame(0.02f);
        Scene& s = *g->engine().scene();
        auto& gen = *s.find("Escenario")->getComponent<GeneraCamion>();
        ASSERT_NE(gen.VehiculoGenerado, nullptr);
        EXPECT_EQ(gen.VehiculoGenerado->name(), c.name);
        // Level 12 must put the truck at (12, 0, 120), the point under child 11. Level 0 has no
        // child before it, so its truck stays at "Inicio".
        Vec3 p = gen.VehiculoGenerado->position();
        EXPECT_NEAR(p.x, c.at.x, 1e-4);
        EXPECT_NEAR(p.z, c.at.z, 1e-4);
        EXPECT_FALSE(gen.enabled());
        // The tag comes from the template's root, so the lookup must return the same object that
        // the spawner remembers.
        EXPECT_EQ(s.findWithTag("Player"), gen.VehiculoGenerado);
    }
}

TEST_F(NivelTest, OutOfRangeLevelAndTruckFallBackWithALogLine) {
    auto g = start(36, 7);  // 36 is what returning to the menu after the last level stores
    ASSERT_NE(g->engine().scene(), nullptr);
    g->engine().frame(0.02f);
    auto& gen = *g->engine().scene()->find("Escenario")->getComponent<GeneraCamion>();
    ASSERT_NE(gen.VehiculoGenerado, nullptr);
    EXPECT_EQ(gen.VehiculoGenerado->name(), "caja_a");
    // The two fallbacks differ: the bad level number is replaced by 0 in the store, while the bad
    // truck number is replaced for this scene alone.
    EXPECT_EQ(g->prefs().getInt("nivelActual"), 0);
    EXPECT_EQ(g->prefs().getInt("vehiculoActual"), 7);  // the garage's choice is kept
    EXPECT_TRUE(g->engine().scene()->find("Contenido/N0")->shown());
    EXPECT_TRUE(g->log().contains("nivelActual 36 is not a level; playing level 0"));
    EXPECT_TRUE(g->log().contains("vehiculoActual 7 has no truck template here; using truck 0"));
}

class ElegirNivelTest : public GameFixture {
protected:
    // Loads a fresh menu with the given number of open levels. Buttons are authored locked, with
    // the padlock shown and the star hidden, so an open level needs all three changed. Times and
    // star ratings must be stored before this call, since the menu fills its texts in the frame
    // run at the end.
    void open(int disponible) {
        prefs().setInt("nivelDisponible", disponible);
        std::string botones, bloqueos, superados, objetos;
        for (int i = 0; i < 36; ++i) {
            std::string n = std::to_string(i), sep = i ? "," : "";
            botones += sep + "\"Ventana/Nivel " + std::to_string(i + 1) + "\"";
            bloqueos += sep + "\"Ventana/Nivel " + std::to_string(i + 1) + "/Candado\"";
            superados += sep + "\"Ventana/Nivel " + std::to_string(i + 1) + "/Estrella\"";
            // The object name counts from 1 and the click argument from 0: "Nivel 5" passes 4.
            objetos += sep + R"({"name":"Nivel )" + std::to_string(i + 1) +
                       R"(","components":[{"type":"Layout"},{"type":"Button","interactable":false,
                 "onClick":[{"target":"Menu","component":"ElegirNivel","op":"_CargarNivel","arg":)" + n + R"(}]}],
               "children":[{"name":"Etiqueta","components":[{"type":"Text"}]},{"name":"Tiempo","components":[{"type":"Text"}]},
                 {"name":"Candado"},{"name":"Estrella","shown":false},
                 {"name":"Estrellas","children":[{"name":"E0","shown":false},{"name":"E1","shown":false},{"name":"E2","shown":false}]}]})";
        }
        load(R"({"objects":[{"name":"Menu","components":[{"type":"ElegirNivel","BotonNivel":[)" + botones +
             R"(],"IconoBloqueo":[)" + bloqueos + R"(],"IconoSuperado":[)" + superados +
             R"(],"VentanaNivel":"Ventana","VentanaCargando":"Cargando"}]},
             {"name":"Ventana","children":[)" + objetos + R"(]},{"name":"Cargando","shown":false}]})",
             "Menu");
        step();
    }
    // Takes the level number counted from 0 and adds one for the object name.
    Button& boton(int i) { return comp<Button>("Ventana/Nivel " + std::to_string(i + 1)); }
};

TEST_F(ElegirNivelTest, OpenLevelsAreInteractiveAndUnlocked) {
    for (int disponible : {1, 5, 37}) {
        open(disponible);
        // The stored count can be 37 once the last level is done, so it is capped at the 36
        // buttons. From here on the local variable hides the open() method, which is why the call
        // comes first.
        int open = disponible > 36 ? 36 : disponible;
        for (int i = 0; i < 36; ++i) {
            std::string p = "Ventana/Nivel " + std::to_string(i + 1);
            EXPECT_EQ(boton(i).interactable, i < open) << disponible << " " << i;
            EXPECT_EQ(at(p + "/Candado").shown(), i >= open) << disponible << " " << i;
            EXPECT_EQ(at(p + "/Estrella").shown(), i < open) << disponible << " " << i;
            EXPECT_EQ(comp<Text>(p + "/Etiqueta").text, "Nivel " + std::to_string(i + 1));
        }
    }
}

TEST_F(ElegirNivelTest, ShowsBestTimesRoundedWithoutALeadingSpace) {
    // Keys count levels from 0, so "minuto3" belongs to "Nivel 4". The 7.6 seconds round up to 8,
    // and a level with no stored time reads 00:00.
    prefs().setReal("minuto3", 2);
    prefs().setReal("segundo3", 7.6f);
    open(5);
    EXPECT_EQ(comp<Text>("Ventana/Nivel 4/Tiempo").text, "02:08");
    EXPECT_EQ(comp<Text>("Ventana/Nivel 9/Tiempo").text, "00:00");
}

TEST_F(ElegirNivelTest, ButtonsShowTheStarsEachLevelEarned) {
    // Stored ratings, a missing one and two out of range (a hostile save) on the first levels.
    const int guardadas[] = {3, 1, 0, 2, -4, 99};
    // A zero is not written, so the third level has no key at all, and its missing rating must
    // read as no stars.
    for (int i = 0; i < 6; ++i)
        if (guardadas[i]) prefs().setInt("estrellas" + std::to_string(i), guardadas[i]);
    open(8);
    // Ratings are limited to 0 to 3: -4 shows no star and 99 shows three.
    const int vistas[] = {3, 1, 0, 2, 0, 3};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(at("Ventana/Nivel " + std::to_string(i + 1) + "/Estrellas/E" + std::to_string(k)).shown(), k < vistas[i])
                << "level " << i << " star " << k;
}

TEST_F(ElegirNivelTest, CorruptBestTimesReadAsNone) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float minutes, seconds;
        const char* shown;
    } cases[] = {{1e38f, 1e38f, "00:00"}, {-4, -1e30f, "00:00"}, {inf, std::nanf(""), "00:00"}, {3, 61, "00:00"},
                 {-1, 20, "00:00"}, {2.6f, 58.7f, "03:59"}};
    for (const Case& c : cases) {
        prefs().setReal("minuto2", c.minutes);
        prefs().setReal("segundo2", c.seconds);
        open(5);
        EXPECT_EQ(comp<Text>("Ventana/Nivel 3/Tiempo").text, c.shown) << c.minutes << " " << c.seconds;
    }
}

TEST_F(ElegirNivelTest, ChoosingAnOpenLevelLoadsTheDrivingSceneALockedOneIsIgnored) {
    open(5);
    // With five levels open, 0 to 4 can be played, so 5 is the first locked one. Calling the
    // operation directly bypasses the disabled button and tests the operation's own check.
    comp<ElegirNivel>("Menu")._CargarNivel(5);
    EXPECT_EQ(prefs().getInt("nivelActual"), 0);
    EXPECT_FALSE(at("Cargando").shown());
    // This goes through the button's onClick entry, so it also covers the argument 4 stored in the
    // scene.
    boton(4).click();
    EXPECT_EQ(prefs().getInt("nivelActual"), 4);
    EXPECT_TRUE(at("Cargando").shown());
    EXPECT_FALSE(at("Ventana").shown());
    step();  // the load happens at the end of the frame
    // Either outcome proves that the driving scene was requested: it became active, or the load
    // error names its file.
    EXPECT_TRUE(engine().activeSceneName() == "Escenario" ||
                engine().lastLoadError().find("Escenario.json") != std::string::npos);
}
