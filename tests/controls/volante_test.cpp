// The on-screen steering wheel, driven through the engine's pointer routing.
#include <cmath>
#include <vector>

#include "vehicle/camion_fixture.h"

namespace {

constexpr float kRad = 3.14159265f / 180;

class VolanteTest : public CamionFixture {
protected:
    Volante* v = nullptr;
    GameObject* imagen = nullptr;
    // Must equal the layout position set in SetUp: with both anchors at the canvas corner, that
    // position is the wheel's centre in pointer pixels.
    const Vec2 centro{200, 200};

    void SetUp() override {
        CamionFixture::SetUp();
        GameObject* ui = escena().createObject("Interfaz");
        ui->add<Canvas>();
        imagen = escena().createObject("Volante", ui);
        Layout* l = imagen->add<Layout>();
        l->anchorMin = l->anchorMax = {0, 0};
        l->position = {200, 200};
        l->size = {300, 300};
        Image* img = imagen->add<Image>();
        v = imagen->add<Volante>();
        v->UI_Element = img;
        // One frame lets the wheel's start step run, which fills in rectT and centerPoint before a
        // test reads them.
        cuadros(1);
    }
    // A point at `radio` pixels from the centre, `grados` clockwise from straight up.
    Vec2 punto(float grados, float radio = 100) const {
        // Sine goes to x and cosine to y because angles start at straight up and y grows upwards:
        // 90 degrees at 100 px is (300, 200).
        return {centro.x + radio * std::sin(grados * kRad), centro.y + radio * std::cos(grados * kRad)};
    }
    void presionar(Vec2 p) { juego.engine().router().down(escena(), 0, p); }
    void arrastrar(Vec2 p) { juego.engine().router().drag(escena(), 0, p); }
    void soltar(Vec2 p) { juego.engine().router().up(escena(), 0, p); }
    // Sends the drags after the starting point, which the caller has already pressed. The step is
    // stretched to a whole number of drags so the last one lands exactly on `hasta`.
    void recorrer(float desde, float hasta, float paso) {
        const int n = int(std::lround(std::fabs(hasta - desde) / paso));
        for (int i = 1; i <= n; ++i) arrastrar(punto(desde + (hasta - desde) * float(i) / float(n)));
    }
};

TEST_F(VolanteTest, StartFindsTheCentreOfTheImage) {
    EXPECT_EQ(v->rectT, imagen->getComponent<Layout>());
    EXPECT_EQ(v->centerPoint, centro);
}

TEST_F(VolanteTest, CircularDragsTurnTheWheelByTheSideOfTheCentre) {
    struct Caso {
        const char* nombre;
        float desde, hasta;  // degrees clockwise from up, along a circle of 100 px
        float angulo;
    };
    // Ends such as 179.99 and 180.01 stop just short of the vertical through the centre, where the
    // turning side changes. The 0.05 tolerance below absorbs that hundredth of a degree.
    const Caso casos[] = {
        {"one clockwise circle clamps at +200", 5, 365, 200},
        {"one counter-clockwise circle clamps at -200", -5, -365, -200},
        {"right to below is +90", 90, 179.99f, 90},
        {"left to below is -90", 270, 180.01f, -90},
        {"top to left is -90", 0.01f, -90, -90},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The wheel keeps its angle after a release until frames pass, so the previous case's 200
        // would carry over without this.
        v->wheelAngle = 0;
        presionar(punto(caso.desde));
        EXPECT_EQ(v->wheelAngle, 0) << "a press alone does not turn";
        recorrer(caso.desde, caso.hasta, 1);
        soltar(punto(caso.hasta));
        EXPECT_NEAR(v->wheelAngle, caso.angulo, 0.05f);
        EXPECT_NEAR(v->GetClampedValue(), caso.angulo / 200, 1e-3f);
        EXPECT_FALSE(v->wheelBeingHeld);
    }
}

TEST_F(VolanteTest, MovesNearTheCentreAreIgnoredButRemembered) {
    presionar(punto(90));
    arrastrar(punto(135, 10));  // inside 20 px: no turn, but 135 becomes the reference
    EXPECT_EQ(v->wheelAngle, 0);
    arrastrar(punto(150));
    EXPECT_NEAR(v->wheelAngle, 15, 0.01f) << "measured from 135, not from 90";
}

TEST_F(VolanteTest, ReleasedWheelSpringsBackInGameTime) {
    presionar(punto(5));
    recorrer(5, 365, 10);
    cuadros(10);
    EXPECT_EQ(v->wheelAngle, 200) << "no return while held, even without movement";
    soltar(punto(365));
    // The return is 4 degrees a frame at this step: 25 frames take 200 down to 100, and 25 more
    // reach 0.
    cuadros(25);
    EXPECT_NEAR(v->wheelAngle, 100, 1e-3f);
    // The image turns by the negative angle, since a positive z rotation is counter-clockwise.
    EXPECT_TRUE(mismaRotacion(imagen->localRotation(), fromEuler(0, 0, -100)));
    // With time stopped the wheel must hold its angle, however many frames run.
    tiempo().setTimeScale(0);
    cuadros(100);
    EXPECT_NEAR(v->wheelAngle, 100, 1e-3f);
    tiempo().setTimeScale(1);
    cuadros(25);
    EXPECT_EQ(v->wheelAngle, 0);

    v->wheelAngle = -3;  // less than one step away: lands on 0, never overshoots
    cuadros(1);
    EXPECT_EQ(v->wheelAngle, 0);
}

}  // namespace
