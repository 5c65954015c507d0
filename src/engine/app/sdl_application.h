#pragma once
// The application service with a window: quality levels drive the renderer, resolution and full
// screen drive the window, web addresses go to the system browser through SDL (never through a
// shell), quitting ends the main loop.
#include <functional>

#include "platform/app.h"
#include "platform/log.h"

class SdlWindow;
class SceneRenderer;

class SdlApplication final : public Application {
public:
    SdlApplication(SdlWindow& window, SceneRenderer& renderer, Log& log);

    // Every level change is applied in full: rebuilding the multisampled target costs a few
    // milliseconds, so "expensive changes" need no separate treatment.
    void setQualityLevel(int level, bool applyExpensiveChanges) override;
    int qualityLevel() const override;
    int qualityLevelCount() const override;
    void setResolution(int width, int height, bool fullScreen) override;
    void openUrl(std::string_view url) override;
    void quit() override;

    // Hands an address to the system; SDL_OpenURL unless a test replaces it. Returns 0 on success.
    std::function<int(const char* url)> opener;

private:
    SdlWindow& window_;
    SceneRenderer& renderer_;
    Log& log_;
};
