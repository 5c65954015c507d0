// Drawing frames allocate nothing once warm: the 3D pass, the widget pass and event handling,
// with pointer and key input arriving through SDL's queue; nor do they hand the GL buffers they
// refill each frame new storage every frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "alloc/alloc_counter.h"
#include "engine/app/window_platform.h"

namespace {

TEST(WindowAllocation, SteadyFramesAllocateNothing) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions o;
    o.assetsDir = RIGPARK_WINDOW_TESTS "/assets";
    o.memoryPrefs = true;
    o.window.hidden = true;
    o.window.vsync = false;
    o.echoLog = false;
    std::string error;
    auto p = WindowPlatform::create(o, nullptr, nullptr, error);
    if (!p) GTEST_SKIP() << "no OpenGL context could be created: " << error;
    ASSERT_TRUE(p->engine().loadSceneNow("Vista", error)) << error;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Event e{};
            e.type = i % 2 ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 100, e.button.y = 620;  // on the steering arrows
            SDL_PushEvent(&e);
            SDL_Event k{};
            k.type = i % 2 ? SDL_KEYUP : SDL_KEYDOWN;
            k.key.keysym.sym = SDLK_w;
            SDL_PushEvent(&k);
            p->frame(1.0f / 60);
        }
    };
    frames(30);
    for (int level = 0; level < kQualityLevelCount; ++level) {
        SCOPED_TRACE(level);
        p->app().setQualityLevel(level, true);
        frames(5);
        const long instanceStorage = p->renderer().instanceStorageCalls();
        const long vertexStorage = p->widgetRenderer().vertexStorageCalls();
        AllocationScope alloc;
        frames(60);
        EXPECT_EQ(alloc.count(), 0);
        // The per-frame GPU buffers keep their storage, orphaned only when their ring wraps.
        EXPECT_LE(p->renderer().instanceStorageCalls() - instanceStorage, 20);
        EXPECT_LE(p->widgetRenderer().vertexStorageCalls() - vertexStorage, 20);
    }
}

}  // namespace
