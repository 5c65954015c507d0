#pragma once
// The window the game opens with. The command line decides first (--size, --fullscreen); a script
// or screenshot run takes nothing from the save, so it looks the same on every machine; otherwise,
// on a desktop, the resolution the player chose in the settings (full screen, as choosing it set)
// sticks from one start to the next.
#include "engine/app/launch_options.h"

struct WindowChoice {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool fromSave = false;  // applied after the store opens
};

WindowChoice chooseWindow(const LaunchOptions& launch, int storedResolution, bool desktop);
