#include <string>

#include "frontend/menu.h"
#include "level/game_fixture.h"
#include "platform/widgets.h"

namespace {
std::string escena(const std::string& tecla = "") {
    return R"({"objects":[
      {"name":"Garaje","shown":false},{"name":"Nivel","shown":false},{"name":"Inicial","shown":false},
      {"name":"Dinero","components":[{"type":"Text"}]},
      {"name":"Anuncio","components":[{"type":"Image","icon":"play"},{"type":"Button"}]},
      {"name":"Menu","components":[{"type":"Menu","VentanaGaraje":"Garaje","VentanaNivel":"Nivel",
        "VentanaInicial":"Inicial","TextoDinero":"Dinero","tecla":")" + tecla + R"(","nombreMoneda":"premium",
        "monto":500,"IconoBotonBonus":"Anuncio","IconoCarga":"restart","IconoVideo":"play","BotonPublicidad":"Anuncio"}]},
      {"name":"Aviso","shown":false},
      {"name":"A","components":[{"type":"Compra","Bloqueo":"A/Candado","BotonComprar":"A/Comprar",
        "FalsoBotonJugar":"A/Jugar","precio":300,"TextoPrecio":"A/Precio","AvisoSinDinero":"Aviso"}],
       "children":[{"name":"Candado"},{"name":"Comprar"},{"name":"Jugar"},
                   {"name":"Precio","components":[{"type":"Text"}]}]},
      {"name":"B","components":[{"type":"Compra","Bloqueo":"B/Candado","FalsoBotonJugar":"B/Jugar","precio":300}],
       "children":[{"name":"Candado"},{"name":"Jugar"}]},
      {"name":"C","components":[{"type":"Compra","Bloqueo":"C/Candado","BotonComprar":"C/Comprar",
        "FalsoBotonJugar":"C/Jugar","precio":600,"TextoPrecio":"C/Precio","AvisoSinDinero":"Aviso","nivel":11}],
       "children":[{"name":"Candado"},{"name":"Comprar"},{"name":"Jugar"},
                   {"name":"Precio","components":[{"type":"Text"}]}]},
      {"name":"Tres","components":[{"type":"Bandeja","_Bandeja":["Tres/P0","Tres/P1","Tres/P2"]}],
       "children":[{"name":"P0"},{"name":"P1","shown":false},{"name":"P2","shown":false}]},
      {"name":"Vacia","components":[{"type":"Bandeja"}]}
    ]})";
}
}  // namespace

class MenuTest : public GameFixture {
protected:
    // The step after the load lets the components start and update once. References taken from an
    // earlier scene must be fetched again after this call.
    void arranca(const std::string& tecla = "") {
        load(escena(tecla), "Menu");
        step();
    }
    bool visible(const std::string& p) { return at(p).shown(); }
};

TEST_F(MenuTest, OpensOnWelcomeThenGarageOrTheLevelsAfterADrive) {
    arranca();
    EXPECT_TRUE(visible("Inicial"));
    EXPECT_FALSE(visible("Garaje"));
    // The first opening leaves this mark, and the next load finds it and opens on the garage
    // instead of the welcome window.
    EXPECT_EQ(prefs().getInt("primerInicioMenu"), 5);
    arranca();
    EXPECT_FALSE(visible("Inicial"));
    EXPECT_TRUE(visible("Garaje"));
    EXPECT_FALSE(visible("Nivel"));
    // A stored 1 sends the next opening to the levels. The menu puts it back to 0 as it uses it,
    // so the load after that shows the garage again.
    prefs().setInt("volverEscenario", 1);
    arranca();
    EXPECT_TRUE(visible("Nivel"));
    EXPECT_FALSE(visible("Garaje"));
    EXPECT_EQ(prefs().getInt("volverEscenario"), 0);
    arranca();
    EXPECT_TRUE(visible("Garaje"));
}

TEST_F(MenuTest, CoinLabelFollowsTheStoreAndOnlyABoundKeyCredits) {
    prefs().setInt("premium", 40);
    arranca();
    EXPECT_EQ(comp<Text>("Dinero").text, "40");
    // Written straight to the store with no call to the menu: the label has to pick up the new
    // amount by itself within one step.
    prefs().setInt("premium", 45);
    step();
    EXPECT_EQ(comp<Text>("Dinero").text, "45");
    // Each key differs from the last, so each is a fresh press although no step runs between a
    // release and the next press.
    for (const char* k : {"m", "return", "space"}) {
        engine().input().setKey(keyCodeFromName(k), true);
        step();
        engine().input().setKey(keyCodeFromName(k), false);
    }
    EXPECT_EQ(prefs().getInt("premium"), 45) << "the shipped scene leaves the key unbound";
    arranca("m");
    engine().input().setKey(KeyCode::M, true);
    // Three steps with the key held credit 500 once, 45 + 500 = 545; a credit per step would give
    // 1545.
    step(3);
    EXPECT_EQ(prefs().getInt("premium"), 545) << "once per press, not per step held";
    // No step runs between this release and the next press, and the result below relies on the two
    // still counting as a second press. The credit would pass the largest int by 400, so the total
    // has to stop at INT32_MAX.
    engine().input().setKey(KeyCode::M, false);
    prefs().setInt("premium", INT32_MAX - 100);
    engine().input().setKey(KeyCode::M, true);
    step();
    EXPECT_EQ(prefs().getInt("premium"), INT32_MAX) << "saturates instead of wrapping negative";
}

TEST_F(MenuTest, AdvertButtonOnlyChangesItsOwnLook) {
    prefs().setInt("premium", 10);
    arranca();
    Menu& m = comp<Menu>("Menu");
    // Both calls act at once, with no step between call and check. The first swaps in the icon
    // from `IconoCarga`, the second the one from `IconoVideo`.
    m._VerAnuncio();
    EXPECT_FALSE(comp<Button>("Anuncio").interactable);
    EXPECT_EQ(comp<Image>("Anuncio").icon, "restart");
    EXPECT_TRUE(game.log().contains("Ver Anuncio"));
    m._DesbloquearBoton();
    EXPECT_TRUE(comp<Button>("Anuncio").interactable);
    EXPECT_EQ(comp<Image>("Anuncio").icon, "play");
    EXPECT_EQ(prefs().getInt("premium"), 10) << "nothing is credited";
}

TEST_F(MenuTest, UnlockableIsBoughtOnceAndSharesItsRecordByPrice) {
    // One coin short of the price of 300, so the first attempt to buy has to be refused.
    prefs().setInt("premium", 299);
    arranca();
    EXPECT_TRUE(visible("A/Candado"));
    EXPECT_FALSE(visible("A/Jugar"));
    EXPECT_EQ(comp<Text>("A/Precio").text, "300");
    comp<Compra>("A")._JugarNivel(5);
    EXPECT_EQ(prefs().getInt("nivelActual"), 0) << "not bought: the play button leads nowhere";
    // A refused purchase shows the notice and must leave both the balance and the record as they
    // were.
    comp<Compra>("A")._Comprar();
    EXPECT_TRUE(visible("Aviso"));
    EXPECT_EQ(prefs().getInt("premium"), 299);
    EXPECT_EQ(prefs().getInt("300comprado"), 0);
    // Exactly the price is enough: 300 - 300 leaves 0.
    prefs().setInt("premium", 300);
    comp<Compra>("A")._Comprar();
    EXPECT_EQ(prefs().getInt("premium"), 0);
    // The key is the price followed by `comprado`, so items with equal prices share one purchase.
    EXPECT_EQ(prefs().getInt("300comprado"), 1);
    EXPECT_FALSE(visible("A/Candado"));
    EXPECT_FALSE(visible("A/Comprar"));
    EXPECT_TRUE(visible("A/Jugar"));
    EXPECT_EQ(comp<Text>("A/Precio").text, "");
    EXPECT_TRUE(visible("B/Candado")) << "the other item mirrors the store at its next start";
    arranca();
    EXPECT_FALSE(visible("B/Candado"));
    EXPECT_TRUE(visible("B/Jugar"));
    // The level is stored during the call, but the active scene is read only after a step has run.
    comp<Compra>("A")._JugarNivel(11);
    EXPECT_EQ(prefs().getInt("nivelActual"), 11);
    step();
    EXPECT_EQ(engine().activeSceneName(), "Escenario");
}

TEST_F(MenuTest, TrayPagerWrapsBothWaysAndAnEmptyOneDoesNothing) {
    arranca();
    Bandeja& b = comp<Bandeja>("Tres");
    // One digit per tray, in order, so "010" means that just the second is shown. Comparing the
    // whole string also catches two trays shown at once or none.
    auto mostrado = [&] {
        std::string s;
        for (const char* p : {"Tres/P0", "Tres/P1", "Tres/P2"}) s += visible(p) ? "1" : "0";
        return s;
    };
    b._BandejaAnterior();
    EXPECT_EQ(mostrado(), "001") << "previous from the first shows the last";
    b._BandejaSiguiente();
    EXPECT_EQ(mostrado(), "100") << "next from the last shows the first";
    b._BandejaSiguiente();
    EXPECT_EQ(mostrado(), "010");
    // With no trays there is no index to wrap to, so both directions must leave the index at 0.
    Bandeja& vacia = comp<Bandeja>("Vacia");
    vacia._BandejaSiguiente();
    vacia._BandejaAnterior();
    EXPECT_EQ(vacia.bandejaActual, 0);
}

// A challenge sells a level early; once the player has opened that level by playing, it sells
// nothing and plays it for free. Its play button never leads to another locked level.
TEST_F(MenuTest, AChallengeForAnOpenLevelTakesNoCoinsAndPlaysOnlyWhatItOpens) {
    struct Caso {
        int disponible;
        bool abierto;
    } casos[] = {{11, false}, {12, true}, {37, true}};
    for (const Caso& c : casos) {
        prefs().setInt("premium", 1000);
        prefs().setInt("nivelDisponible", c.disponible);
        prefs().setInt("600comprado", 0);
        prefs().setInt("nivelActual", 0);
        arranca();
        SCOPED_TRACE(c.disponible);
        EXPECT_EQ(visible("C/Candado"), !c.abierto);
        EXPECT_EQ(visible("C/Comprar"), !c.abierto);
        EXPECT_EQ(visible("C/Jugar"), c.abierto);
        EXPECT_EQ(comp<Text>("C/Precio").text, c.abierto ? "" : "600");
        comp<Compra>("C")._Comprar();
        EXPECT_EQ(prefs().getInt("premium"), c.abierto ? 1000 : 400);
        comp<Compra>("C")._JugarNivel(12);
        EXPECT_EQ(prefs().getInt("nivelActual"), c.disponible > 12 ? 12 : 0) << "level 12 is not the one bought";
        comp<Compra>("C")._JugarNivel(11);
        EXPECT_EQ(prefs().getInt("nivelActual"), 11);
        step();  // the driving scene loads
    }
}
