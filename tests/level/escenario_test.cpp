// The driving scene's lifecycle on a cut-down scene: zone placement, the loading sequence, pause,
// next level, restart and the ways back to the menu.
#include "level/escenario.h"
#include "level/game_fixture.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "sound/reproductor.h"

namespace {
std::string zonas() {
    std::string z;
    for (int i = 0; i < 36; ++i)
        z += std::string(i ? "," : "") + R"({"name":"Z)" + std::to_string(i) +
             R"(","children":[{"name":"M","children":[{"name":"P","position":[)" + std::to_string(i) +
             R"(,0,)" + std::to_string(2 * i) + R"(],"rotation":[0,30,0]}]}]})";
    return z;
}
const std::string kScene = R"({"objects":[
  {"name":"Escenario","tag":"Escenario","components":[
    {"type":"Escenario","Nivel":"Nivel","VentanaCarga":"UI/Carga","VentanaMando":"UI/Mando","_Reproductor":"Musica",
     "Boton":["UI/Pausa1","UI/Pausa2"],"BotonSiguiente":"UI/Final/Siguiente"},
    {"type":"Generador","enabled":false,"_Escenario":"Escenario","Nivel":"Zonas",
     "ZonaParqueo":[{"template":"zonas/zona_camion0"},{"template":"test/car_prueba"}]},
    {"type":"GeneraCamion","enabled":false,"_GeneraCamion":"Escenario","PuntoCamion":"Inicio"},
    {"type":"Entrada","enabled":false},
    {"type":"ControlCamara","enabled":false},
    {"type":"ControlParqueo","enabled":false}]},
  {"name":"Zonas","children":[)" + zonas() + R"(]},
  {"name":"Inicio"},
  {"name":"Nivel","shown":false},
  {"name":"Musica","components":[{"type":"AudioSource"},{"type":"Reproductor","enabled":false,"RecursoAudio":"Musica"}]},
  {"name":"UI","children":[{"name":"Carga","shown":false},{"name":"Mando","shown":false},
    {"name":"Pausa1","shown":false},{"name":"Pausa2","shown":false},
    {"name":"Final","shown":false,"children":[{"name":"Siguiente","components":[{"type":"Layout"},{"type":"Button"}]}]}]}]})";
}  // namespace

class EscenarioTest : public GameFixture {
protected:
    // The preferences are written before the load because components start on the first frame,
    // which step() runs here. The loading sequence is therefore already 0.02 s old on return. A
    // further call loads a new scene, so don't keep the returned reference across calls.
    Escenario& start(int nivel, int vehiculo = 0, int sonido = 1) {
        prefs().setInt("nivelActual", nivel);
        prefs().setInt("vehiculoActual", vehiculo);
        prefs().setInt("sonido", sonido);
        load(kScene, "Escenario");
        step();
        return comp<Escenario>("Escenario");
    }
    // Finds the component through its registered type name, so the test needs no header for it.
    // The name must be registered and the component must sit on "Escenario", as both results are
    // dereferenced directly.
    bool on(const char* type) {
        const Registry::Entry* e = game.registry().find(type);
        return at("Escenario").findComponent(*e->type)->enabled();
    }
};

TEST_F(EscenarioTest, ZoneStandsAtTheLevelsPointWithTheTrucksTemplate) {
    struct Case {
        int nivel, vehiculo;
        const char* template_;
    } cases[] = {{0, 0, "ZonaCamion0"}, {12, 0, "ZonaCamion0"}, {12, 1, "CarroPrueba"}};
    for (auto& c : cases) {
        start(c.nivel, c.vehiculo);
        // Searching by the template's root name proves which template was chosen, and the pose
        // checked below proves which zone was.
        GameObject* zona = scene().find(c.template_);
        ASSERT_NE(zona, nullptr) << c.nivel << " " << c.vehiculo;
        EXPECT_NEAR(zona->position().x, c.nivel, 1e-4);
        EXPECT_NEAR(zona->position().z, 2 * c.nivel, 1e-4);
        EXPECT_NEAR(zona->eulerAngles().y, 30, 1e-3);
        // The generator was authored disabled and its zone now exists, so it was enabled, ran and
        // went off again within the first frame.
        EXPECT_FALSE(on("Generador"));
    }
}

TEST_F(EscenarioTest, LoadingBringsThingsUpEveryFifthOfASecondAndShowsTheWindowForOneSecond) {
    start(3);
    EXPECT_TRUE(at("UI/Carga").shown());
    EXPECT_TRUE(game.log().contains("vehiculoActual 0 has no truck template here; using truck 0"))
        << "the spawner ran at once";
    EXPECT_FALSE(on("Entrada"));
    // With the frame from start(), the checks fall at about 0.22, 0.62, 0.82 and 1.02 s, each just
    // after a fifth of a second. Each pair of checks shows one thing already up and the next one
    // still down.
    seconds(0.2);
    EXPECT_TRUE(on("Entrada") && at("UI/Mando").shown());
    EXPECT_FALSE(on("ControlCamara"));
    seconds(0.4);
    EXPECT_TRUE(on("ControlCamara"));
    EXPECT_FALSE(at("Nivel").shown());
    seconds(0.2);
    EXPECT_TRUE(at("Nivel").shown());
    EXPECT_TRUE(at("UI/Carga").shown());
    EXPECT_FALSE(on("ControlParqueo"));
    seconds(0.2);
    EXPECT_TRUE(on("ControlParqueo"));
    EXPECT_FALSE(at("UI/Carga").shown());
}

TEST_F(EscenarioTest, MusicFollowsSonidoAtTheEndOfLoading) {
    for (int sonido : {0, 1, 7}) {
        start(0, 0, sonido);
        // For 0 and 1 the music is off beforehand, so 1 has to turn it on. For 7 it is on
        // beforehand and has to stay on.
        comp<Reproductor>("Musica").setEnabled(sonido == 7);  // 7 leaves the authored state alone
        seconds(1.1);
        EXPECT_EQ(comp<Reproductor>("Musica").enabled(), sonido != 0) << sonido;
    }
}

TEST_F(EscenarioTest, PauseTogglesTimeScaleButtonsAndMusic) {
    Escenario& e = start(0);
    // Waits out the one-second loading sequence, so that the pause acts on a running scene.
    seconds(1.1);
    e._Pausar();
    EXPECT_EQ(engine().time().timeScale(), 0);
    EXPECT_TRUE(at("UI/Pausa1").shown() && at("UI/Pausa2").shown());
    // The headless platform's audio source records the calls made on it, and back() is the latest
    // one.
    auto& musica = static_cast<RecordingAudioSource&>(comp<AudioSource>("Musica"));
    EXPECT_EQ(musica.calls.back(), "pause");
    e._Pausar();
    EXPECT_EQ(engine().time().timeScale(), 1);
    EXPECT_FALSE(at("UI/Pausa1").shown());
    EXPECT_EQ(musica.calls.back(), "unPause");
}

TEST_F(EscenarioTest, LeavingOperations) {
    struct Case {
        const char* op;
        int nivel, volver;
        int nivelDespues, volverDespues;
        const char* escena;
    } cases[] = {
        {"_SiguienteNivel", 35, 0, 0, 0, "Escenario"},
        {"_SiguienteNivel", 5, 0, 6, 0, "Escenario"},
        {"_Reiniciar", 5, 0, 5, 0, "Escenario"},
        {"_Volver", 35, 0, 36, 1, "Menu"},
        {"_Salir", 5, 1, 5, 1, "Menu"},
    };
    for (auto& c : cases) {
        Escenario& e = start(c.nivel);
        prefs().setInt("nivelDisponible", 36);
        prefs().setInt("volverEscenario", c.volver);
        seconds(1.1);
        e._Pausar();  // every way out restores the time scale
        at("UI/Carga").setShown(false);
        e.type().operation(c.op)->invoke(e, Arg{});
        EXPECT_EQ(engine().time().timeScale(), 1) << c.op;
        EXPECT_TRUE(at("UI/Carga").shown()) << c.op;
        EXPECT_FALSE(comp<Reproductor>("Musica").enabled()) << c.op;
        EXPECT_EQ(prefs().getInt("nivelActual"), c.nivelDespues) << c.op;
        EXPECT_EQ(prefs().getInt("volverEscenario"), c.volverDespues) << c.op;
        step();  // the scene named is loaded at the end of the frame
        EXPECT_EQ(engine().activeSceneName(), c.escena) << c.op << " " << engine().lastLoadError();
    }
}

// The next level is only ever an open one: a challenge's early level leads nowhere new, and the
// result window's button says so before it is pressed.
TEST_F(EscenarioTest, NextLevelLeadsOnlyToAnOpenLevel) {
    struct Case {
        int nivel, disponible;
        bool abre;
        int nivelDespues;
    } cases[] = {{5, 7, true, 6}, {5, 6, false, 5}, {11, 3, false, 11}, {35, 1, true, 0}, {35, 37, true, 0}};
    for (auto& c : cases) {
        Escenario& e = start(c.nivel);
        prefs().setInt("nivelDisponible", c.disponible);
        seconds(1.1);
        EXPECT_TRUE(comp<Button>("UI/Final/Siguiente").interactable);
        at("UI/Final").setShown(true);
        step();
        EXPECT_EQ(comp<Button>("UI/Final/Siguiente").interactable, c.abre) << c.nivel << " of " << c.disponible;
        e._SiguienteNivel();
        EXPECT_EQ(prefs().getInt("nivelActual"), c.nivelDespues) << c.nivel << " of " << c.disponible;
        EXPECT_EQ(at("UI/Carga").shown(), c.abre) << "a locked next level loads nothing";
        step();  // a reload happens here
    }
}
