// The driver input's touch-look step moves the chase camera's orbit from the two touch fields.
#include "camera/camara.h"
#include "camera/campo_tactil.h"
#include "controls/entrada.h"
#include "level/game_fixture.h"

class TouchLookTest : public GameFixture {
protected:
    void SetUp() override {
        load(R"({"objects":[
          {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada","_Camara":"Camara",
             "_CampoTactil":["UI/Mirar","UI/Zoom"]}]},
          {"name":"Camara","components":[{"type":"Camera"},{"type":"Camara","enabled":false}]},
          {"name":"UI","components":[{"type":"Canvas"}],"children":[
             {"name":"Mirar","components":[{"type":"Layout"},{"type":"CampoTactil"}]},
             {"name":"Zoom","components":[{"type":"Layout"},{"type":"ZoomTactil"}]}]}]})");
        step();
        camara = &comp<Camara>("Camara");
        mirar = &comp<CampoTactil>("UI/Mirar");
        zoom = &comp<CampoTactil>("UI/Zoom");
        camara->Monto = {10, 20, 50};
    }
    Camara* camara = nullptr;
    CampoTactil* mirar = nullptr;
    CampoTactil* zoom = nullptr;
};

TEST_F(TouchLookTest, DragsTurnAndZoomTheOrbit) {
    struct Case {
        bool lookPressed, zoomPressed;
        Vec2 look, zoomBy;
        Vec3 monto;
    } cases[] = {
        {true, false, {3, -2}, {0, 0}, {-20, 40, 50}},  // look drag (3, -2): Monto by (-30, +20, 0)
        {false, true, {0, 0}, {0, 4}, {10, 20, 90}},    // zoom 4 px up: +40
        {false, false, {5, 5}, {0, 9}, {10, 20, 50}},   // nothing pressed: untouched
    };
    for (auto& c : cases) {
        camara->Monto = {10, 20, 50};
        camara->MouseDelta = {7, 7, 7};
        mirar->presionado = c.lookPressed;
        zoom->presionado = c.zoomPressed;
        // The fields report the frame's movement; the driver input reads it in its own frame step.
        Entrada& e = comp<Entrada>("Escenario");
        mirar->TouchDist = c.look;
        zoom->TouchDist = c.zoomBy;
        e.update();
        EXPECT_EQ(camara->Monto, c.monto) << c.lookPressed << c.zoomPressed;
        if (c.lookPressed || c.zoomPressed)
            EXPECT_EQ(camara->MouseDelta, (Vec3{c.look.x, c.look.y, -c.zoomBy.y}));
        else
            EXPECT_EQ(camara->MouseDelta, (Vec3{7, 7, 7}));
    }
}

// The driver input runs before the fields in this scene: it still turns the camera in the frame the
// finger moved, not one frame later.
TEST_F(TouchLookTest, ADragTurnsTheCameraInTheSameFrame) {
    engine().input().setMouse({100, 100});
    scene().dispatchPointer(at("UI/Mirar"), 0, PointerEvent{-1, {100, 100}, {}});
    step();
    EXPECT_EQ(camara->Monto, (Vec3{10, 20, 50}));
    engine().input().setMouse({103, 98});
    step();
    EXPECT_EQ(camara->MouseDelta, (Vec3{3, -2, 0}));
    EXPECT_EQ(mirar->TouchDist, (Vec2{3, -2}));
    step();
    EXPECT_EQ(camara->MouseDelta, (Vec3{0, 0, 0})) << "holding still";
}
