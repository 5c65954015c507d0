#include "camera/guia_zona_parqueo.h"
#include "camera/camera_fixture.h"
#include "camera/mini_mapa.h"

#include <cmath>

namespace {

const char* kMapScene = R"({"objects":[
  {"name":"Camion","tag":"Player","position":[12,0.4,-30],"rotation":[0,90,0]},
  {"name":"Zona","tag":"ZonaParqueo","position":[40,0,7],"rotation":[0,15,0]},
  {"name":"CamaraMapa","components":[{"type":"Camera","orthographic":true,"orthographicSize":50}]},
  {"name":"UI","children":[{"name":"Pequeno"},{"name":"Grande"}]},
  {"name":"Marcas","children":[{"name":"Camion"},{"name":"Zona"}]},
  {"name":"Flecha","position":[3,4,5]},
  {"name":"Mapa","components":[
    {"type":"MiniMapa","_Camara":"CamaraMapa","CamaraMiniMapa":"CamaraMapa","BotonPequeño":"UI/Pequeno",
     "BotonGrande":"UI/Grande","GuiaObjeto":"Marcas/Camion","GuiaZonaParqueo":"Marcas/Zona"},
    {"type":"GuiaZonaParqueo","GuiaObjeto":"Flecha"}]}
]})";

class MiniMapaTest : public GameFixture {
protected:
    void SetUp() override {
        load(kMapScene, "Escenario");
        step();
    }
    MiniMapa& mapa() { return comp<MiniMapa>("Mapa"); }
    Camera& camara() { return comp<Camera>("CamaraMapa"); }
};

TEST_F(MiniMapaTest, MapHangsAboveTheTruckHeadingUpWhateverItsPitchAndRoll) {
    struct Case {
        Vec3 angles;
        float altura;
    } cases[] = {{{0, 90, 0}, 10}, {{12, 90, -8}, 10}, {{-20, 90, 25}, 20}};
    for (auto& k : cases) {
        at("Camion").setRotation(fromEuler(k.angles));
        mapa().alturaMP = k.altura;
        step();
        GameObject& cam = at("CamaraMapa");
        expectVec(cam.position(), {12, k.altura, -30});
        expectVec(cam.forward(), {0, -1, 0});  // straight down
        expectVec(cam.up(), {1, 0, 0});        // map-up along the truck's heading, +x
        expectVec(at("Marcas/Camion").forward(), {1, 0, 0});  // turned 90 about the vertical
        expectVec(at("Marcas/Camion").up(), {0, 1, 0});
        // The zone's marker lies as the bay does, whatever the truck's heading.
        const float r = 15 / kDegreesPerRadian;
        expectVec(at("Marcas/Zona").forward(), {std::sin(r), 0, std::cos(r)});
        expectVec(at("Marcas/Zona").up(), {0, 1, 0});
        expectVec(at("Marcas/Camion").position(), {12, k.altura / 10, -30});
        expectVec(at("Marcas/Zona").position(), {40, k.altura / 10, 7});
        // The guide lies flat, rolled by the heading, and stays where it was put.
        GameObject& guia = at("Flecha");
        expectVec(guia.forward(), {0, -1, 0});
        expectVec(guia.up(), {-1, 0, 0});
        expectVec(guia.position(), {3, 4, 5});
    }
}

TEST_F(MiniMapaTest, ScaleAlternatesFarAndNearFromTheAuthoredState) {
    step(3);
    EXPECT_FLOAT_EQ(camara().orthographicSize, 50);
    EXPECT_TRUE(at("UI/Pequeno").shown() && at("UI/Grande").shown());
    struct State {
        int actual;
        float size;
    } after[] = {{1, 90}, {0, 50}, {1, 90}, {0, 50}};  // near is the scale the scene opened with
    for (auto& s : after) {
        mapa()._CambiaMiniMapa();
        EXPECT_EQ(mapa().miniMapaActual, s.actual);
        EXPECT_FLOAT_EQ(camara().orthographicSize, s.size);
        EXPECT_EQ(at("UI/Pequeno").shown(), s.actual == 0);
        EXPECT_EQ(at("UI/Grande").shown(), s.actual == 1);
    }
}

TEST_F(MiniMapaTest, TheFarScaleTakesInAZoneBeyondItsLeastSize) {
    // Truck at (12, -30) heading +x; the zone at (40, 7) lies within 90 m, one 200 m out does not.
    mapa()._CambiaMiniMapa();
    step();
    EXPECT_FLOAT_EQ(camara().orthographicSize, 90);
    at("Zona").setPosition({12 + 200, 0, -30});
    step();
    EXPECT_GT(camara().orthographicSize, 200) << "the zone must be inside the far map";
    EXPECT_FALSE(mapa().zonaFueraDelMapa);
    mapa()._CambiaMiniMapa();
    step();
    EXPECT_FLOAT_EQ(camara().orthographicSize, 50);
    EXPECT_TRUE(mapa().zonaFueraDelMapa) << "near, the edge arrow points at it";
}

// A truck with its zone and the map's two zone markers: the slab over the zone and the edge arrow.
const char* kEdgeScene = R"({"objects":[
  {"name":"Camion","tag":"Player","position":[100,0.4,-50]},
  {"name":"Zona","tag":"ZonaParqueo","position":[0,0,0]},
  {"name":"CamaraMapa","components":[{"type":"Camera","orthographic":true,"orthographicSize":25,"aspect":1.2}]},
  {"name":"Marcas","children":[{"name":"Camion"},{"name":"Zona"},{"name":"Borde","shown":false}]},
  {"name":"Mapa","components":[
    {"type":"MiniMapa","_Camara":"CamaraMapa","CamaraMiniMapa":"CamaraMapa","GuiaObjeto":"Marcas/Camion",
     "GuiaZonaParqueo":"Marcas/Zona","GuiaBordeZona":"Marcas/Borde","margenBorde":0.12}]}
]})";

// The map shows 25 m either side of the truck up and down and 30 m across; the edge marker sits 3 m
// inside that, so 22 m up or down and 27 m across, on the line from the truck to the zone.
class MiniMapaBordeTest : public GameFixture {};

TEST_F(MiniMapaBordeTest, ZoneBeyondTheEdgeShowsAnArrowOnTheEdgePointingAtIt) {
    load(kEdgeScene, "Escenario");
    step();
    struct Case {
        float heading;
        Vec3 zona;  // from the truck
        float size;
        bool fuera;
        Vec3 borde;  // where the arrow stands, from the truck
    } cases[] = {
        {0, {0, 0, 20}, 25, false, {}},
        {0, {25, 0, 0}, 25, false, {}},  // across, the map is wider than it is tall
        {0, {0, 0, 60}, 25, true, {0, 0, 22}},
        {0, {0, 0, -200}, 25, true, {0, 0, -22}},
        {0, {-90, 0, 0}, 25, true, {-27, 0, 0}},
        {0, {60, 0, 60}, 25, true, {22, 0, 22}},      // beyond the top edge before the side one
        {0, {-100, 0, 50}, 25, true, {-27, 0, 13.5f}},  // beyond the side edge first
        {90, {60, 0, 0}, 25, true, {22, 0, 0}},       // straight ahead of a truck heading +x: the top
        {90, {0, 0, -28}, 25, true, {0, 0, -27}},     // to its right: the right-hand side
        {0, {0, 0, 60}, 90, false, {}},               // the far scale takes it in
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << k.heading << ", zone at " << k.zona.x << "," << k.zona.z
                                        << ", size " << k.size);
        GameObject& camion = at("Camion");
        camion.setRotation(fromEuler(0, k.heading, 0));
        at("Zona").setPosition(camion.position() + k.zona);
        comp<Camera>("CamaraMapa").orthographicSize = k.size;
        step();
        const MiniMapa& mapa = comp<MiniMapa>("Mapa");
        const GameObject& losa = *mapa.GuiaZonaParqueo;
        const GameObject& flecha = *mapa.GuiaBordeZona;
        EXPECT_EQ(mapa.zonaFueraDelMapa, k.fuera);
        EXPECT_EQ(losa.shown(), !k.fuera);
        EXPECT_EQ(flecha.shown(), k.fuera);
        const float altura = mapa.alturaMP / 10;
        if (!k.fuera) {
            expectVec(losa.position(), {camion.position().x + k.zona.x, altura, camion.position().z + k.zona.z});
            continue;
        }
        expectVec(flecha.position(), {camion.position().x + k.borde.x, altura, camion.position().z + k.borde.z}, 1e-3f);
        const float largo = std::sqrt(k.zona.x * k.zona.x + k.zona.z * k.zona.z);
        expectVec(flecha.forward(), {k.zona.x / largo, 0, k.zona.z / largo});
    }
}

}  // namespace
