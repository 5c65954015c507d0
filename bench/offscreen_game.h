#pragma once
// The window every frame-time benchmark opens, so their figures are taken the same way: off-screen
// on Mesa's software rasteriser with two threads (repeatable timings), no sound device, no vsync,
// preferences in memory, and no pause should the hidden window lose focus.
#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/window_platform.h"
#include "engine/app/window_script_host.h"
#include "median.h"

// `force` also overrides what the shell set: a child process must time what its parent times.
inline void useSoftwareGl(bool force = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", force);
    setenv("LP_NUM_THREADS", "2", 1);
    setenv("ALSOFT_DRIVERS", "null", force);
}

inline WindowOptions offscreenWindowOptions(const char* assetsDir = RIGPARK_ASSETS) {
    useSoftwareGl();
    WindowOptions o;
    o.assetsDir = assetsDir;
    o.memoryPrefs = true;
    o.window.hidden = true;
    o.window.vsync = false;
    o.window.followFocus = false;
    o.echoLog = false;
    return o;
}

// Runs `script` as `rigpark --script` would, its answers discarded; the runner's exit status.
inline int playScript(WindowScriptHost& host, const std::string& script) {
    std::stringstream in(script), discard;
    return ScriptRunner(host, 1.0f / 60, discard, discard).run(in);
}

