#pragma once
// One real window back end (SDL's offscreen driver with Mesa's software GL) shared by the drawing
// and input tests, with a small counting component that buttons can be bound to.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "engine/app/window_platform.h"
#include "engine/scene/registry.h"

// Counts the button clicks bound to it.
class ContadorVentana : public Component {
public:
    static constexpr const char* kTypeName = "ContadorVentana";
    static void describe(TypeBuilder<ContadorVentana>& t) { t.op<&ContadorVentana::_Sumar>("_Sumar"); }
    int clicks = 0;
    void _Sumar() { ++clicks; }
};

struct Pixel {
    float r, g, b;
};

// Keeps the GL driver mapped until the process ends, so a leak checker at exit can still name the
// driver's own allocations (and the suppressions in sanitizer_suppressions.cpp can match them).
inline void pinGlDriver() {
    for (const char* lib : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
}

// A hidden window on SDL's offscreen driver: no display in CI, Mesa's software renderer through EGL.
inline WindowOptions offscreenTestWindow(const std::string& assetsDir = RIGPARK_WINDOW_TESTS "/assets") {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    pinGlDriver();
    WindowOptions o;
    o.assetsDir = assetsDir;
    o.memoryPrefs = true;
    o.window.hidden = true;
    o.window.vsync = false;
    o.echoLog = false;
    return o;
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform_ = WindowPlatform::create(offscreenTestWindow(), [](Registry& r) { r.add<ContadorVentana>(); }, nullptr, error_);
    }
    static void TearDownTestSuite() { platform_.reset(); }

    void SetUp() override {
        if (!platform_) GTEST_SKIP() << "no OpenGL context could be created: " << error_;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        platform_->app().setQualityLevel(kDefaultQualityLevel, true);
    }

    WindowPlatform& platform() { return *platform_; }
    Engine& engine() { return platform_->engine(); }
    Scene& scene() { return *engine().scene(); }

    void loadJson(const std::string& json) {
        std::string err;
        ASSERT_TRUE(engine().loadSceneJsonNow("Prueba", nlohmann::json::parse(json), "test", err)) << err;
    }
    void loadFile(const std::string& name) {
        std::string err;
        ASSERT_TRUE(engine().loadSceneNow(name, err)) << err;
    }
    GameObject& at(const std::string& path) {
        GameObject* o = scene().find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    template <class T> T& comp(const std::string& path) { return *at(path).getComponent<T>(); }

    // Runs frames and keeps an image of the last one.
    void render(int frames = 2) {
        for (int i = 0; i + 1 < frames; ++i) platform_->frame(1.0f / 60);
        platform_->captureNextFrame();
        platform_->frame(1.0f / 60);
        ASSERT_TRUE(platform_->hasCapture());
    }
    // The colour at a pixel of the last image, origin bottom-left.
    Pixel pixel(int x, int y) const {
        const auto& c = platform_->capture();
        std::size_t i = (std::size_t(y) * std::size_t(platform_->captureWidth()) + std::size_t(x)) * 4;
        return {c[i] / 255.0f, c[i + 1] / 255.0f, c[i + 2] / 255.0f};
    }
    Pixel pixel(Vec2 p) const { return pixel(int(p.x), int(p.y)); }
    // The window's size in pixels, which every captured image has.
    int width() const { return platform_->window().drawableWidth(); }
    int height() const { return platform_->window().drawableHeight(); }

    static std::unique_ptr<WindowPlatform> platform_;
    static std::string error_;
};

inline std::unique_ptr<WindowPlatform> WindowTest::platform_;
inline std::string WindowTest::error_;

// Which channel is strongest: 0 red, 1 green, 2 blue.
inline int dominant(Pixel p) { return p.r >= p.g && p.r >= p.b ? 0 : p.g >= p.b ? 1 : 2; }
inline int dominant(Color c) { return dominant(Pixel{c.r, c.g, c.b}); }
inline float brightness(Pixel p) { return (p.r + p.g + p.b) / 3; }
