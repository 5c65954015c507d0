// The browser's main loop: the page calls a frame on each display refresh, so the game never holds
// the page. The canvas follows the page's size at the device's pixel ratio, and the first seconds
// of play choose the quality level this device can draw.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <vector>

#include "engine/app/window_platform.h"

namespace {

// Frames before the measuring starts (loading, shader compiles) and frames measured per level.
constexpr int kSettleFrames = 20;
constexpr int kMeasuredFrames = 40;
// Slower than this at the median, the level steps down; a fast device keeps the full look.
constexpr double kSlowFrameSeconds = 1.0 / 28;

struct WebLoop {
    WindowPlatform* platform = nullptr;
    long maxFrames = -1;
    long frames = 0;
    double last = 0;
    bool measuring = true;
    std::vector<double> times;
    int cssW = 0, cssH = 0;
};

// The page's layout decides the canvas's size; the window follows it.
void followPage(WebLoop& loop) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    const int cw = int(w), ch = int(h);
    if (cw <= 0 || ch <= 0 || (cw == loop.cssW && ch == loop.cssH)) return;
    loop.cssW = cw;
    loop.cssH = ch;
    SDL_SetWindowSize(loop.platform->window().handle(), cw, ch);
}

void measure(WebLoop& loop, double delta) {
    if (!loop.measuring || loop.frames < kSettleFrames) return;
    loop.times.push_back(delta);
    if (int(loop.times.size()) < kMeasuredFrames) return;
    std::nth_element(loop.times.begin(), loop.times.begin() + kMeasuredFrames / 2, loop.times.end());
    const double median = loop.times[kMeasuredFrames / 2];
    loop.times.clear();
    Application& app = loop.platform->app();
    const int level = app.qualityLevel();
    if (median > kSlowFrameSeconds && level > 0) {
        app.setQualityLevel(level - 1, true);
        loop.platform->log().write("quality: " + std::to_string(int(median * 1000)) + " ms a frame; level " +
                                   std::to_string(level - 1));
    } else {
        loop.measuring = false;
    }
}

void tick(void* arg) {
    WebLoop& loop = *static_cast<WebLoop*>(arg);
    if (loop.platform->window().quitRequested() || (loop.maxFrames >= 0 && loop.frames >= loop.maxFrames)) {
        emscripten_cancel_main_loop();
        return;
    }
    followPage(loop);
    const double now = emscripten_get_now() / 1000.0;
    // Real frame times, but a hidden tab's gap counts as a quarter second.
    const double delta = loop.last > 0 ? std::min(now - loop.last, 0.25) : 1.0 / 60;
    loop.last = now;
    loop.platform->frame(float(delta));
    if (loop.frames == 0) EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    measure(loop, delta);
    ++loop.frames;
}

}  // namespace

void WindowPlatform::run(long maxFrames) {
    static WebLoop loop;
    loop.platform = this;
    loop.maxFrames = maxFrames;
    // A quality given in the address is kept as it is.
    loop.measuring = EM_ASM_INT({ return Module.chooseQuality ? 1 : 0; }) != 0;
    // Never returns: the page owns the loop from here, and everything main made stays alive.
    emscripten_set_main_loop_arg(tick, &loop, 0, 1);
}
