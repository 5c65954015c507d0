#pragma once
// The SDL window with its GL context, and the translation of SDL's events into the engine's input:
// keys, mouse and touches into Input, pointer down / drag / up into the PointerRouter (touches are
// pointers 0 and up, mouse buttons -1 left, -2 right, -3 middle; positions in drawable pixels with
// the origin bottom-left), a game controller's buttons and axes into Input, and focus into the
// engine's host pause. F11 and Alt+Enter toggle full screen.
//
// One window per process at a time: closing it shuts SDL down.
#include <SDL2/SDL.h>

#include <array>
#include <memory>
#include <string>

#include "engine/app/gamepad.h"
#include "engine/ui/pointer_feed.h"

class Engine;

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool hidden = false;     // tests and benchmarks: no window on screen
    bool vsync = true;
    bool gles = false;  // ask for GLES 3.0 first, as phones have it
    // Draw at the display's full pixel density (a phone's or a browser's device pixel ratio), so text
    // stays sharp; positions stay in drawable pixels either way.
    bool highDpi = false;
    // SDL falls back to drawing into memory when no display answers; a player would then see
    // nothing while the game runs on. Only a run that asked for that (SDL_VIDEODRIVER set, or this
    // flag, which also picks the off-screen driver when there is no display) gets it.
    bool allowOffscreen = false;
    // Losing the focus pauses the game and lets go of everything held; a script run ignores it.
    bool followFocus = true;
    std::string title = "Rig Park";
};

class SdlWindow {
public:
    // Null with the reason in `error` when there is no video device or no GL 3.3 / GLES 3.0 context.
    static std::unique_ptr<SdlWindow> open(const WindowConfig& config, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Drains SDL's queue into the engine's input and its current scene's widgets.
    void pumpEvents(Engine& engine);
    void handleEvent(const SDL_Event& e, Engine& engine);
    void swap();

    int drawableWidth() const;
    int drawableHeight() const;
    // Windowed at width x height, or full screen at the display mode nearest to it.
    void setMode(int width, int height, bool fullScreen);
    bool fullScreen() const;

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    bool focused() const { return focused_; }
    SDL_Window* handle() const { return window_; }
    // Where the mouse, the fingers and a script's pointer lines enter the game.
    PointerFeed& pointers() { return pointers_; }
    const char* glRenderer() const;

private:
    SdlWindow() = default;
    void renewOffscreenSurface();
    bool flushEachFrame_ = false;  // a surface in memory: swapping it submits nothing
    Vec2 mousePosition(int x, int y) const;
    Vec2 fingerPosition(float x, float y) const;
    int touchSlot(SDL_FingerID id, bool allocate);
    void pollGamepad(Engine& engine);
    void setFocused(bool focused, Engine& engine);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_GameController* pad_ = nullptr;
    bool quit_ = false;
    bool focused_ = true;
    bool followFocus_ = true;

    PointerFeed pointers_;
    // The finger holding each touch slot (slots the feed reports free hold none).
    std::array<SDL_FingerID, PointerFeed::kTouchSlots> fingers_{};
    GamepadFrame padFrame_;
};
