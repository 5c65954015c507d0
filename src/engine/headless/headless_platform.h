#pragma once
// Everything the engine needs to run with no window, no sound device and no physics dynamics
// (unless a physics back end is handed in): the simulator's and the tests' platform.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/pcg_random.h"
#include "engine/headless/capture_log.h"
#include "engine/headless/headless_services.h"
#include "engine/headless/recording_audio.h"

struct HeadlessOptions {
    std::string assetsDir;
    std::string prefsPath;     // empty: the user's data directory
    bool memoryPrefs = false;
    std::uint64_t seed = 1;
    bool echoLog = false;
};

class HeadlessPlatform {
public:
    // `physics` null means the fake back end; `registerGame` adds the game's components.
    HeadlessPlatform(const HeadlessOptions& options, const std::function<void(Registry&)>& registerGame,
                     std::unique_ptr<PhysicsBackend> physics = nullptr);
    ~HeadlessPlatform();

    Engine& engine() { return *engine_; }
    CaptureLog& log() { return log_; }
    PreferencesStore& prefs() { return *prefs_; }
    RecordingAudio& audio() { return audio_; }
    HeadlessApp& app() { return app_; }
    HeadlessWidgets& widgets() { return widgets_; }
    PhysicsBackend& physics() { return *physics_; }
    Registry& registry() { return registry_; }
    // Message from loading the clip table, empty when it loaded.
    const std::string& setupError() const { return setupError_; }

private:
    CaptureLog log_;
    std::unique_ptr<PreferencesStore> prefs_;
    PcgRandom random_;
    HeadlessApp app_{log_};
    RecordingAudio audio_;
    HeadlessRendering rendering_;
    HeadlessWidgets widgets_;
    std::unique_ptr<PhysicsBackend> physics_;
    Registry registry_;
    std::unique_ptr<Engine> engine_;
    std::string setupError_;
};
