#include <string>
#include <vector>

#include "frontend/ajustes.h"
#include "frontend/garaje.h"
#include "frontend/personalizacion.h"
#include "level/game_fixture.h"
#include "platform/rendering.h"
#include "platform/widgets.h"

namespace {
// Listed in the order of the scene's _Color table, so a stored colour of 0 is kRojo, 1 is kVerde
// and 2 is kAzul.
constexpr Color kRojo{1, 0, 0, 1}, kVerde{0, 1, 0, 1}, kAzul{0, 0, 1, 1};

// Three trucks (the first free) and two trailers; display models are hidden objects of the scene.
std::string escena() {
    auto camion = [](int i, int precio) {
        return R"({"nombre":"Camion )" + std::to_string(i) + R"(","Modelo":"Modelos/C)" + std::to_string(i) +
               R"(","precio":)" + std::to_string(precio) +
               R"(,"_MaterialCuerpo":"Pintura","_MaterialRin":"Rin","potencia":)" + std::to_string(10 + i) +
               R"(,"freno":2,"torque":3,"suspension":4,"agarre":5,
                 "_Nombre":[{"traduccion":"Camion )" + std::to_string(i) + R"("},{"traduccion":"Truck )" +
               std::to_string(i) + R"("}]})";
    };
    auto etiqueta = [](const std::string& n) {
        return R"({"name":")" + n + R"(","components":[{"type":"Text","text":"?"}]})";
    };
    return R"({"objects":[
      {"name":"Modelos","shown":false,"children":[{"name":"C0"},{"name":"C1"},{"name":"C2"},{"name":"R0"},{"name":"R1"}]},
      {"name":"Plataforma"},
      {"name":"UI","children":[)" + etiqueta("Potencia") + "," + etiqueta("Freno") + "," + etiqueta("Torque") + "," +
           etiqueta("Suspension") + "," + etiqueta("Agarre") + "," + etiqueta("Precio") + R"(,
        {"name":"Nombre","components":[{"type":"Text"},{"type":"TraduceTexto","_Idioma":[]}]},
        {"name":"Comprar"},{"name":"Elegir","shown":false},{"name":"Aviso","shown":false},{"name":"Pintura"},
        {"name":"Figuras"},{"name":"Ficha0","shown":false},{"name":"Ficha1","shown":false},
        {"name":"Icono","components":[{"type":"Image","icon":"paint"}]}]},
      {"name":"Garaje","components":[{"type":"Garaje",
        "_Vehiculo":[)" + camion(0, 0) + "," + camion(1, 100) + "," + camion(2, 250) + R"(],
        "_Trailer":[{"nombre":"Remolque 0","Modelo":"Modelos/R0","precio":0,"Ficha":"UI/Ficha0"},
                    {"nombre":"Remolque 1","Modelo":"Modelos/R1","precio":80,"freno":7,"Ficha":"UI/Ficha1"}],
        "FigurasCamion":"UI/Figuras",
        "GeneradoCamion":"Plataforma","GeneradoTrailer":"Plataforma",
        "tNombre":"UI/Nombre","tPotencia":"UI/Potencia","tFreno":"UI/Freno","tTorque":"UI/Torque",
        "tSuspension":"UI/Suspension","tAgarre":"UI/Agarre","tPrecio":"UI/Precio",
        "Comprar":"UI/Comprar","Elegir":"UI/Elegir","AvisoSinDinero":"UI/Aviso","PanelPintura":"UI/Pintura",
        "_Color":["#ff0000","#00ff00","#0000ff"],"IconoPintura":["paint","rim"]}]}
    ]})";
}
}  // namespace

class GarajeTest : public GameFixture {
protected:
    void arranca() {
        load(escena(), "Menu");
        step();
    }
    Garaje& garaje() { return comp<Garaje>("Garaje"); }
    std::string texto(const std::string& n) { return comp<Text>("UI/" + n).text; }
    bool visible(const std::string& n) { return at("UI/" + n).shown(); }
    // Reads the material itself, shared by name, so the colour seen here is the one last applied
    // by whichever component painted it.
    Color pintura() { return engine().services().rendering.sharedMaterial("Pintura").color; }
    Color rin() { return engine().services().rendering.sharedMaterial("Rin").color; }
    // Display models under the turntable that are not on their way out.
    std::vector<std::string> modelos() {
        std::vector<std::string> out;
        GameObject& p = at("Plataforma");
        for (std::size_t i = 0; i < p.childCount(); ++i)
            if (!p.child(i)->destroyed()) out.push_back(p.child(i)->name());
        return out;
    }
    // The index comes first in the key, as in "2vehiculoDesbloqueado". Trailers have their own
    // key, so this helper unlocks trucks only.
    void posee(int i) { prefs().setInt(std::to_string(i) + "vehiculoDesbloqueado", 1); }
};

TEST_F(GarajeTest, BuyingNeedsCoinsAtLeastThePrice) {
    struct Caso {
        int monedas;
        bool compra;
    };
    // The second truck costs 100. Exactly 100 coins buys it and leaves 0, 99 is refused and stays
    // 99, and 250 leaves 150.
    for (Caso c : {Caso{100, true}, Caso{99, false}, Caso{250, true}}) {
        SCOPED_TRACE(c.monedas);
        // Without this, a purchase from an earlier round would leave truck 1 already owned.
        prefs().deleteAll();
        posee(0);
        prefs().setInt("premium", c.monedas);
        arranca();
        garaje()._Siguiente();
        garaje()._Comprar();
        EXPECT_EQ(prefs().getInt("1vehiculoDesbloqueado"), c.compra ? 1 : 0);
        EXPECT_EQ(prefs().getInt("premium"), c.compra ? c.monedas - 100 : c.monedas);
        EXPECT_EQ(prefs().getInt("vehiculoActual"), c.compra ? 1 : 0) << "buying also chooses";
        EXPECT_EQ(visible("Aviso"), !c.compra);
        EXPECT_EQ(visible("Comprar"), !c.compra);
        EXPECT_EQ(visible("Elegir"), c.compra);
        // No refresh after a purchase: the price stays until the next one.
        EXPECT_EQ(texto("Precio"), "100");
    }
}

TEST_F(GarajeTest, BrowsingWrapsKeepsOneModelAndBackShowsTheChoice) {
    posee(0);
    posee(2);
    // Starts on the last of three trucks, so a single step forward has to wrap.
    prefs().setInt("vehiculoActual", 2);
    arranca();
    EXPECT_EQ(modelos(), std::vector<std::string>{"C2"});
    EXPECT_EQ(texto("Nombre"), "Camion 2");
    EXPECT_EQ(texto("Precio"), "") << "owned: no price";
    EXPECT_TRUE(visible("Elegir"));
    garaje()._Siguiente();
    step();
    EXPECT_EQ(garaje().vehiculoActual, 0) << "next on the last shows the first";
    EXPECT_EQ(modelos(), std::vector<std::string>{"C0"});
    // Two steps back from 0 go to 2 and then to 1, which covers the wrap in the other direction.
    garaje()._Anterior();
    garaje()._Anterior();
    step();
    EXPECT_EQ(garaje().vehiculoActual, 1);
    EXPECT_EQ(texto("Potencia"), "11");
    EXPECT_EQ(texto("Precio"), "100");
    EXPECT_FALSE(visible("Elegir")) << "an unowned truck cannot be chosen";
    garaje()._Elegir();
    EXPECT_EQ(prefs().getInt("vehiculoActual"), 2) << "browsing and a refused choice leave the saved one";
    // Going back rereads the saved choice, so the display returns from truck 1 to truck 2.
    garaje()._Volver();
    step();
    EXPECT_EQ(garaje().vehiculoActual, 2);
    EXPECT_EQ(modelos(), std::vector<std::string>{"C2"});
}

TEST_F(GarajeTest, PaintIsPerTruckNeedsNoOwnershipAndShowsWhenBought) {
    posee(0);
    // Exactly the price of truck 1, which is painted first and bought at the end of the test.
    prefs().setInt("premium", 100);
    arranca();
    EXPECT_EQ(pintura(), kRojo) << "never painted: entry 0 on body and rims";
    EXPECT_EQ(rin(), kRojo);
    garaje()._Siguiente();
    // Truck 1 is not owned yet, but its colour is stored all the same, under the browsed index and
    // not the saved one.
    garaje()._ElegirColor(2);
    EXPECT_EQ(prefs().getInt("colorVehiculo1"), 2);
    Image& icono = comp<Image>("UI/Icono");
    // Switches painting from body to rims and shows the second icon of IconoPintura. The next
    // colour must therefore go to colorRin1 and leave colorVehiculo1 alone.
    garaje()._CambiaBotonColor(&icono);
    EXPECT_EQ(icono.icon, "rim");
    garaje()._ElegirColor(1);
    EXPECT_EQ(prefs().getInt("colorRin1"), 1);
    EXPECT_EQ(prefs().getInt("colorVehiculo1"), 2);
    garaje()._CambiaBotonColor(&icono);
    EXPECT_TRUE(garaje().cuerpo);
    EXPECT_FALSE(garaje().rin);
    EXPECT_EQ(icono.icon, "paint");
    garaje()._Anterior();
    EXPECT_EQ(pintura(), kRojo) << "truck 0 keeps its own colours";
    garaje()._Siguiente();
    // The colours picked before the purchase must still apply: body entry 2 is blue and rim entry
    // 1 is green.
    garaje()._Comprar();
    garaje()._Elegir();
    EXPECT_EQ(pintura(), kAzul);
    EXPECT_EQ(rin(), kVerde);
}

// The garage sends a bad index to 0 whichever side it falls on: 7 is past three trucks, -2 is
// below zero and 99 is past three colours. Each correction is stored, so a later refresh has
// nothing left to report.
TEST_F(GarajeTest, StoredIndexesOutsideTheCatalogueFallBackToTheStarterOnce) {
    posee(0);
    prefs().setInt("vehiculoActual", 7);
    prefs().setInt("trailerActual", -2);
    prefs().setInt("colorVehiculo0", 99);
    game.log().takeNew();
    arranca();
    EXPECT_EQ(garaje().vehiculoActual, 0);
    EXPECT_EQ(prefs().getInt("vehiculoActual"), 0);
    EXPECT_EQ(prefs().getInt("trailerActual"), 0);
    EXPECT_EQ(prefs().getInt("colorVehiculo0"), 0);
    EXPECT_EQ(pintura(), kRojo);
    EXPECT_EQ(game.log().takeNew().size(), 3u) << "one line per bad value";
    garaje()._Actualizar();
    EXPECT_TRUE(game.log().takeNew().empty());
}

// Three trucks and two trailers: the count itself is one past the last entry.
TEST_F(GarajeTest, AStoredIndexIsKeptOnlyInsideItsCatalogue) {
    struct Case {
        int truck, trailer;
        int truckShown, trailerShown;
    } cases[] = {{2, 1, 2, 1}, {3, 2, 0, 0}, {4, 3, 0, 0}, {-1, -1, 0, 0}, {2147483647, -2147483647 - 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.truck << " " << c.trailer);
        posee(0);
        prefs().setInt("vehiculoActual", c.truck);
        prefs().setInt("trailerActual", c.trailer);
        arranca();
        EXPECT_EQ(garaje().vehiculoActual, c.truckShown);
        EXPECT_EQ(garaje().trailerActual, c.trailerShown);
        EXPECT_EQ(prefs().getInt("vehiculoActual"), c.truckShown);
        EXPECT_EQ(prefs().getInt("trailerActual"), c.trailerShown);
    }
}

TEST_F(GarajeTest, OnlyAnOwnedTruckOrTrailerCanBeChosen) {
    posee(0);
    prefs().setInt("0trailerDesbloqueado", 1);
    arranca();
    garaje()._Siguiente();  // truck 1, not owned
    garaje()._Elegir();
    EXPECT_EQ(prefs().getInt("vehiculoActual"), 0);
    garaje()._ModoTrailer();
    garaje()._Siguiente();  // trailer 1, not owned
    garaje()._Elegir();
    EXPECT_EQ(prefs().getInt("trailerActual"), 0);
    prefs().setInt("1trailerDesbloqueado", 1);
    arranca();
    garaje()._ModoTrailer();
    garaje()._Siguiente();
    garaje()._Elegir();
    EXPECT_EQ(prefs().getInt("trailerActual"), 1);
}

// The trailers' tab is a catalogue: each truck tows the trailer its hitch takes, so the tab shows
// each trailer alone with its own card in place of the trucks' figures, and sells or chooses nothing.
TEST_F(GarajeTest, TrailerTabIsACatalogueOfCardsThatSellsNothing) {
    posee(0);
    prefs().setInt("premium", 500);
    arranca();
    garaje()._Siguiente();  // truck 1, not owned: its buy button shows
    ASSERT_TRUE(visible("Comprar"));
    garaje()._ModoTrailer();
    step();
    EXPECT_EQ(modelos(), std::vector<std::string>{"R0"});
    const struct {
        const char* nombre;
        bool ficha0, ficha1;
    } pasos[] = {{"Remolque 0", true, false}, {"Remolque 1", false, true}, {"Remolque 0", true, false}};
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.nombre);
        EXPECT_EQ(texto("Nombre"), p.nombre);
        EXPECT_EQ(visible("Ficha0"), p.ficha0);
        EXPECT_EQ(visible("Ficha1"), p.ficha1);
        EXPECT_FALSE(visible("Figuras")) << "the trucks' figures would read 0 for a trailer";
        EXPECT_FALSE(visible("Pintura"));
        EXPECT_FALSE(visible("Comprar"));
        EXPECT_FALSE(visible("Elegir"));
        EXPECT_EQ(texto("Precio"), "");
        garaje()._Siguiente();
    }
    EXPECT_EQ(prefs().getInt("premium"), 500);
    garaje()._ModoVehiculo();
    step();
    EXPECT_EQ(modelos(), std::vector<std::string>{"C1"});
    EXPECT_TRUE(visible("Figuras"));
    EXPECT_FALSE(visible("Ficha0") || visible("Ficha1"));
    EXPECT_TRUE(visible("Comprar")) << "the trucks' tab sells as before";
    EXPECT_TRUE(visible("Pintura"));
}

// Trailers take no paint of their own: their rims share the rim material and wear the colour of the
// truck that will tow them, the chosen one, whichever truck was browsed last.
TEST_F(GarajeTest, TrailerTabShowsTheChosenTrucksRimColour) {
    posee(0);
    posee(1);
    prefs().setInt("vehiculoActual", 1);
    prefs().setInt("colorRin1", 1);
    prefs().setInt("colorRin2", 2);
    arranca();
    EXPECT_EQ(rin(), kVerde);
    // Browsing moves to truck 2 while the saved choice stays at 1; the trailer tab must follow the
    // saved one.
    garaje()._Siguiente();
    EXPECT_EQ(rin(), kAzul) << "the browsed truck shows its own rims";
    garaje()._ModoTrailer();
    EXPECT_EQ(rin(), kVerde);
    garaje()._Siguiente();
    EXPECT_EQ(rin(), kVerde);
    // Changed while the scene is running, so the next refresh must read the saved truck again.
    // Truck 0 has no stored rim colour, which gives entry 0, red.
    prefs().setInt("vehiculoActual", 7);
    garaje()._Anterior();
    EXPECT_EQ(rin(), kRojo) << "a stored truck outside the catalogue falls back to the starter's colours";
}

TEST_F(GarajeTest, NameFollowsTheLanguage) {
    posee(0);
    prefs().setInt("idioma", 1);
    arranca();
    EXPECT_EQ(texto("Nombre"), "Truck 0");
    // The catalogue has two name records, so index 3 has none and the first is used. The stored
    // language is picked up at the next refresh, without a reload.
    prefs().setInt("idioma", 3);
    garaje()._Siguiente();
    EXPECT_EQ(texto("Nombre"), "Camion 1") << "a language with no record shows the first";
}

// The first-run set-up buys the starting truck through the garage.
TEST_F(GarajeTest, FirstRunBuysTheStartingTruck) {
    // The scene has no labels, display models or colours, so set-up and purchase must also work
    // with those references unset.
    load(R"({"objects":[
      {"name":"Ajustes","components":[{"type":"Ajustes","menu":true,"_Garaje":"Garaje"}]},
      {"name":"Plataforma"},{"name":"Comprar"},{"name":"Elegir","shown":false},
      {"name":"Garaje","components":[{"type":"Garaje","_Vehiculo":[{"nombre":"A","precio":0},{"nombre":"B","precio":5}],
        "GeneradoCamion":"Plataforma","Comprar":"Comprar","Elegir":"Elegir"}]}]})",
         "Menu");
    // Stored after the load but before the step in which the set-up runs. The starting truck costs
    // 0, so the 3 coins must remain.
    prefs().setInt("premium", 3);  // left from a delete-all that kept nothing else
    step();
    EXPECT_EQ(prefs().getInt("0vehiculoDesbloqueado"), 1);
    EXPECT_EQ(prefs().getInt("premium"), 3);
    EXPECT_FALSE(at("Comprar").shown());
    EXPECT_TRUE(at("Elegir").shown());
    // The catalogue entry in memory must agree with the stored key, not just the preferences.
    EXPECT_TRUE(comp<Garaje>("Garaje")._Vehiculo[0].desbloqueado);
}

TEST_F(GarajeTest, DrivingScenePaintsTheChosenTruck) {
    const std::string escena = R"({"objects":[{"name":"P","components":[{"type":"Personalizacion",
        "MaterialCuerpo":"Pintura","MaterialRin":"Rin","_Color":["#ff0000","#00ff00","#0000ff"]}]}]})";
    prefs().setInt("vehiculoActual", 1);
    prefs().setInt("colorVehiculo1", 2);
    prefs().setInt("colorRin1", 1);
    // A decoy: if the component read truck 0's key instead of the chosen truck's, the body would
    // turn out green and not blue.
    prefs().setInt("colorVehiculo0", 1);
    load(escena, "Escenario");
    step();
    EXPECT_EQ(pintura(), kAzul);
    EXPECT_EQ(rin(), kVerde);
    // Three colours give the valid indexes 0 to 2, so 3 is the first one past the end. The scene
    // is loaded again because the component must start anew to apply it.
    prefs().setInt("colorRin1", 3);
    load(escena, "Escenario");
    step();
    EXPECT_EQ(rin(), kRojo) << "outside the table: entry 0";
}
