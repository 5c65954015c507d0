#pragma once
// Everything the game runs on with a window: SDL window and input, the GL scene and widget
// renderers, the application service, the SQLite store, a physics back end and an audio back end,
// wired into one Engine. The game's main, the drawing tests and the render benchmark all build one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/sdl_application.h"
#include "engine/app/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/core/pcg_random.h"
#include "engine/headless/capture_log.h"
#include "engine/render/scene_renderer.h"
#include "engine/widgets_gl/widget_renderer.h"

struct WindowOptions {
    std::string assetsDir;
    std::string prefsPath;  // empty: the user's data directory
    bool memoryPrefs = false;
    std::uint64_t seed = 1;
    WindowConfig window;
    int quality = kDefaultQualityLevel;  // until the game applies its stored level
    std::string fontPath;                // tried first; then SdfAtlas::fontCandidates()
    bool echoLog = true;
};

// Hands over work that waits until a frame is on screen; it then runs in one go before the next.
using AfterFirstFrame = std::function<void(std::function<void()> task)>;
// Builds the audio back end with the platform's log and registers its components; null selects
// the recording back end (no sound device). What it defers (making or reading samples) goes to
// `later`.
using AudioFactory = std::function<std::unique_ptr<Audio>(Log& log, Registry& registry, const AfterFirstFrame& later)>;

class WindowPlatform {
public:
    // Null with the reason in `error` when no window or GL context can be had.
    static std::unique_ptr<WindowPlatform> create(const WindowOptions& options,
                                                  const std::function<void(Registry&)>& registerGame,
                                                  std::unique_ptr<PhysicsBackend> physics, std::string& error,
                                                  const AudioFactory& audio = {});
    ~WindowPlatform();
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    // One frame of `realDelta` seconds: input, the engine's frame with drawing, then the swap.
    // From the second frame on, work handed to afterFirstFrame() runs first.
    void frame(float realDelta);
    // Work kept off the first frame, so the player sees the game sooner.
    void afterFirstFrame(std::function<void()> task) { afterFirstFrame_.push_back(std::move(task)); }
    // Runs with real frame times until the game quits, the window closes, or `maxFrames` (when >= 0).
    void run(long maxFrames = -1);

    // The next frame's finished image (3D and widgets), RGBA rows bottom-up.
    void captureNextFrame() { captureWanted_ = true; }
    bool hasCapture() const { return !capture_.empty(); }
    const std::vector<std::uint8_t>& capture() const { return capture_; }
    int captureWidth() const { return captureW_; }
    int captureHeight() const { return captureH_; }
    // Writes the last capture; a short write (a full disk, a size limit) is an error and leaves no
    // partial file behind.
    bool saveCapturePng(const std::string& path, std::string& error) const;
    // Draws the current state again (no time passes) and writes it: a screenshot between frames.
    bool screenshotNow(const std::string& path, std::string& error);
    // A window of this drawable size, ready for the next frame's layout.
    bool resize(int width, int height, std::string& error);

    Engine& engine() { return *engine_; }
    SdlWindow& window() { return *window_; }
    SceneRenderer& renderer() { return renderer_; }
    WidgetRenderer& widgetRenderer() { return widgets_; }
    SdlApplication& app() { return *app_; }
    CaptureLog& log() { return log_; }
    Audio& audio() { return *audio_; }
    Registry& registry() { return registry_; }
    PhysicsBackend& physics() { return *physics_; }

private:
    class ScreenWidgets final : public Widgets {
    public:
        Vec2 screenSize() const override { return size; }
        Vec2 size{1280, 720};
    };
    explicit WindowPlatform(bool echoLog) : log_(echoLog) {}
    void draw(float alpha);

    CaptureLog log_;
    std::unique_ptr<SdlWindow> window_;
    SceneRenderer renderer_;
    WidgetRenderer widgets_;
    ScreenWidgets screen_;
    std::unique_ptr<SdlApplication> app_;
    std::unique_ptr<PreferencesStore> prefs_;
    PcgRandom random_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<PhysicsBackend> physics_;
    Registry registry_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::function<void()>> afterFirstFrame_;
    bool frameShown_ = false;
    bool captureWanted_ = false;
    float lastAlpha_ = 0;
    std::vector<std::uint8_t> capture_;
    int captureW_ = 0, captureH_ = 0;
};
