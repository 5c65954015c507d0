// The real renderer on Mesa's software GL: what must be on screen is there.
#include <cmath>

#include "engine/render/mat4.h"
#include "engine/render/scene_renderer.h"
#include "window/window_fixture.h"

namespace {

float distance(Pixel a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// Where a world point lands on screen for an enabled perspective camera (pixels, origin bottom-left).
Vec2 project(const GameObject& camObj, Vec3 world, int w, int h) {
    const Camera& cam = *camObj.getComponent<Camera>();
    Mat4 vp = perspective(cam.fieldOfView, float(w) / float(h), cam.nearClip, cam.farClip) *
              viewFromPose(camObj.position(), camObj.rotation());
    Vec3 ndc = transformPoint(vp, world);
    return {(ndc.x * 0.5f + 0.5f) * float(w), (ndc.y * 0.5f + 0.5f) * float(h)};
}

using RenderTest = WindowTest;

TEST_F(RenderTest, TestSceneShowsSkyGroundTruckAndLabel) {
    loadFile("Vista");
    render(3);
    ASSERT_EQ(platform().captureWidth(), 1280);
    ASSERT_EQ(platform().captureHeight(), 720);

    Pixel sky = pixel(width() * 3 / 10, height() - 8);
    EXPECT_EQ(dominant(sky), 2) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_GT(brightness(sky), 0.5f);

    // The camera looks down at grass in front of the yard.
    Pixel ground = pixel(width() / 2, 4);
    EXPECT_EQ(dominant(ground), dominant(comp<MeshRenderer>("Suelo").color));
    EXPECT_GT(distance(ground, Color{sky.r, sky.g, sky.b}), 0.3f);

    // The camera is aimed at the centre of the truck's cargo box.
    GameObject& box = at("Camion/Caja");
    Vec2 centre = project(at("MainCamera"), box.position(), width(), height());
    EXPECT_NEAR(centre.x, width() / 2.0f, 2);
    EXPECT_NEAR(centre.y, height() / 2.0f, 2);
    Pixel truck = pixel(centre);
    EXPECT_EQ(dominant(truck), dominant(comp<MeshRenderer>("Camion/Caja").color));
    EXPECT_GT(truck.r - truck.b, 0.3f);

    // The label's letters: pixels of the text colour on its light panel, inside its rectangle.
    const Text& label = comp<Text>("Interfaz/Etiqueta/Texto");
    Rect r = comp<Layout>("Interfaz/Etiqueta/Texto").screenRect();
    int inked = 0, panel = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            Pixel p = pixel(x, y);
            inked += distance(p, label.color) < 0.25f;
            panel += brightness(p) > 0.85f;
        }
    EXPECT_GT(inked, 400) << "the text was not drawn";
    EXPECT_GT(panel, inked) << "the panel behind the text";
    // Outside the label's panel there is no trace of its colour.
    int strays = 0;
    for (int x = int(r.x); x < int(r.x + r.width); ++x) strays += distance(pixel(x, int(r.y) - 30), label.color) < 0.1f;
    EXPECT_EQ(strays, 0);
}

TEST(RenderViewSize, SoftwareRasterisersDrawLargeWindowsAtTheirPixelBudget) {
    struct Case {
        bool software;
        int samples, w, h, expectW, expectH;
    } cases[] = {
        {true, 0, 1280, 720, 1280, 720},    // at the budget: full size
        {true, 0, 384, 216, 384, 216},      // below it: full size
        {true, 0, 1920, 1080, 1280, 720},   // above it: the budget's pixels, same shape
        {true, 0, 2560, 1080, 1478, 624},   // a wide window keeps its shape
        {true, 4, 1920, 1080, 1920, 1080},  // a multisampled target resolves at its own size
        {false, 0, 3840, 2160, 3840, 2160}, // a GPU always draws at full size
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        SceneRenderer::viewSize(c.software, c.samples, c.w, c.h, w, h);
        EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
    }
}

TEST(RenderLargeWindow, OnTheSoftwareRasteriserTheViewsScaleUpAndTheWidgetsStaySharp) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    pinGlDriver();
    WindowOptions o;
    o.assetsDir = RIGPARK_WINDOW_TESTS "/assets";
    o.memoryPrefs = true;
    o.window.hidden = true;
    o.window.vsync = false;
    o.window.width = 1920;
    o.window.height = 1080;
    o.echoLog = false;
    std::string error;
    auto p = WindowPlatform::create(o, nullptr, nullptr, error);
    if (!p) GTEST_SKIP() << "no OpenGL context could be created: " << error;
    ASSERT_TRUE(p->engine().loadSceneNow("Vista", error)) << error;
    p->frame(1.0f / 60);
    p->captureNextFrame();
    p->frame(1.0f / 60);
    const int w = p->captureWidth(), h = p->captureHeight();
    ASSERT_EQ(w, 1920);
    ASSERT_EQ(h, 1080);
    const auto& c = p->capture();
    auto at = [&](int x, int y) {
        std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        return Pixel{c[i] / 255.0f, c[i + 1] / 255.0f, c[i + 2] / 255.0f};
    };
    // Drawn at fewer pixels, the views still cover the whole window: sky in both top corners,
    // ground along the bottom, the truck's box where the camera aims.
    EXPECT_EQ(dominant(at(8, h - 8)), 2) << "the sky, top left";
    EXPECT_EQ(dominant(at(w - 8, h - 8)), 2) << "the sky, top right";
    EXPECT_EQ(dominant(at(w / 2, h / 2)), 0) << "the truck's box";
    Scene& scene = *p->engine().scene();
    EXPECT_EQ(dominant(at(w / 2, 4)), dominant(scene.find("Suelo")->getComponent<MeshRenderer>()->color));
    // The widgets draw at the window's own size: the label's letters have the full resolution's ink.
    GameObject& text = *scene.find("Interfaz/Etiqueta/Texto");
    const Color ink = text.getComponent<Text>()->color;
    Rect r = text.getComponent<Layout>()->screenRect();
    int inked = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) inked += distance(at(x, y), ink) < 0.25f;
    EXPECT_GT(inked, 900) << "the text was not drawn at the window's size";
}

// A 1920x1080 window on the offscreen driver: above the software rasteriser's pixel budget.
std::unique_ptr<WindowPlatform> openLargeWindow(std::string& error) {
    WindowOptions o = offscreenTestWindow();
    o.window.width = 1920;
    o.window.height = 1080;
    return WindowPlatform::create(o, nullptr, nullptr, error);
}

// Above the budget the widgets come from a layer kept between frames and laid over the scaled-up
// views: the layer must show every change to the widgets in the very next frame, drop what was
// hidden, and let the views under it move on while it is kept.
TEST(RenderLargeWindow, TheKeptWidgetLayerShowsEveryChangeInTheNextFrame) {
    std::string error;
    auto p = openLargeWindow(error);
    if (!p) GTEST_SKIP() << "no OpenGL context could be created: " << error;
    if (!p->renderer().softwareRasteriser()) GTEST_SKIP() << "a GPU draws at full size, with no layer";
    ASSERT_TRUE(p->engine().loadSceneNow("Vista", error)) << error;
    Scene& scene = *p->engine().scene();
    const int w = 1920;
    auto shot = [&] {
        p->captureNextFrame();
        p->frame(1.0f / 60);
        return p->capture();
    };
    auto at = [&](const std::vector<std::uint8_t>& c, int x, int y) {
        std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        return Pixel{c[i] / 255.0f, c[i + 1] / 255.0f, c[i + 2] / 255.0f};
    };
    GameObject& label = *scene.find("Interfaz/Etiqueta/Texto");
    Text& text = *label.getComponent<Text>();
    Rect r;
    auto inked = [&](const std::vector<std::uint8_t>& c, Color ink) {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) n += distance(at(c, x, y), ink) < 0.25f;
        return n;
    };
    shot();
    const auto first = shot();
    r = label.getComponent<Layout>()->screenRect();  // laid out for the window's size by now
    const long redraws = p->widgetRenderer().layerRedraws();
    const Color ink = text.color;
    ASSERT_GT(inked(first, ink), 900);

    // Nothing changed: the layer is kept, and the frame is the same.
    EXPECT_EQ(shot(), first);
    EXPECT_EQ(p->widgetRenderer().layerRedraws(), redraws);

    // The views move under the kept layer: the truck driven out of the camera's aim.
    GameObject& truck = *scene.find("Camion");
    const Vec2 aim{w / 2.0f, 540};
    ASSERT_EQ(dominant(at(first, int(aim.x), int(aim.y))), 0) << "the truck's box";
    truck.setPosition(truck.position() + Vec3{40, 0, 0});
    const auto moved = shot();
    EXPECT_NE(dominant(at(moved, int(aim.x), int(aim.y))), 0) << "the truck is still drawn where it was";
    EXPECT_EQ(p->widgetRenderer().layerRedraws(), redraws);
    EXPECT_GT(inked(moved, ink), 900);

    // A new colour for the text shows in the next frame, with no trace of the old one.
    text.color = Color{0.1f, 0.75f, 0.2f, 1};
    const auto recoloured = shot();
    EXPECT_GT(p->widgetRenderer().layerRedraws(), redraws);
    EXPECT_GT(inked(recoloured, text.color), 900);
    EXPECT_LT(inked(recoloured, ink), 20);

    // With every widget hidden the layer is empty, and nothing of the label stays behind.
    scene.find("Interfaz")->setShown(false);
    const auto hidden = shot();
    ASSERT_EQ(p->widgetRenderer().quadsLastFrame(), 0);
    EXPECT_EQ(inked(hidden, text.color), 0);
}

TEST_F(RenderTest, CamerasGetTheirAspectAndDrawInTheirViewport) {
    loadFile("Vista");
    render();
    EXPECT_NEAR(comp<Camera>("MainCamera").aspect, 1280.0f / 720, 1e-4f);
    const Camera& map = comp<Camera>("MiniMapa");
    EXPECT_NEAR(map.aspect, (map.viewport.width * 1280) / (map.viewport.height * 720), 0.01f);

    // The map looks straight down on the truck: its roof shows in the middle of the map's corner.
    Vec2 mapCentre{(map.viewport.x + map.viewport.width / 2) * float(width()),
                   (map.viewport.y + map.viewport.height / 2) * float(height())};
    auto around = [&](Vec2 c) {
        Pixel s{0, 0, 0};
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                Pixel p = pixel(int(c.x) + dx, int(c.y) + dy);
                s = {s.r + p.r / 49, s.g + p.g / 49, s.b + p.b / 49};
            }
        return s;
    };
    Pixel withMap = around(mapCentre);
    // Switched off, then on but on a hidden object: the main view shows through (the sky).
    comp<Camera>("MiniMapa").setEnabled(false);
    render();
    Pixel off = around(mapCentre);
    comp<Camera>("MiniMapa").setEnabled(true);
    at("MiniMapa").setShown(false);
    render();
    Pixel hidden = around(mapCentre);
    at("MiniMapa").setShown(true);
    render();
    Pixel back = around(mapCentre);
    EXPECT_GT(distance(withMap, Color{off.r, off.g, off.b}), 0.2f);
    EXPECT_EQ(dominant(off), 2);
    EXPECT_LT(distance(hidden, Color{off.r, off.g, off.b}), 0.02f);
    EXPECT_LT(distance(back, Color{withMap.r, withMap.g, withMap.b}), 0.02f);
}

// Two boxes side by side on a black background, one on a shared material, one on its own colour.
const char* kMaterials = R"({"objects":[
  {"name":"Camara","position":[0,0,-5],"components":[{"type":"Camera","orthographic":true,"orthographicSize":2,
    "clearColor":"#000000"}]},
  {"name":"Izquierda","position":[-1.2,0,0],"components":[{"type":"MeshRenderer","shape":"Box","sharedMaterial":"Pintura"}]},
  {"name":"Centro","position":[0,-1.4,0],"components":[{"type":"MeshRenderer","shape":"Box","sharedMaterial":"Pintura",
    "size":[0.5,0.5,0.5]}]},
  {"name":"Derecha","position":[1.2,0,0],"components":[{"type":"MeshRenderer","shape":"Box","color":"#ffffff"}]}
]})";

TEST_F(RenderTest, SharedMaterialsReachEveryUserAndInstancesStayTheirOwn) {
    loadJson(kMaterials);
    Vec2 left{width() / 2.0f - 1.2f / 2 * height() / 2, height() / 2.0f};
    Vec2 below{width() / 2.0f, height() / 2.0f - 1.4f / 2 * height() / 2};
    Vec2 right{width() / 2.0f + 1.2f / 2 * height() / 2, height() / 2.0f};
    struct Case {
        Color shared, own;
    };
    for (Case c : {Case{{0.1f, 0.2f, 0.9f, 1}, {0.9f, 0.2f, 0.1f, 1}}, Case{{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.8f, 0.2f, 1}}}) {
        engine().services().rendering.sharedMaterial("Pintura").color = c.shared;
        comp<MeshRenderer>("Derecha").setColor(c.own);
        render(1);
        EXPECT_EQ(dominant(pixel(left)), dominant(c.shared));
        EXPECT_EQ(dominant(pixel(below)), dominant(c.shared));
        EXPECT_EQ(dominant(pixel(right)), dominant(c.own));
    }
    // A renderer that is switched off, or on a hidden object, is not drawn.
    comp<MeshRenderer>("Derecha").setEnabled(false);
    at("Izquierda").setShown(false);
    render(1);
    EXPECT_LT(brightness(pixel(right)), 0.02f);
    EXPECT_LT(brightness(pixel(left)), 0.02f);
    EXPECT_GT(brightness(pixel(below)), 0.1f);
}

// A main view and a map in its corner, both looking at the same spot from straight above: a red
// marker on the map's own layer over a white box that both views share.
const char* kLayers = R"({"objects":[
  {"name":"Vista","position":[0,0,-5],"components":[{"type":"Camera","orthographic":true,"orthographicSize":2,
    "clearColor":"#000000","layerMask":-3}]},
  {"name":"Mapa","position":[0,0,-5],"components":[{"type":"Camera","orthographic":true,"orthographicSize":2,
    "clearColor":"#000000","viewport":[0.75,0.75,0.25,0.25],"depth":1}]},
  {"name":"Caja","components":[{"type":"MeshRenderer","shape":"Box","color":"#ffffff"}]},
  {"name":"Guia","position":[0,0,-1],"components":[{"type":"MeshRenderer","shape":"Box","color":"#ff0000",
    "size":[0.5,0.5,0.5],"layer":1}]}
]})";

TEST_F(RenderTest, CamerasDrawOnlyTheLayersInTheirMask) {
    loadJson(kLayers);
    render(1);
    Vec2 main{width() / 2.0f, height() * 0.4f};
    Vec2 map{width() * 0.875f, height() * 0.875f};
    Pixel inMain = pixel(main), inMap = pixel(map);
    // The main view shows the shared box where the marker would cover it.
    EXPECT_GT(brightness(inMain), 0.4f) << inMain.r << " " << inMain.g << " " << inMain.b;
    EXPECT_LT(inMain.r - inMain.g, 0.1f);
    // The map, whose mask holds every layer, shows the marker in front.
    EXPECT_EQ(dominant(inMap), 0);
    EXPECT_GT(inMap.r - inMap.g, 0.5f);

    // A layer outside 0..31 reaches no camera; a mask of 0 shows nothing.
    comp<MeshRenderer>("Guia").layer = 40;
    comp<Camera>("Mapa").layerMask = 0;
    comp<Camera>("Vista").layerMask = -1;
    render(1);
    EXPECT_LT(pixel(main).r - pixel(main).g, 0.1f);
    EXPECT_LT(brightness(pixel(map)), 0.02f);
}

// A red box left and a green box right of a perspective view, and the same view as a mirror in the
// top right corner: the mirror shows them the other way round, each still solid (a mirror that
// culled the wrong faces would show the boxes' insides or nothing).
const char* kMirror = R"({"objects":[
  {"name":"Vista","position":[0,0,-6],"components":[{"type":"Camera","clearColor":"#000000","clearDepthOnly":false,
    "fogDensity":0}]},
  {"name":"Espejo","position":[0,0,-6],"components":[{"type":"Camera","viewport":[0.6,0.6,0.4,0.4],"depth":1,
    "mirrored":true,"fogDensity":0}]},
  {"name":"Izquierda","position":[-1.5,0,0],"components":[{"type":"MeshRenderer","shape":"Box","color":"#ff0000","emission":1}]},
  {"name":"Derecha","position":[1.5,0,0],"components":[{"type":"MeshRenderer","shape":"Box","color":"#00ff00","emission":1}]}
]})";

TEST_F(RenderTest, AMirroredCameraShowsItsPictureTurnedLeftForRight) {
    loadJson(kMirror);
    render(1);
    const Camera& cam = comp<Camera>("Vista");
    const float tanX = std::tan(cam.fieldOfView * 3.14159265f / 360) * float(width()) / float(height());
    // Where a box centre 1.5 m off the axis, 6 m ahead, lands as a fraction of a view's width from its middle.
    const float off = 1.5f / 6 / tanX / 2;
    const float w = float(width()), h = float(height());
    EXPECT_EQ(dominant(pixel(Vec2{w * (0.5f - off), h * 0.5f})), 0) << "the main view: red on the left";
    EXPECT_EQ(dominant(pixel(Vec2{w * (0.5f + off), h * 0.5f})), 1);
    // The mirror's viewport: x from 0.6 to 1, y from 0.6 to 1, the same picture turned round.
    const float mx = 0.8f, my = 0.8f;
    Pixel leftInMirror = pixel(Vec2{w * (mx - 0.4f * off), h * my}), rightInMirror = pixel(Vec2{w * (mx + 0.4f * off), h * my});
    EXPECT_EQ(dominant(leftInMirror), 1) << leftInMirror.r << " " << leftInMirror.g << " " << leftInMirror.b;
    EXPECT_EQ(dominant(rightInMirror), 0) << rightInMirror.r << " " << rightInMirror.g << " " << rightInMirror.b;
    EXPECT_GT(brightness(leftInMirror), 0.25f);
    EXPECT_GT(brightness(rightInMirror), 0.25f);
}

// A pillar on white ground seen from straight above; the sun casts its shadow across the ground.
const char* kShadow = R"({"objects":[
  {"name":"Camara","position":[0,30,0],"rotation":[90,0,0],"components":[{"type":"Camera","fieldOfView":60}]},
  {"name":"Suelo","components":[{"type":"MeshRenderer","shape":"Plane","size":[80,1,80],"castShadows":false}]},
  {"name":"Pilar","position":[0,4,0],"components":[{"type":"MeshRenderer","shape":"Box","size":[1.5,8,1.5],
    "color":"#808080"}]}
]})";

TEST_F(RenderTest, TheSunCastsShadowsFromTheFirstQualityLevelThatHasThem) {
    loadJson(kShadow);
    Vec3 sun = SceneRenderer::toSun();
    // Halfway along the pillar's shadow, and as far out on the sunny side.
    float reach = 4.0f / sun.y;
    Vec3 shade{-sun.x * reach, 0, -sun.z * reach}, sunny{sun.x * reach, 0, sun.z * reach};
    for (int level = 0; level < platform().app().qualityLevelCount(); ++level) {
        SCOPED_TRACE(level);
        platform().app().setQualityLevel(level, false);
        render(1);
        Pixel inShade = pixel(project(at("Camara"), shade, width(), height()));
        Pixel inSun = pixel(project(at("Camara"), sunny, width(), height()));
        if (kQualityLevels[level].shadowMapSize > 0) {
            EXPECT_LT(brightness(inShade), brightness(inSun) * 0.85f);
        } else {
            EXPECT_NEAR(brightness(inShade), brightness(inSun), 0.02f);
        }
    }
}

// Only what the camera shows casts shadows into its view: a marker on a layer it leaves out (the
// minimap's) casts none, and neither does the ghost, see-through and set to cast none.
TEST_F(RenderTest, WhatTheCameraDoesNotShowOrCastsNoShadowLeavesTheGroundLit) {
    loadJson(kShadow);
    int level = 0;
    while (level < platform().app().qualityLevelCount() && kQualityLevels[level].shadowMapSize == 0) ++level;
    ASSERT_LT(level, platform().app().qualityLevelCount());
    platform().app().setQualityLevel(level, false);
    Vec3 sun = SceneRenderer::toSun();
    float reach = 4.0f / sun.y;
    Vec3 shade{-sun.x * reach, 0, -sun.z * reach}, sunny{sun.x * reach, 0, sun.z * reach};
    MeshRenderer& pilar = comp<MeshRenderer>("Pilar");
    struct Caso {
        const char* que;
        int layer, mask;
        Color color;
        bool castShadows;
    } casos[] = {
        {"a minimap-only marker", 1, -1 ^ (1 << 1), {0.5f, 0.5f, 0.5f, 1}, true},
        {"the ghost", 2, -1 ^ (1 << 1), {0.55f, 0.85f, 1.0f, 0.5f}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        pilar.layer = c.layer;
        pilar.color = c.color;
        pilar.castShadows = c.castShadows;
        comp<Camera>("Camara").layerMask = c.mask;
        render(1);
        Pixel inShade = pixel(project(at("Camara"), shade, width(), height()));
        Pixel inSun = pixel(project(at("Camara"), sunny, width(), height()));
        EXPECT_NEAR(brightness(inShade), brightness(inSun), 0.02f);
    }
}

// Concrete slabs beside plain ground of the same colour and shape, from above, inside the sun's
// shadow map: each is drawn by the program its range needs, at every quality level.
const char* kSlabs = R"({"objects":[
  {"name":"Camara","position":[0,30,0],"rotation":[90,0,0],"components":[{"type":"Camera","fieldOfView":60}]},
  {"name":"Losas","position":[-10,0,0],"components":[{"type":"MeshRenderer","shape":"Plane","size":[20,1,40],
    "color":"#b0b0b0","castShadows":false,"pattern":"Concrete"}]},
  {"name":"Liso","position":[10,0,0],"components":[{"type":"MeshRenderer","shape":"Plane","size":[20,1,40],
    "color":"#b0b0b0","castShadows":false}]}
]})";

TEST_F(RenderTest, PatternedSurfacesKeepTheirPatternBesidePlainOnes) {
    loadJson(kSlabs);
    // The brightness range along a line across one half, away from the seam between them.
    auto spread = [&](float fromX, float toX) {
        float lo = 1, hi = 0;
        for (float z = -12; z <= 12; z += 0.1f) {
            Vec2 p = project(at("Camara"), Vec3{fromX + (toX - fromX) * (z + 12) / 24, 0, z}, width(), height());
            float b = brightness(pixel(p));
            lo = std::min(lo, b), hi = std::max(hi, b);
        }
        return hi - lo;
    };
    for (int level = 0; level < platform().app().qualityLevelCount(); ++level) {
        SCOPED_TRACE(level);
        platform().app().setQualityLevel(level, false);
        render(1);
        EXPECT_GT(spread(-16, -4), 0.08f) << "the slabs' joints";
        EXPECT_LT(spread(4, 16), 0.02f) << "plain ground";
    }
}

// A paved yard far larger than the sun's shadow map, seen from above with a pillar in its middle:
// the yard is drawn in tiles, and neither the pillar's shadow nor the ground between tiles may go
// missing (a crack would let the blue sky through).
const char* kYard = R"({"objects":[
  {"name":"Camara","position":[0,60,0],"rotation":[90,0,0],"components":[{"type":"Camera","fieldOfView":70}]},
  {"name":"Patio","components":[{"type":"MeshRenderer","shape":"Box","size":[250,0.02,250],
    "color":"#a0a0a0","castShadows":false,"pattern":"Asphalt"}]},
  {"name":"Pilar","position":[0,4,0],"components":[{"type":"MeshRenderer","shape":"Box","size":[1.5,8,1.5],
    "color":"#808080"}]}
]})";

TEST_F(RenderTest, ALargePatternedYardKeepsItsShadowsAndHasNoCracks) {
    loadJson(kYard);
    Vec3 sun = SceneRenderer::toSun();
    float reach = 4.0f / sun.y;
    Vec3 shade{-sun.x * reach, 0, -sun.z * reach}, sunny{sun.x * reach, 0, sun.z * reach};
    for (int level = 0; level < platform().app().qualityLevelCount(); ++level) {
        SCOPED_TRACE(level);
        platform().app().setQualityLevel(level, false);
        render(1);
        int bluish = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                Pixel p = pixel(x, y);
                bluish += p.b - p.r > 0.1f;
            }
        EXPECT_EQ(bluish, 0) << "sky showing through the yard";
        // The grain varies brightness by a few per cent; the shadow takes far more.
        float inShade = brightness(pixel(project(at("Camara"), shade, width(), height())));
        float inSun = brightness(pixel(project(at("Camara"), sunny, width(), height())));
        if (kQualityLevels[level].shadowMapSize > 0) {
            EXPECT_LT(inShade, inSun * 0.8f);
        }
    }
}

TEST_F(RenderTest, QualityLevelsFollowTheTable) {
    SceneRenderer& r = platform().renderer();
    for (int level = 0; level < kQualityLevelCount; ++level) {
        SCOPED_TRACE(level);
        platform().app().setQualityLevel(level, true);
        EXPECT_EQ(platform().app().qualityLevel(), level);
        EXPECT_EQ(r.shadowMapSize(), kQualityLevels[level].shadowMapSize);
        EXPECT_EQ(r.msaaSamples(), r.softwareRasteriser() ? 0 : kQualityLevels[level].msaaSamples);
    }
    platform().app().setQualityLevel(kQualityLevelCount, true);
    platform().app().setQualityLevel(-1, true);
    EXPECT_EQ(platform().app().qualityLevel(), kQualityLevelCount - 1) << "levels out of range are ignored";
    // Forced multisampling renders too (the benchmark measures it).
    r.allowSoftwareMultisampling(true);
    platform().app().setQualityLevel(kDefaultQualityLevel, true);
    loadFile("Vista");
    render(1);
    EXPECT_EQ(r.msaaSamples(), kQualityLevels[kDefaultQualityLevel].msaaSamples);
    EXPECT_EQ(dominant(pixel(width() / 2, height() / 2)), 0);
    r.allowSoftwareMultisampling(false);
}

// Looking at the horizon over no ground, where the clouds are.
const char* kHorizon = R"({"objects":[
  {"name":"Camara","position":[0,2,0],"components":[{"type":"Camera","fieldOfView":60}]}
]})";

TEST_F(RenderTest, TheSkyTurnsWithItsRotationProperty) {
    loadJson(kHorizon);
    Rendering& sky = engine().services().rendering;
    auto band = [&] {
        std::vector<Pixel> v;
        for (int y = height() / 2 + 10; y < height() / 2 + 140; y += 4)
            for (int x = 0; x < width(); x += 8) v.push_back(pixel(x, y));
        return v;
    };
    sky.setSkyFloat("_Rotation", 0);
    render(1);
    auto before = band();
    sky.setSkyFloat("_Rotation", 25);
    EXPECT_FLOAT_EQ(sky.skyFloat("_Rotation"), 25);
    render(1);
    auto after = band();
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += distance(before[i], Color{after[i].r, after[i].g, after[i].b}) > 0.1f;
    EXPECT_GT(changed, int(before.size()) / 50);
    // Straight up is clear sky whatever the rotation: a gradient towards a deeper blue.
    Pixel top = pixel(width() / 2, height() - 2), low = pixel(width() / 2, height() / 2 + 2);
    EXPECT_EQ(dominant(top), 2);
    EXPECT_LT(brightness(top), brightness(low));
}

}  // namespace

namespace {

// Phones run GLES 3.0: the same shaders must build and draw there (Mesa provides GLES too).
TEST(RenderGles, TheTestSceneDrawsOnGles3) {
    WindowOptions o = offscreenTestWindow();
    o.window.gles = true;
    std::string error;
    auto p = WindowPlatform::create(o, nullptr, nullptr, error);
    if (!p) GTEST_SKIP() << "no GLES 3.0 context could be created: " << error;
    ASSERT_FALSE(epoxy_is_desktop_gl());
    ASSERT_TRUE(p->engine().loadSceneNow("Vista", error)) << error;
    p->frame(1.0f / 60);
    p->captureNextFrame();
    p->frame(1.0f / 60);
    const auto& c = p->capture();
    auto at = [&](int x, int y) {
        std::size_t i = (std::size_t(y) * std::size_t(p->captureWidth()) + std::size_t(x)) * 4;
        return Pixel{c[i] / 255.0f, c[i + 1] / 255.0f, c[i + 2] / 255.0f};
    };
    EXPECT_EQ(dominant(at(p->captureWidth() / 2, p->captureHeight() / 2)), 0) << "the truck's box";
    EXPECT_EQ(dominant(at(p->captureWidth() * 3 / 10, p->captureHeight() - 8)), 2) << "the sky";
    EXPECT_TRUE(p->log().lines().empty()) << p->log().lines().front();
}

}  // namespace
