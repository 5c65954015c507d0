// Widgets as drawn: panels, button states, icons, sliders, canvases in order.
#include "window/window_fixture.h"

namespace {

// Three equal grey buttons on black: plain, not interactable, and held down.
const char* kButtons = R"({"objects":[
  {"name":"Camara","components":[{"type":"Camera","orthographic":true,"clearColor":"#000000"}]},
  {"name":"Interfaz","components":[{"type":"Canvas"}],"children":[
    {"name":"Normal","components":[{"type":"Layout","position":[-300,0],"size":[160,120]},
      {"type":"Image","color":"#808080","cornerRadius":20},{"type":"Button"}]},
    {"name":"Apagado","components":[{"type":"Layout","position":[0,0],"size":[160,120]},
      {"type":"Image","color":"#808080","cornerRadius":20},{"type":"Button","interactable":false}],
     "children":[{"name":"Letra","components":[{"type":"Layout","anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
       {"type":"Text","text":"OK","color":"#ffffff","fontSize":60}]}]},
    {"name":"Pulsado","components":[{"type":"Layout","position":[300,0],"size":[160,120]},
      {"type":"Image","color":"#808080","cornerRadius":20},{"type":"Button"}]},
    {"name":"Volante","components":[{"type":"Layout","position":[0,-230],"size":[200,200]},
      {"type":"Image","icon":"volante","color":"#ffffff"}]},
    {"name":"Desconocido","components":[{"type":"Layout","position":[-300,-230],"size":[100,100]},
      {"type":"Image","icon":"no_such_icon","color":"#ff0000"}]},
    {"name":"Barra","components":[{"type":"Layout","position":[0,230],"size":[600,60]},
      {"type":"Slider","value":0.25}]}
  ]},
  {"name":"Encima","components":[{"type":"Canvas","sortOrder":5}],"children":[
    {"name":"Tapa","components":[{"type":"Layout","anchorMin":[1,1],"anchorMax":[1,1],"position":[-80,-80],
      "size":[100,100]},{"type":"Image","color":"#00ff00","cornerRadius":0}]}]},
  {"name":"Debajo","components":[{"type":"Canvas","sortOrder":-5}],"children":[
    {"name":"Fondo","components":[{"type":"Layout","anchorMin":[1,1],"anchorMax":[1,1],"position":[-80,-80],
      "size":[100,100]},{"type":"Image","color":"#ff0000","cornerRadius":0}]}]}
]})";

using WidgetsTest = WindowTest;

TEST_F(WidgetsTest, ButtonsTintWhilePressedAndDimWhileNotInteractable) {
    loadJson(kButtons);
    render(1);  // lays out and starts everything
    // screenRect is read only after a first frame, because the layout is worked out while
    // rendering.
    Rect pressedRect = comp<Layout>("Interfaz/Pulsado").screenRect();
    // The press goes straight to the router as pointer 0 and is still held during the next render,
    // so the plain and the pressed button are measured in the same frame.
    engine().router().down(scene(), 0, pressedRect.center());
    render(1);
    float plain = pixel(comp<Layout>("Interfaz/Normal").screenRect().center()).r;
    float pressed = pixel(pressedRect.center()).r;
    Rect off = comp<Layout>("Interfaz/Apagado").screenRect();
    // Near the left edge at mid-height the sample misses both the rounded corners and the letters
    // in the middle.
    float dimmed = pixel(int(off.x + 8), int(off.center().y)).r;
    EXPECT_NEAR(plain, 128 / 255.0f, 2 / 255.0f);
    // The tint multiplies the image's own colour, so the expected value follows from the plain
    // button and the component's pressedTint.
    EXPECT_NEAR(pressed, plain * comp<Button>("Interfaz/Pulsado").pressedTint.r, 3 / 255.0f);
    EXPECT_LT(dimmed, plain * 0.6f);
    // The dimming reaches the button's contents: its white letters are grey.
    float brightest = 0;
    // Where the strokes of the letters fall depends on the font, so the whole middle row is
    // searched for its brightest pixel.
    for (int x = int(off.x); x < int(off.x + off.width); ++x) brightest = std::max(brightest, pixel(x, int(off.center().y)).r);
    // This shows that letters were drawn at all. Without it, a missing text would pass the upper
    // limit below, which undimmed white at 1.0 would fail.
    EXPECT_GT(brightest, dimmed + 0.1f);
    EXPECT_LT(brightest, 0.7f);

    // The release must name the same pointer, 0, for the button to let go and lose its tint.
    engine().router().up(scene(), 0, pressedRect.center());
    render(1);
    EXPECT_NEAR(pixel(pressedRect.center()).r, plain, 2 / 255.0f);
}

TEST_F(WidgetsTest, IconsAreShapesAndUnknownIconsStillShow) {
    loadJson(kButtons);
    render(1);
    Rect wheel = comp<Layout>("Interfaz/Volante").screenRect();
    // The wheel's hub is white, the gap between hub and rim is not, and no corner is painted.
    EXPECT_GT(brightness(pixel(wheel.center())), 0.9f);
    // The sample is taken above the hub because the spoke runs below it, and there the same
    // distance would be white.
    EXPECT_LT(brightness(pixel(int(wheel.center().x), int(wheel.center().y + wheel.height * 0.2f))), 0.1f);
    // A plain white rectangle in place of the icon would light this corner.
    EXPECT_LT(brightness(pixel(int(wheel.x + 3), int(wheel.y + 3))), 0.1f);
    // Channel 0 is red, the colour given to the image, so the shape drawn for an unknown name
    // still takes its widget's colour.
    EXPECT_EQ(dominant(pixel(comp<Layout>("Interfaz/Desconocido").screenRect().center())), 0);
}

// The on-screen steering wheel is drawn turned: its single spoke points down, then up at 180 degrees.
TEST_F(WidgetsTest, ImagesTurnWithTheirObjectsRotation) {
    loadJson(kButtons);
    render(1);
    // The rectangle is read once, before any turn, and its points are reused afterwards, which
    // works because the wheel turns about its centre.
    Rect wheel = comp<Layout>("Interfaz/Volante").screenRect();
    const int x = int(wheel.center().x);
    // Screen y grows upwards. At a fifth of the height from the centre, a point lies between hub
    // and rim, where only the spoke paints.
    const int arriba = int(wheel.center().y + wheel.height * 0.2f), abajo = int(wheel.center().y - wheel.height * 0.2f);
    // The starting position is asserted first, since the checks after the turn mean nothing unless
    // the spoke began at the bottom.
    ASSERT_GT(brightness(pixel(x, abajo)), 0.9f);
    ASSERT_LT(brightness(pixel(x, arriba)), 0.1f);
    at("Interfaz/Volante").setLocalEulerAngles({0, 0, 180});
    render(1);
    EXPECT_GT(brightness(pixel(x, arriba)), 0.9f);
    EXPECT_LT(brightness(pixel(x, abajo)), 0.1f);
    // A quarter turn clockwise puts the spoke on the left.
    at("Interfaz/Volante").setLocalEulerAngles({0, 0, -90});
    // The angle replaces the earlier 180 and is not added to it. A sum would be 90 and would put
    // the spoke on the right.
    render(1);
    const int y = int(wheel.center().y);
    EXPECT_GT(brightness(pixel(int(wheel.center().x - wheel.width * 0.2f), y)), 0.9f);
    EXPECT_LT(brightness(pixel(int(wheel.center().x + wheel.width * 0.2f), y)), 0.1f);
}

TEST_F(WidgetsTest, SliderFillsToItsValue) {
    loadJson(kButtons);
    render(1);
    Rect r = comp<Layout>("Interfaz/Barra").screenRect();
    int y = int(r.center().y);
    // The bar is 600 wide and filled to 0.25, that is 150. The samples at 72 and 420 fall well to
    // either side of that edge.
    Pixel filled = pixel(int(r.x + r.width * 0.12f), y), empty = pixel(int(r.x + r.width * 0.7f), y);
    EXPECT_EQ(dominant(filled), 2);
    EXPECT_GT(filled.b - filled.r, 0.3f);
    // The dominant channel of a near-grey pixel says little, so the empty part is tested by how
    // close its blue and red are.
    EXPECT_LT(std::fabs(empty.b - empty.r), 0.1f);
    comp<Slider>("Interfaz/Barra").setValue(0.9f);
    render(1);
    // The point that was empty before is now covered, since 0.9 fills the bar to 540.
    EXPECT_EQ(dominant(pixel(int(r.x + r.width * 0.7f), y)), 2);
}

TEST_F(WidgetsTest, CanvasesDrawBySortOrder) {
    loadJson(kButtons);
    render(1);
    // Both squares cover this same place. The green one comes first in the scene, so drawing in
    // scene order would leave the red one on top.
    Rect r = comp<Layout>("Encima/Tapa").screenRect();
    EXPECT_EQ(dominant(pixel(r.center())), 1) << "the canvas with the higher order is on top";
    // At -10 the green canvas falls below the red one at -5. The field is written directly, so the
    // next frame has to pick up the new order by itself.
    comp<Canvas>("Encima").sortOrder = -10;
    render(1);
    EXPECT_EQ(dominant(pixel(r.center())), 0);
}

}  // namespace
