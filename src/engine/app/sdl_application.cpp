/*
 * Passes the application service's requests on to the renderer, the window or the system browser.
 * It keeps no copy of the settings, so the reported quality is whatever the renderer holds. Web
 * addresses are checked first, and a refusal or failure is logged, not returned.
 */
#include "engine/app/sdl_application.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/app/sdl_window.h"
#include "engine/render/scene_renderer.h"

SdlApplication::SdlApplication(SdlWindow& window, SceneRenderer& renderer, Log& log)
    : opener([](const char* url) { return SDL_OpenURL(url); }), window_(window), renderer_(renderer), log_(log) {}

void SdlApplication::setQualityLevel(int level, bool) { renderer_.setQuality(level); }
int SdlApplication::qualityLevel() const { return renderer_.quality(); }
int SdlApplication::qualityLevelCount() const { return kQualityLevelCount; }

void SdlApplication::setResolution(int width, int height, bool fullScreen) { window_.setMode(width, height, fullScreen); }

void SdlApplication::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log_.write("refused to open a web address that is not http or https");
        return;
    }
    // A string_view need not end in a zero byte, which the opener's C string must have.
    std::string copy(url);
    if (opener(copy.c_str()) != 0) log_.write(std::string("could not open the web address: ") + SDL_GetError());
}

void SdlApplication::quit() { window_.requestQuit(); }
