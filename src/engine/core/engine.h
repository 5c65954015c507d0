#pragma once
// The frame loop: input and pointer routing, fixed 0.02 s physics steps for the accumulated game
// time (each: step hooks, simulation, trigger reports), frame updates, timed sequences, drawing, and
// last destroys and a requested scene change.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/physics_backend.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_files.h"
#include "engine/ui/pointer_router.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/widgets.h"

struct Backends {
    PreferencesStore& prefs;
    Log& log;
    Random& random;
    Application& app;
    Audio& audio;
    Rendering& rendering;
    Widgets& widgets;
    PhysicsBackend& physics;
};

class Engine final : public SceneLoader {
public:
    // At most this much game time is stepped in one frame, so a stall cannot snowball.
    static constexpr float kMaxStepTimePerFrame = 0.2f;

    Engine(const Registry& registry, std::string assetsDir, Backends backends);
    ~Engine() override;

    // Loads at once (start-up, tests); on failure the current scene stays and `error` says why.
    bool loadSceneNow(std::string_view name, std::string& error);
    // Loads already-parsed content as a scene with the given name.
    bool loadSceneJsonNow(std::string_view name, const nlohmann::json& doc, const std::string& file,
                          std::string& error);
    void frame(float realDelta);

    // SceneLoader
    const std::string& activeSceneName() const override;
    void loadScene(std::string_view name) override { requestedScene_ = std::string(name); }

    Scene* scene() const { return scene_.get(); }
    GameTime& time() { return time_; }
    Input& input() { return input_; }
    Services& services() { return services_; }
    SceneFiles& files() { return files_; }
    PointerRouter& router() { return router_; }
    // The last scene load that failed (a request from the game), empty when none did.
    const std::string& lastLoadError() const { return lastLoadError_; }
    int physicsStepsLastFrame() const { return stepsLastFrame_; }
    // While the host has paused the game (the window lost focus) every frame's game delta is 0.
    void setPausedByHost(bool paused) { pausedByHost_ = paused; }
    bool pausedByHost() const { return pausedByHost_; }

    // Hooks the window back end fills: gather input and route pointers; draw.
    std::function<void()> gatherInput;
    std::function<void(float alpha)> draw;
    // After each physics step (simulation and trigger reports): the drawing keeps step poses here.
    std::function<void()> afterStep;
    // Called in each phase boundary, for tests that check the order of a frame.
    std::function<void(const char* phase)> onPhase;

private:
    bool swapIn(std::unique_ptr<Scene> next);
    void phase(const char* p) {
        if (onPhase) onPhase(p);
    }

    const Registry& registry_;
    Backends backends_;
    GameTime time_;
    Input input_;
    Services services_;
    SceneFiles files_;
    PointerRouter router_;
    std::unique_ptr<Scene> scene_;
    std::string requestedScene_;
    std::string lastLoadError_;
    std::string noScene_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
    bool pausedByHost_ = false;
};
