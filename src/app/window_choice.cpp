/*
 * Settles the window size by returning at the first source that applies. The game asks twice: with
 * 0 before the preferences are open, then with the stored resolution.
 */
#include "app/window_choice.h"

#include "frontend/ajustes.h"

WindowChoice chooseWindow(const LaunchOptions& launch, int storedResolution, bool desktop) {
    WindowChoice c;
    c.fullScreen = launch.fullScreen;
    if (launch.width > 0) {
        c.width = launch.width;
        c.height = launch.height;
        return c;
    }
    const bool reproducible = !launch.script.empty() || !launch.screenshot.empty();
    if (launch.fullScreen || reproducible || !desktop) return c;
    // Only a resolution that Ajustes accepts sets fromSave, which tells the caller to change the
    // open window's mode.
    if (Ajustes::tamanoResolucion(storedResolution, c.width, c.height)) {
        c.fullScreen = true;
        c.fromSave = true;
    }
    return c;
}
