#include "camera/guia_zona_parqueo.h"
#include "camera/camera_fixture.h"
#include "camera/mini_mapa.h"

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
        for (const char* marca : {"Marcas/Camion", "Marcas/Zona"}) {
            expectVec(at(marca).forward(), {1, 0, 0});  // turned 90 about the vertical
            expectVec(at(marca).up(), {0, 1, 0});
        }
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
    } after[] = {{1, 90}, {0, 30}, {1, 90}};
    for (auto& s : after) {
        mapa()._CambiaMiniMapa();
        EXPECT_EQ(mapa().miniMapaActual, s.actual);
        EXPECT_FLOAT_EQ(camara().orthographicSize, s.size);
        EXPECT_EQ(at("UI/Pequeno").shown(), s.actual == 0);
        EXPECT_EQ(at("UI/Grande").shown(), s.actual == 1);
    }
}

}  // namespace
