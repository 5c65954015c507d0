// The front end played through the simulator on the real scenes, from a fresh store: first run,
// welcome and garage, buying and painting, driving the chosen truck in its colours, a challenge
// bought, settings, every text in another language, and a level started by keys alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/sim_process.h"

namespace {
using nlohmann::json;
const std::string kUI = "Interfaz/";
const std::string kGaraje = kUI + "VentanaGaraje/";

bool active(SimProcess& sim, const std::string& path) { return sim.ask({{"active", path}}); }
std::string text(SimProcess& sim, const std::string& path) { return sim.ask({{"text", path}}); }
void click(SimProcess& sim, const std::string& path) {
    sim.send({{"press", path}});
    sim.send({{"release", path}});
    sim.send({{"frames", 1}});
}
void key(SimProcess& sim, const std::string& k) {
    sim.send({{"key", k}, {"state", "down"}});
    sim.send({{"frames", 1}});
    sim.send({{"key", k}, {"state", "up"}});
    sim.send({{"frames", 1}});
}
json prefs(SimProcess& sim, const std::vector<std::string>& keys) { return sim.ask({{"prefs", keys}}); }
std::vector<float> rgb(const std::string& hex) {
    auto c = [&](int i) { return float(std::stoi(hex.substr(std::size_t(1 + 2 * i), 2), nullptr, 16)) / 255.0f; };
    return {c(0), c(1), c(2)};
}
void expectColour(const json& got, const std::string& hex, const std::string& what) {
    ASSERT_TRUE(got.is_array()) << what;
    const auto want = rgb(hex);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i].get<float>(), want[i], 1e-3f) << what;
}

// Every translatable text of a scene file: its path and its wordings, language by language.
struct Texto {
    std::string path;
    std::vector<std::string> wordings;
};
void collect(const json& o, const std::string& parent, std::vector<Texto>& out) {
    if (!o.contains("name")) return;  // template instances are checked in their own files
    const std::string path = parent.empty() ? o["name"].get<std::string>() : parent + "/" + o["name"].get<std::string>();
    for (auto& c : o.value("components", json::array()))
        if (c.value("type", "") == "TraduceTexto" && !c["_Idioma"].empty()) {
            Texto t{path, {}};
            for (auto& r : c["_Idioma"]) t.wordings.push_back(r.value("traduccion", ""));
            out.push_back(t);
        }
    for (auto& ch : o.value("children", json::array())) collect(ch, path, out);
}
std::vector<Texto> texts(const std::string& scene) {
    std::ifstream in(std::string(RIGPARK_ASSETS) + "/scenes/" + scene + ".json");
    json j = json::parse(in);
    std::vector<Texto> out;
    for (auto& o : j["objects"]) collect(o, "", out);
    return out;
}

// Every text shows language `idioma`; returns how many differ from the Spanish.
int expectLanguage(SimProcess& sim, const std::vector<Texto>& all, int idioma) {
    int changed = 0;
    for (const Texto& t : all) {
        const std::string shown = text(sim, t.path);
        EXPECT_EQ(shown, t.wordings[std::size_t(idioma)]) << t.path;
        changed += t.wordings[std::size_t(idioma)] != t.wordings[0];
    }
    return changed;
}
}  // namespace

TEST(MenuE2E, FromAFreshStoreToDrivingTheChosenTruckInItsColours) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"scene", "Menu"}});
    sim.send({{"frames", 2}});

    // First run: every starting value.
    json p = prefs(sim, {"primerPartida", "nivelActual", "nivelDisponible", "calidad", "sonido", "idioma", "control",
                         "marcha", "vehiculoActual", "trailerActual", "0vehiculoDesbloqueado",
                         "0trailerDesbloqueado", "premium", "volverEscenario", "minuto35", "segundo35", "volume"});
    for (auto [k, v] : std::vector<std::pair<std::string, double>>{
             {"primerPartida", 5}, {"nivelActual", 0}, {"nivelDisponible", 1}, {"calidad", 2}, {"sonido", 1},
             {"idioma", 0}, {"control", 0}, {"marcha", 0}, {"vehiculoActual", 0}, {"trailerActual", 0},
             {"0vehiculoDesbloqueado", 1}, {"0trailerDesbloqueado", 1}, {"premium", 0}, {"volverEscenario", 0},
             {"volume", 7.5}})
        EXPECT_EQ(p[k].get<double>(), v) << k;
    EXPECT_GE(p["minuto35"].get<double>(), 2.0);
    EXPECT_LE(p["segundo35"].get<double>(), 59.0);

    // The welcome window first; its start button opens the garage.
    EXPECT_TRUE(active(sim, kUI + "VentanaInicial"));
    EXPECT_FALSE(active(sim, kUI + "VentanaGaraje"));
    click(sim, kUI + "VentanaInicial/Empezar");
    EXPECT_FALSE(active(sim, kUI + "VentanaInicial"));
    EXPECT_TRUE(active(sim, kUI + "VentanaGaraje"));

    // A second start leaves every value alone and opens on the garage.
    sim.send({{"setReal", {{"minuto3", 0.5}}}});
    sim.send({{"scene", "Menu"}});
    sim.send({{"frames", 2}});
    json q = prefs(sim, {"primerPartida", "nivelDisponible", "calidad", "minuto3", "segundo35", "premium"});
    EXPECT_EQ(q["minuto3"].get<double>(), 0.5);
    EXPECT_EQ(q["segundo35"], p["segundo35"]);
    EXPECT_EQ(q["calidad"], 2);
    EXPECT_FALSE(active(sim, kUI + "VentanaInicial"));
    EXPECT_TRUE(active(sim, kUI + "VentanaGaraje"));
    EXPECT_EQ(text(sim, kGaraje + "Nombre"), "Rígido 4x2");

    // Truck 1: one coin short, then exactly its price.
    click(sim, kGaraje + "Siguiente");
    const int precio1 = std::stoi(text(sim, kGaraje + "Comprar/Precio"));
    ASSERT_GT(precio1, 0);
    sim.send({{"setInt", {{"premium", precio1 - 1}}}});
    click(sim, kGaraje + "Comprar");
    EXPECT_TRUE(active(sim, kUI + "AvisoSinDinero"));
    EXPECT_EQ(prefs(sim, {"premium", "1vehiculoDesbloqueado"}), json({{"premium", precio1 - 1}, {"1vehiculoDesbloqueado", 0}}));
    click(sim, kUI + "AvisoSinDinero/Cerrar");
    EXPECT_FALSE(active(sim, kUI + "AvisoSinDinero"));
    sim.send({{"setInt", {{"premium", precio1}}}});
    click(sim, kGaraje + "Comprar");
    EXPECT_EQ(prefs(sim, {"premium", "1vehiculoDesbloqueado", "vehiculoActual"}),
              json({{"premium", 0}, {"1vehiculoDesbloqueado", 1}, {"vehiculoActual", 1}}));
    EXPECT_TRUE(active(sim, kGaraje + "Elegir"));
    EXPECT_FALSE(active(sim, kGaraje + "Comprar"));

    // Truck 2, not owned: paint its body and rims, then buy it; the garage shows those colours.
    click(sim, kGaraje + "Siguiente");
    EXPECT_TRUE(active(sim, kGaraje + "Comprar"));
    click(sim, kGaraje + "PanelPintura/Color3");
    click(sim, kGaraje + "PanelPintura/Objetivo");
    EXPECT_EQ(sim.ask({{"get", kGaraje + "PanelPintura/Objetivo"}, {"component", "Image"}, {"field", "icon"}}), "rim");
    click(sim, kGaraje + "PanelPintura/Color6");
    EXPECT_EQ(prefs(sim, {"colorVehiculo2", "colorRin2", "2vehiculoDesbloqueado"}),
              json({{"colorVehiculo2", 3}, {"colorRin2", 6}, {"2vehiculoDesbloqueado", 0}}));
    const int precio2 = std::stoi(text(sim, kGaraje + "Comprar/Precio"));
    sim.send({{"setInt", {{"premium", precio2}}}});
    click(sim, kGaraje + "Comprar");
    EXPECT_EQ(prefs(sim, {"premium", "vehiculoActual"}), json({{"premium", 0}, {"vehiculoActual", 2}}));
    expectColour(sim.ask({{"get", "Garaje"}, {"component", "Garaje"}, {"field", "colorCuerpo"}}), "#2a9d8f", "garage body");
    expectColour(sim.ask({{"get", "Garaje"}, {"component", "Garaje"}, {"field", "colorRin"}}), "#2b2d42", "garage rims");

    // Browse away, choose the owned truck 1, then back to 2 by choosing it: the choice is stored.
    click(sim, kGaraje + "Anterior");
    click(sim, kGaraje + "Elegir");
    EXPECT_EQ(prefs(sim, {"vehiculoActual"})["vehiculoActual"], 1);
    click(sim, kGaraje + "Siguiente");
    click(sim, kGaraje + "Elegir");
    EXPECT_EQ(prefs(sim, {"vehiculoActual"})["vehiculoActual"], 2);

    // Drive level 1 with it: the spawned truck is truck 2, painted as in the garage.
    click(sim, kGaraje + "Conducir");
    EXPECT_TRUE(active(sim, kUI + "VentanaNivel"));
    click(sim, kUI + "VentanaNivel/Nivel 1");
    sim.send({{"frames", 3}});
    EXPECT_EQ(sim.ask({{"sceneName", true}}), "Escenario");
    sim.send({{"seconds", 1.2}});
    EXPECT_EQ(sim.ask({{"find", "ControlVehiculo"}}).get<std::string>().rfind("Camion2", 0), 0u)
        << sim.ask({{"find", "ControlVehiculo"}});
    expectColour(sim.ask({{"get", "Ajustes"}, {"component", "Personalizacion"}, {"field", "colorCuerpo"}}), "#2a9d8f",
                 "driving body");
    expectColour(sim.ask({{"get", "Ajustes"}, {"component", "Personalizacion"}, {"field", "colorRin"}}), "#2b2d42",
                 "driving rims");

    // Back in the menu (the level window): a challenge bought with exact coins, then played.
    sim.send({{"call", "Escenario"}, {"component", "Escenario"}, {"op", "_Volver"}});
    sim.send({{"frames", 3}});
    EXPECT_TRUE(active(sim, kUI + "VentanaNivel"));
    click(sim, kUI + "Barras/BotonDesafios");
    const std::string d = kUI + "VentanaDesafios/Bandeja/";
    EXPECT_TRUE(active(sim, kUI + "VentanaDesafios"));
    click(sim, kUI + "VentanaDesafios/Siguiente");
    EXPECT_TRUE(active(sim, d + "Desafio1"));
    click(sim, kUI + "VentanaDesafios/Anterior");
    EXPECT_TRUE(active(sim, d + "Desafio0"));
    const int precio = std::stoi(text(sim, d + "Desafio0/Precio"));
    sim.send({{"setInt", {{"premium", precio}}}});
    click(sim, d + "Desafio0/Comprar");
    EXPECT_EQ(prefs(sim, {"premium", std::to_string(precio) + "comprado"}),
              json({{"premium", 0}, {std::to_string(precio) + "comprado", 1}}));
    EXPECT_FALSE(active(sim, d + "Desafio0/Candado"));
    EXPECT_TRUE(active(sim, d + "Desafio0/Jugar"));
    click(sim, d + "Desafio0/Jugar");
    sim.send({{"frames", 3}});
    EXPECT_EQ(sim.ask({{"sceneName", true}}), "Escenario");
    EXPECT_EQ(prefs(sim, {"nivelActual", "nivelDisponible"}), json({{"nivelActual", 11}, {"nivelDisponible", 1}}));

    // Parked (the zone's six flags held through the hold): the bought level pays, and the result
    // window's next level, still locked, is greyed and leads nowhere.
    sim.send({{"seconds", 1.2}});
    for (const char* f : {"tr1", "tr2", "tr3", "tr4", "frontal", "trasera"})
        sim.send({{"set", "Escenario"}, {"component", "ControlParqueo"}, {"field", f}, {"value", true}});
    sim.send({{"seconds", 3.3}});
    ASSERT_TRUE(active(sim, "Interfaz/VentanaFinal/Completado"));
    sim.send({{"frames", 1}});
    const std::string siguiente = "Interfaz/VentanaFinal/Completado/Siguiente";
    EXPECT_FALSE(sim.ask({{"get", siguiente}, {"component", "Button"}, {"field", "interactable"}}));
    click(sim, siguiente);
    sim.send({{"call", "Escenario"}, {"component", "Escenario"}, {"op", "_SiguienteNivel"}});
    sim.send({{"frames", 3}});
    EXPECT_EQ(prefs(sim, {"nivelActual", "nivelDisponible"}), json({{"nivelActual", 11}, {"nivelDisponible", 1}}));
    EXPECT_FALSE(active(sim, "Interfaz/VentanaCarga")) << "level 12 is locked";

    // Opened by play, a challenge takes no coins: with level 12 open, the logistics one is free.
    sim.send({{"setInt", {{"nivelDisponible", 24}, {"premium", 5000}}}});
    sim.send({{"call", "Escenario"}, {"component", "Escenario"}, {"op", "_Salir"}});
    sim.send({{"frames", 3}});
    click(sim, kUI + "Barras/BotonDesafios");
    click(sim, kUI + "VentanaDesafios/Siguiente");
    EXPECT_TRUE(active(sim, d + "Desafio1/Jugar"));
    EXPECT_FALSE(active(sim, d + "Desafio1/Comprar"));
    EXPECT_FALSE(active(sim, d + "Desafio1/Candado"));
    EXPECT_EQ(prefs(sim, {"premium"})["premium"], 5000);
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

TEST(MenuE2E, SettingsQualityAndEveryTextInAnotherLanguage) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"setInt", {{"primerInicioMenu", 5}}}});
    sim.send({{"scene", "Menu"}});
    sim.send({{"frames", 2}});
    const std::vector<Texto> menu = texts("Menu"), driving = texts("Escenario");
    ASSERT_GT(menu.size(), 100u);
    ASSERT_GT(driving.size(), 40u);
    EXPECT_EQ(expectLanguage(sim, menu, 0), 0);

    click(sim, kUI + "Barras/BotonAjustes");
    const std::string s = kUI + "VentanaAjustes/";
    EXPECT_EQ(text(sim, s + "Calidad/Valor"), "Alta");
    click(sim, s + "Calidad");
    EXPECT_EQ(prefs(sim, {"calidad"})["calidad"], 0) << "quality 2 wraps to 0";
    EXPECT_EQ(text(sim, s + "Calidad/Valor"), "Baja");

    // English: every text of the menu, hidden windows included, and the option labels.
    click(sim, s + "Idioma");
    EXPECT_EQ(prefs(sim, {"idioma"})["idioma"], 1);
    EXPECT_GT(expectLanguage(sim, menu, 1), int(menu.size() / 2));
    EXPECT_EQ(text(sim, s + "Calidad/Valor"), "Low");
    EXPECT_EQ(text(sim, s + "Idioma/Valor"), "English");
    EXPECT_EQ(text(sim, kGaraje + "Nombre"), "Rigid 4x2");

    // Français, through the Portuguese: and the driving scene loads in it.
    click(sim, s + "Idioma");
    EXPECT_GT(expectLanguage(sim, menu, 2), int(menu.size() / 2));
    click(sim, s + "Idioma");
    EXPECT_GT(expectLanguage(sim, menu, 3), int(menu.size() / 2));
    EXPECT_EQ(text(sim, s + "Marcha/Valor"), "Manuelle");
    sim.send({{"scene", "Escenario"}});
    sim.send({{"frames", 2}});
    EXPECT_GT(expectLanguage(sim, driving, 3), int(driving.size() / 2));
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

TEST(MenuE2E, ALevelStartedByKeysAlone) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"setInt", {{"primerInicioMenu", 5}}}});
    sim.send({{"scene", "Menu"}});
    sim.send({{"frames", 2}});
    // The garage opens with its primary action, driving, focused.
    EXPECT_EQ(sim.ask({{"get", "Interfaz"}, {"component", "Navegacion"}, {"field", "Foco"}}),
              kGaraje + "Conducir/Foco");
    key(sim, "return");
    EXPECT_TRUE(active(sim, kUI + "VentanaNivel"));
    EXPECT_FALSE(active(sim, kUI + "VentanaGaraje"));
    // Escape goes back to the garage, Enter drives again, and the level window opens on level 1.
    key(sim, "escape");
    EXPECT_TRUE(active(sim, kUI + "VentanaGaraje"));
    key(sim, "return");
    EXPECT_EQ(sim.ask({{"get", "Interfaz"}, {"component", "Navegacion"}, {"field", "Foco"}}),
              kUI + "VentanaNivel/Nivel 1/Foco");
    key(sim, "space");
    sim.send({{"frames", 3}});
    EXPECT_EQ(sim.ask({{"sceneName", true}}), "Escenario");
    EXPECT_EQ(prefs(sim, {"nivelActual"})["nivelActual"], 0);
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

// A window over the others is the only thing that answers: the pointer finds nothing behind it,
// and the focus comes back to the button that opened it. The level window opens on the level to
// play next.
TEST(MenuE2E, AWindowOnTopIsAllThatAnswersAndTheFocusComesBackToItsOpener) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"setInt", {{"primerInicioMenu", 5}}}});
    sim.send({{"scene", "Menu"}});
    sim.send({{"frames", 2}});
    ASSERT_TRUE(active(sim, kUI + "VentanaGaraje"));
    const std::string nombre = text(sim, kGaraje + "Nombre");
    click(sim, kUI + "Barras/BotonAjustes");
    ASSERT_TRUE(active(sim, kUI + "VentanaAjustes"));
    EXPECT_TRUE(active(sim, kUI + "VeloAjustes"));
    click(sim, kGaraje + "Siguiente");  // beside the settings, over the veil
    click(sim, kUI + "Barras/BotonNiveles");
    EXPECT_EQ(text(sim, kGaraje + "Nombre"), nombre) << "the garage behind the settings browsed";
    EXPECT_FALSE(active(sim, kUI + "VentanaNivel"));
    click(sim, kUI + "VentanaAjustes/Cerrar");
    EXPECT_FALSE(active(sim, kUI + "VeloAjustes"));
    click(sim, kGaraje + "Siguiente");
    EXPECT_NE(text(sim, kGaraje + "Nombre"), nombre);

    // Not enough coins for a challenge: the notice holds the screen until it is closed, and the
    // focus then returns to the buy button that raised it.
    click(sim, kUI + "Barras/BotonDesafios");
    const std::string d = kUI + "VentanaDesafios/Bandeja/Desafio0/";
    for (int i = 0; i < 8 && sim.ask({{"get", "Interfaz"}, {"component", "Navegacion"}, {"field", "Foco"}}) !=
                                   json(d + "Comprar/Foco");
         ++i)
        key(sim, "tab");
    ASSERT_EQ(sim.ask({{"get", "Interfaz"}, {"component", "Navegacion"}, {"field", "Foco"}}), d + "Comprar/Foco");
    key(sim, "return");
    ASSERT_TRUE(active(sim, kUI + "AvisoSinDinero"));
    click(sim, kUI + "Barras/BotonNiveles");
    EXPECT_FALSE(active(sim, kUI + "VentanaNivel")) << "the level window opened under the notice";
    key(sim, "return");
    EXPECT_FALSE(active(sim, kUI + "AvisoSinDinero"));
    EXPECT_EQ(sim.ask({{"get", "Interfaz"}, {"component", "Navegacion"}, {"field", "Foco"}}), d + "Comprar/Foco");

    // Back from level 20 with 21 open: the level window opens on level 21.
    sim.send({{"setInt", {{"volverEscenario", 1}, {"nivelActual", 20}, {"nivelDisponible", 21}}}});
    sim.send({{"scene", "Menu"}});
    sim.send({{"frames", 2}});
    ASSERT_TRUE(active(sim, kUI + "VentanaNivel"));
    EXPECT_EQ(sim.ask({{"get", "Interfaz"}, {"component", "Navegacion"}, {"field", "Foco"}}),
              kUI + "VentanaNivel/Nivel 21/Foco");
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}
