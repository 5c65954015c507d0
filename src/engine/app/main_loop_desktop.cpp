// The desktop's main loop: the game loops itself, with real frame times.
#include "engine/app/window_platform.h"

void WindowPlatform::run(long maxFrames) {
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    float delta = 1.0f / 60;
    for (long n = 0; (maxFrames < 0 || n < maxFrames) && !window_->quitRequested(); ++n) {
        frame(delta);
        Uint64 now = SDL_GetPerformanceCounter();
        // Real frame times, but a hitch (a breakpoint, a dragged window) counts as a quarter second.
        delta = float(double(now - last) / freq);
        if (delta > 0.25f) delta = 0.25f;
        last = now;
        // Unfocused and not drawing anything new: no need to spin a core.
        if (!window_->focused()) SDL_Delay(50);
    }
}
