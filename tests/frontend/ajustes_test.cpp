#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/headless/recording_audio.h"
#include "frontend/ajustes.h"
#include "level/elegir_nivel.h"
#include "level/game_fixture.h"
#include "platform/widgets.h"
#include "sound/reproductor.h"

namespace {
// The scene text builds both the level buttons and the objects they point to from this count, and
// the first-run test expects one pair of best times for each index from 0 to 4.
constexpr int kNiveles = 5;

// The value text begins as "?", which is no label of any list, so a test can tell a label that was
// never written from one that was.
std::string boton(const std::string& nombre) {
    return R"({"name":")" + nombre + R"(","children":[{"name":"Titulo"},{"name":"Valor","components":[{"type":"Text","text":"?"}]}]})";
}

// A settings object first (it must start before the level select), two languages of labels.
std::string escena(bool menu) {
    // Builds quoted paths joined by commas, with no comma before the first:
    // "Niveles/N0","Niveles/N1" and so on. The paths must match the object names built into hijos
    // below.
    std::string niveles;
    for (int i = 0; i < kNiveles; ++i) niveles += std::string(i ? "," : "") + "\"Niveles/N" + std::to_string(i) + "\"";
    std::string hijos;
    for (int i = 0; i < kNiveles; ++i) hijos += std::string(i ? "," : "") + R"({"name":"N)" + std::to_string(i) + "\"}";
    // The ghost labels run "Si","No" while the others run from off to on, because the stored key
    // is sinFantasma: 0 means the ghost is shown and reads "Si". The music player is authored
    // disabled, so finding it enabled later proves that the settings switched it on. The windows
    // start hidden for the same reason.
    return R"({"objects":[
      {"name":"Ajustes","components":[{"type":"Ajustes","menu":)" + std::string(menu ? "true" : "false") + R"(,
        "_Idioma":[
          {"nombre":"es","nombreCalidad":["Baja","Media","Alta"],"nombreSonido":["No","Si"],
           "nombreIdioma":["Espanol","Ingles"],"nombreControl":["Volante","Flechas"],"nombreMarcha":["Manual","Automatica"],"nombreFantasma":["Si","No"]},
          {"nombre":"en","nombreCalidad":["Low","Mid","High"],"nombreSonido":["Off","On"],
           "nombreIdioma":["Spanish","English"],"nombreControl":["Wheel","Arrows"],"nombreMarcha":["Manual","Automatic"],"nombreFantasma":["On","Off"]}],
        "VentanaCarga":"Carga","BotonCalidad":"Ajustes/Calidad","BotonSonido":"Ajustes/Sonido","_Reproductor":"Musica",
        "BotonIdioma":"Ajustes/Idioma","BotonControl":"Ajustes/Control","BotonMarcha":"Ajustes/Marcha","BotonFantasma":"Ajustes/Fantasma",
        "_ElegirNivel":"Menu","TutorialCamara":"Tutorial"}],
       "children":[)" + boton("Calidad") + "," + boton("Sonido") + "," + boton("Idioma") + "," + boton("Control") + "," +
           boton("Marcha") + "," + boton("Fantasma") + R"(,
         {"name":"Oculta","shown":false,"children":[{"name":"Saludo","components":[{"type":"Text"},
           {"type":"TraduceTexto","_Idioma":[{"traduccion":"Hola"},{"traduccion":"Hello"}]}]}]}]},
      {"name":"Fuera","components":[{"type":"Text"},
        {"type":"TraduceTexto","_Idioma":[{"traduccion":"Hola"},{"traduccion":"Hello"}]}]},
      {"name":"Menu","components":[{"type":"ElegirNivel","BotonNivel":[)" + niveles + R"(]}]},
      {"name":"Niveles","children":[)" + hijos + R"(]},
      {"name":"Musica","components":[{"type":"AudioSource"},
        {"type":"Reproductor","enabled":false,"RecursoAudio":"Musica","listaMusica":["tema"]}]},
      {"name":"Carga","shown":false},
      {"name":"Tutorial","shown":false},
      {"name":"Ventana","shown":false,"children":[{"name":"Aviso"}]}
    ]})";
}

// Remembers every write, in order, over a plain map.
class StoreQueAnota final : public PreferencesStore {
public:
    // A missing key reads as 0, and the lookup also inserts it into the map. Reads are not noted
    // in escrituras, so they cannot disturb the order checks.
    int getInt(std::string_view k) override { return ints[std::string(k)]; }
    void setInt(std::string_view k, int v) override { anota(k); ints[std::string(k)] = v; }
    float getReal(std::string_view k) override { return reals[std::string(k)]; }
    void setReal(std::string_view k, float v) override { anota(k); reals[std::string(k)] = v; }
    // Clears the values only; the record of writes stays until a test clears it.
    void deleteAll() override { ints.clear(), reals.clear(); }
    // Holds keys without values, with whole numbers and reals in one sequence, so the order can be
    // checked across both kinds of write.
    std::vector<std::string> escrituras;
    std::map<std::string, int> ints;
    std::map<std::string, float> reals;

private:
    void anota(std::string_view k) { escrituras.emplace_back(k); }
};
}  // namespace

class AjustesTest : public GameFixture {
protected:
    // The scene's player lists the clip "tema", so the clip is registered before a test loads a
    // scene.
    void SetUp() override { game.audio().addClip("tema", 30); }
    // The flag sets both the component's menu field and the scene name, keeping the two in
    // agreement. The single step lets the components start before the test looks at them.
    Scene& arranca(bool menu = true) {
        Scene& s = load(escena(menu), menu ? "Menu" : "Escenario");
        step();
        return s;
    }
    Ajustes& ajustes() { return comp<Ajustes>("Ajustes"); }
    std::string valor(const std::string& boton) { return comp<Text>("Ajustes/" + boton + "/Valor").text; }
    // The cast is unchecked and relies on the headless engine creating recording sources. Another
    // audio back end under this fixture would make it undefined behaviour.
    RecordingAudioSource& musica() { return static_cast<RecordingAudioSource&>(comp<AudioSource>("Musica")); }
    // Must come before arranca. Without the marker the first-run set-up would overwrite what the
    // test stored, for example turning a calidad of 1 into 2.
    void marcaInstalado() { prefs().setInt("primerPartida", 5); }
};

TEST_F(AjustesTest, FreshInstallWritesEveryStartingValue) {
    // Starts away from the expected 2, so the later check proves that the stored quality was
    // applied to the platform.
    game.app().quality = 0;
    arranca();
    // Neither premium nor tutorial is among the writes listed in the next test; their zeros here
    // are what an unwritten key reads as.
    const std::map<std::string, int> esperados = {
        {"nivelActual", 0}, {"nivelDisponible", 1}, {"calidad", 2},      {"sonido", 1},
        {"idioma", 0},      {"control", 0},         {"marcha", 0},       {"vehiculoActual", 0},
        {"trailerActual", 0}, {"volverEscenario", 0}, {"0vehiculoDesbloqueado", 1},
        {"0trailerDesbloqueado", 1}, {"primerPartida", 5}, {"premium", 0}, {"tutorial", 0}};
    for (auto& [clave, v] : esperados) EXPECT_EQ(prefs().getInt(clave), v) << clave;
    EXPECT_FLOAT_EQ(prefs().getReal("volume"), 7.5f);

    // The times are checked by range instead of by exact value. One fractional number among the
    // ten read is enough to show that they are not rounded to whole ones.
    bool fraccion = false;
    for (int n = 0; n < kNiveles; ++n) {
        float m = prefs().getReal("minuto" + std::to_string(n)), s = prefs().getReal("segundo" + std::to_string(n));
        EXPECT_GE(m, 2.0f) << n;
        EXPECT_LE(m, 4.0f) << n;
        EXPECT_GE(s, 1.0f) << n;
        EXPECT_LE(s, 59.0f) << n;
        fraccion |= m != std::floor(m) || s != std::floor(s);
    }
    EXPECT_TRUE(fraccion) << "best times are reals, not whole numbers";
    EXPECT_EQ(prefs().getReal("minuto" + std::to_string(kNiveles)), 0.0f) << "one pair per level button only";

    // The level select, starting after the settings, already sees the first level open.
    EXPECT_EQ(comp<ElegirNivel>("Menu").nivelDisponible, 1);
    EXPECT_EQ(game.app().quality, 2);
    EXPECT_EQ(valor("Calidad"), "Alta");
    EXPECT_EQ(valor("Sonido"), "Si");
    EXPECT_EQ(valor("Idioma"), "Espanol");
    EXPECT_EQ(valor("Control"), "Volante");
    EXPECT_EQ(valor("Marcha"), "Manual");
}

// The marker has to be the last write: a set-up interrupted earlier then leaves no marker, and the
// next start runs it again from the beginning.
TEST_F(AjustesTest, SetUpWritesInOrderWithTheMarkerLastAndOnlyOnce) {
    StoreQueAnota store;
    Services& e = engine().services();
    // Borrows the engine's own services and swaps in the recording store alone. The members are
    // filled by position, so this list must follow the order in which Services declares them.
    Services s{e.time, e.scenes, store, e.input, e.log, e.random, e.app, e.physics, e.audio, e.rendering, e.widgets};
    // Each call builds a new scene over the same store, so the second call stands for a later
    // start. The set-up is called directly, without loading a scene file or stepping.
    auto corre = [&] {
        Scene escena("Menu", s);
        ElegirNivel* niveles = escena.createObject("Menu")->add<ElegirNivel>();
        // Only the number of buttons matters here, so null entries will do: two of them give
        // minuto0, segundo0, minuto1 and segundo1.
        niveles->BotonNivel.assign(2, nullptr);
        Ajustes* a = escena.createObject("Ajustes")->add<Ajustes>();
        a->menu = true;
        a->_ElegirNivel = niveles;
        a->_ConfiguracionInicial();
    };
    store.ints["nivelDisponible"] = 9;  // left by a set-up cut short before its marker
    corre();
    // Comparing the whole list makes an extra, missing or repeated write fail as well as a wrong
    // order.
    EXPECT_EQ(store.escrituras,
              (std::vector<std::string>{"0vehiculoDesbloqueado", "0trailerDesbloqueado", "nivelActual", "nivelDisponible",
                                        "calidad", "sonido", "idioma", "control", "marcha", "volume", "vehiculoActual",
                                        "trailerActual", "volverEscenario", "minuto0", "segundo0", "minuto1", "segundo1",
                                        "primerPartida"}));
    EXPECT_EQ(store.ints["nivelDisponible"], 1);
    // Forgets the record but keeps the values, so the marker from the first run is still stored
    // when the second begins.
    store.escrituras.clear();
    corre();
    EXPECT_TRUE(store.escrituras.empty());
}

TEST_F(AjustesTest, SecondStartKeepsProgressAndImprovedTimes) {
    arranca();
    prefs().setInt("nivelDisponible", 7);
    prefs().setInt("calidad", 1);
    // Zero minutes lies outside the 2 to 4 that the set-up hands out, so a repeated set-up could
    // not restore this value by chance.
    prefs().setReal("minuto3", 0.0f);
    prefs().setReal("segundo3", 42.5f);
    // A generated time that the test never edits; it must survive too, which rules out drawing new
    // times at each start.
    float otro = prefs().getReal("segundo1");
    arranca();
    EXPECT_EQ(prefs().getInt("nivelDisponible"), 7);
    EXPECT_EQ(prefs().getInt("calidad"), 1);
    EXPECT_EQ(prefs().getReal("minuto3"), 0.0f);
    EXPECT_EQ(prefs().getReal("segundo3"), 42.5f);
    EXPECT_EQ(prefs().getReal("segundo1"), otro);
    EXPECT_EQ(valor("Calidad"), "Media");
}

// A press stores the old index plus one, wrapped by the number of labels. With three quality
// labels 2 goes to 0 and 0 goes to 1; with two control labels 1 goes back to 0.
TEST_F(AjustesTest, NextValueWrapsByTheLabelCountAndStores) {
    struct Caso {
        const char* clave;
        // Pointers to members let one loop press a different button for each row of the table.
        void (Ajustes::*op)();
        const char* boton;
        int guardado, esperado;
        const char* etiqueta;
    };
    const Caso casos[] = {
        {"calidad", &Ajustes::_Calidad, "Calidad", 2, 0, "Baja"},
        {"calidad", &Ajustes::_Calidad, "Calidad", 0, 1, "Media"},
        {"sonido", &Ajustes::_Sonido, "Sonido", 1, 0, "No"},
        {"control", &Ajustes::_Control, "Control", 0, 1, "Flechas"},
        {"control", &Ajustes::_Control, "Control", 1, 0, "Volante"},
        {"marcha", &Ajustes::_Marcha, "Marcha", 1, 0, "Manual"},
        {"marcha", &Ajustes::_Marcha, "Marcha", 0, 1, "Automatica"},
        {"sinFantasma", &Ajustes::_Fantasma, "Fantasma", 0, 1, "No"},
        {"sinFantasma", &Ajustes::_Fantasma, "Fantasma", 1, 0, "Si"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clave) + " from " + std::to_string(c.guardado));
        marcaInstalado();
        // Stored before the scene loads, so each row starts from a known index and not from what
        // the previous row left behind.
        prefs().setInt(c.clave, c.guardado);
        arranca();
        (ajustes().*c.op)();
        EXPECT_EQ(prefs().getInt(c.clave), c.esperado);
        EXPECT_EQ(valor(c.boton), c.etiqueta);
        // The conversion to std::string makes this compare the text; two const char pointers would
        // compare addresses. Quality is the one option in the table that must also reach the
        // platform.
        if (std::string(c.clave) == "calidad") {
            EXPECT_EQ(game.app().quality, c.esperado);
        }
    }
}

TEST_F(AjustesTest, LanguageRelabelsEveryOptionAndWraps) {
    marcaInstalado();
    prefs().setInt("calidad", 1);
    arranca();
    ajustes()._IdiomaSiguiente();
    EXPECT_EQ(prefs().getInt("idioma"), 1);
    EXPECT_EQ((std::vector<std::string>{valor("Calidad"), valor("Sonido"), valor("Idioma"), valor("Control"),
                                        valor("Marcha")}),
              (std::vector<std::string>{"Mid", "Off", "English", "Wheel", "Manual"}));
    ajustes()._IdiomaSiguiente();
    EXPECT_EQ(prefs().getInt("idioma"), 0);
    EXPECT_EQ(valor("Calidad"), "Media");
    ajustes()._EstableceIdioma(1);
    EXPECT_EQ(valor("Idioma"), "English");
    EXPECT_EQ(valor("Control"), "Wheel");
    // A language the records do not hold is the first one, as every translated text shows it.
    ajustes()._EstableceIdioma(7);
    EXPECT_EQ(prefs().getInt("idioma"), 0);
    EXPECT_EQ(valor("Idioma"), "Espanol");
    EXPECT_EQ(ajustes().totalIdioma, 2);
}

TEST_F(AjustesTest, MusicFollowsTheStoredSwitchAndTheButton) {
    marcaInstalado();
    prefs().setInt("sonido", 1);
    arranca();
    // The first step lets the settings enable the player; this one gives the player a frame of its
    // own to begin playing.
    step();
    EXPECT_TRUE(comp<Reproductor>("Musica").enabled());
    EXPECT_TRUE(musica().isPlaying());
    // A player that is already running is paused and resumed, not stopped and started again. The
    // last recorded call tells these apart, which isPlaying alone could not.
    ajustes()._Sonido();
    EXPECT_EQ(musica().calls.back(), "pause");
    EXPECT_FALSE(musica().isPlaying());
    ajustes()._Sonido();
    EXPECT_EQ(musica().calls.back(), "unPause");
    EXPECT_TRUE(musica().isPlaying());

    // Now the player stays disabled from the start, so the press below has nothing to resume and
    // must enable it instead.
    prefs().setInt("sonido", 0);
    arranca();
    step();
    EXPECT_FALSE(comp<Reproductor>("Musica").enabled());
    EXPECT_FALSE(musica().isPlaying());
    ajustes()._Sonido();  // never ran in this scene: switching on starts it
    step();
    EXPECT_TRUE(comp<Reproductor>("Musica").enabled());
    EXPECT_TRUE(musica().isPlaying());
    EXPECT_EQ(prefs().getInt("sonido"), 1);
}

// Outside the menu the stored quality still replaces the platform's 3 with 1, but the labels keep
// their "?" and the label counts are never taken, so totalCalidad stays 0.
TEST_F(AjustesTest, DrivingSceneAppliesQualityLeavesLabelsAndMusicAlone) {
    marcaInstalado();
    prefs().setInt("calidad", 1);
    game.app().quality = 3;
    arranca(false);
    step();
    EXPECT_EQ(game.app().quality, 1);
    EXPECT_EQ(valor("Calidad"), "?");
    EXPECT_EQ(valor("Sonido"), "?");
    EXPECT_FALSE(comp<Reproductor>("Musica").enabled());
    EXPECT_EQ(ajustes().totalCalidad, 0);
}

TEST_F(AjustesTest, AFreshSaveFirstOpenedInTheDrivingSceneGetsABestTimeForEveryLevel) {
    load(R"({"objects":[{"name":"Ajustes","components":[{"type":"Ajustes","menu":false}]}]})", "Escenario");
    step();
    EXPECT_EQ(prefs().getInt("primerPartida"), 5);
    for (int n : {0, 17, 35}) {
        EXPECT_GE(prefs().getReal("minuto" + std::to_string(n)), 2.0f) << n;
        EXPECT_GE(prefs().getReal("segundo" + std::to_string(n)), 1.0f) << n;
    }
    EXPECT_EQ(prefs().getReal("minuto36"), 0.0f);
}

// A menu start must not use up the tutorial. The first driving scene shows it and stores 5 under
// tutorial; the next one finds that value and leaves the window hidden as authored.
TEST_F(AjustesTest, TutorialShowsOnTheFirstDriveOnly) {
    marcaInstalado();
    arranca(true);
    EXPECT_FALSE(at("Tutorial").shown());
    EXPECT_EQ(prefs().getInt("tutorial"), 0);
    arranca(false);
    EXPECT_TRUE(at("Tutorial").shown());
    EXPECT_EQ(prefs().getInt("tutorial"), 5);
    arranca(false);
    EXPECT_FALSE(at("Tutorial").shown());
}

TEST_F(AjustesTest, ResolutionChoices) {
    struct Caso {
        std::vector<int> pulsos;
        int ancho, alto;
    };
    // Choice 1 gives 1280 by 720 and choice 2 gives 1920 by 1080. A 7 matches neither: after 2 it
    // keeps 1920 by 1080, and pressed alone it ends at 1280 by 720.
    const Caso casos[] = {{{1}, 1280, 720}, {{2}, 1920, 1080}, {{1, 7}, 1280, 720}, {{2, 7}, 1920, 1080}, {{7}, 1280, 720}};
    for (const Caso& c : casos) {
        // The trace number is ten times the count of presses plus the last press, so {1} shows as
        // 11 and {7} as 17.
        SCOPED_TRACE(c.pulsos.size() * 10 + std::size_t(c.pulsos.back()));
        marcaInstalado();
        arranca();
        // The platform object outlives each round, so its size is zeroed after start-up; otherwise
        // a size left by an earlier row could satisfy the checks.
        game.app().width = game.app().height = 0;
        game.app().fullScreen = false;
        for (int r : c.pulsos) ajustes()._Resolucion(r);
        EXPECT_EQ(game.app().width, c.ancho);
        EXPECT_EQ(game.app().height, c.alto);
        EXPECT_TRUE(game.app().fullScreen);
        // The last choice is stored as pressed, even a 7 that names no size of its own.
        EXPECT_EQ(prefs().getInt("resolucion"), c.pulsos.back());
    }
}

TEST_F(AjustesTest, WindowOperations) {
    marcaInstalado();
    arranca();
    Ajustes& a = ajustes();
    GameObject& ventana = at("Ventana");
    GameObject& aviso = at("Ventana/Aviso");
    a._Activar(&ventana);
    EXPECT_TRUE(ventana.shown());
    a._Desactivar(&ventana);
    EXPECT_FALSE(ventana.shown());
    // The toggle flips the object's own flag even while a parent hides it.
    a._DesAct(&aviso);
    EXPECT_FALSE(aviso.shown());
    a._DesAct(&aviso);
    EXPECT_TRUE(aviso.shown());

    a._AbrirEnlace("https://example.org/juego");
    // Only the https address may appear in openedUrls; the file address is dropped without a
    // record.
    a._AbrirEnlace("file:///etc/passwd");
    EXPECT_EQ(game.app().openedUrls, (std::vector<std::string>{"https://example.org/juego"}));
    a._Salir();
    EXPECT_TRUE(game.app().quitRequested);

    // The loading window appears at once, but the scene changes during the next step. The window
    // must therefore be checked first, and references taken from the old scene must not be used
    // afterwards.
    a._CargarNivel("Menu");
    EXPECT_TRUE(at("Carga").shown());
    step();
    // Both scenes are called "Menu", so the name alone proves nothing; the missing button below
    // shows that the scene was really replaced.
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_EQ(scene().find("Ajustes/Calidad"), nullptr) << "the authored menu replaced the test scene";
}

TEST_F(AjustesTest, LanguageStepReachesHiddenTextsBelowTheSettingsOnly) {
    marcaInstalado();
    arranca();
    ajustes()._IdiomaSiguiente();
    EXPECT_EQ(comp<Text>("Ajustes/Oculta/Saludo").text, "Hello") << "a hidden window opened later is already translated";
    EXPECT_EQ(comp<Text>("Fuera").text, "Hola") << "texts elsewhere change at their next scene load";
    // Setting a language directly retranslates the hidden text in the same way as stepping to the
    // next one.
    ajustes()._EstableceIdioma(0);
    EXPECT_EQ(comp<Text>("Ajustes/Oculta/Saludo").text, "Hola");
}

// A hand-edited or damaged save can hold any int; the settings bring it into range once, say so,
// and every later press cycles normally instead of overflowing.
TEST_F(AjustesTest, StoredIndexesOutsideTheirListsAreBroughtIntoRangeOnce) {
    struct Caso {
        const char* clave;
        int guardado;
        int leido;
        const char* boton;
        int trasPulsar;
    };
    const Caso casos[] = {
        {"calidad", INT_MAX, 2, "Calidad", 0}, {"sonido", INT_MAX, 1, "Sonido", 0},
        {"idioma", INT_MAX, 0, "Idioma", 1},   {"control", INT_MAX, 1, "Control", 0},
        {"marcha", INT_MAX, 1, "Marcha", 0},   {"calidad", -3, 0, "Calidad", 1},
        {"marcha", INT_MIN, 0, "Marcha", 1},   {"sinFantasma", INT_MAX, 1, "Fantasma", 0},
    };
    const std::map<std::string, void (Ajustes::*)()> pulsa = {
        {"Calidad", &Ajustes::_Calidad}, {"Sonido", &Ajustes::_Sonido}, {"Idioma", &Ajustes::_IdiomaSiguiente},
        {"Control", &Ajustes::_Control}, {"Marcha", &Ajustes::_Marcha}, {"Fantasma", &Ajustes::_Fantasma}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clave) + " = " + std::to_string(c.guardado));
        prefs().deleteAll();
        marcaInstalado();
        prefs().setInt(c.clave, c.guardado);
        game.log().takeNew();
        arranca();
        EXPECT_EQ(prefs().getInt(c.clave), c.leido) << "written back in range";
        int lineas = 0;
        for (auto& l : game.log().takeNew()) lineas += l.find(c.clave) != std::string::npos;
        EXPECT_EQ(lineas, 1);
        EXPECT_FALSE(valor(c.boton).empty()) << "the label shows a value of the list";
        (ajustes().*pulsa.at(c.boton))();
        EXPECT_EQ(prefs().getInt(c.clave), c.trasPulsar);
        arranca();
        EXPECT_TRUE(game.log().takeNew().empty()) << "said once, not at every start";
    }
}

// The label counts are not taken in a driving scene, so the limit here is the platform's own
// number of quality levels, and the corrected index is stored as well as applied.
TEST_F(AjustesTest, DrivingSceneClampsQualityToThePlatformLevels) {
    marcaInstalado();
    prefs().setInt("calidad", INT_MAX);
    arranca(false);
    EXPECT_EQ(game.app().quality, game.app().qualityLevelCount() - 1);
    EXPECT_EQ(prefs().getInt("calidad"), game.app().qualityLevelCount() - 1);
}

// One rule for a language the records do not hold: the first language, for the settings' labels
// and for every translated text alike.
TEST_F(AjustesTest, AnUnknownLanguageIsTheFirstOneEverywhere) {
    for (int guardado : {2, 9, -1}) {
        SCOPED_TRACE(guardado);
        prefs().deleteAll();
        marcaInstalado();
        prefs().setInt("idioma", guardado);
        arranca();
        EXPECT_EQ(valor("Idioma"), "Espanol");
        EXPECT_EQ(comp<Text>("Fuera").text, "Hola");
        ajustes()._IdiomaSiguiente();
        EXPECT_EQ(valor("Idioma"), "English") << "the next language after the first";
    }
}
