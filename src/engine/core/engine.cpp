#include "engine/core/engine.h"

#include "engine/scene/scene_internals.h"

// Backends holds references, so every service handed in must outlive the engine, whose destructor
// still clears a scene.
Engine::Engine(const Registry& registry, std::string assetsDir, Backends b)
    : registry_(registry),
      backends_(b),
      services_{time_, *this, b.prefs, input_, b.log, b.random, b.app, b.physics, b.audio, b.rendering, b.widgets},
      files_(registry, std::move(assetsDir), &b.audio) {}

Engine::~Engine() {
    if (scene_) {
        scene_->clear();
        files_.forget(*scene_);
    }
}

const std::string& Engine::activeSceneName() const { return scene_ ? scene_->name() : noScene_; }

bool Engine::swapIn(std::unique_ptr<Scene> next) {
    if (scene_) {
        scene_->clear();
        files_.forget(*scene_);
    }
    router_.clear();
    scene_ = std::move(next);
    // Time left over from the old scene would otherwise count towards the new scene's first
    // physics step.
    accumulator_ = 0;
    time_.resetForScene();
    // Scene loads are where a stall does not hurt a frame.
    backends_.prefs.checkpoint();
    // Only now, with every object of the old scene ended, does the new one wake.
    scene_->awakePending();
    return true;
}

bool Engine::loadSceneNow(std::string_view name, std::string& error) {
    auto next = std::make_unique<Scene>(std::string(name), services_);
    next->internals().registry = &registry_;
    if (!files_.loadScene(*next, name, error)) {
        // The half-built scene gets the same clear and forget as a finished one, and scene_ is not
        // touched.
        next->clear();
        files_.forget(*next);
        return false;
    }
    return swapIn(std::move(next));
}

bool Engine::loadSceneJsonNow(std::string_view name, const nlohmann::json& doc, const std::string& file,
                              std::string& error) {
    auto next = std::make_unique<Scene>(std::string(name), services_);
    next->internals().registry = &registry_;
    if (!files_.loadSceneJson(*next, doc, file, error)) {
        next->clear();
        files_.forget(*next);
        return false;
    }
    return swapIn(std::move(next));
}

void Engine::frame(float realDelta) {
    time_.beginFrame(pausedByHost_ ? 0 : realDelta, pausedByHost_);
    phase("input");
    if (gatherInput) gatherInput();
    stepsLastFrame_ = 0;
    if (scene_) {
        Scene& s = *scene_;
        s.runStarts();
        accumulator_ += time_.deltaTime();
        if (accumulator_ > kMaxStepTimePerFrame) accumulator_ = kMaxStepTimePerFrame;
        const double step = GameTime::kFixedDeltaTime;
        while (accumulator_ + 1e-7 >= step) {
            phase("fixedUpdate");
            s.runFixedUpdate();
            s.runStarts();  // whatever a step hook switched on starts before this step's trigger reports
            phase("simulate");
            backends_.physics.simulate(GameTime::kFixedDeltaTime);
            phase("triggers");
            backends_.physics.reportTriggers(s);
            if (afterStep) afterStep();
            accumulator_ -= step;
            ++stepsLastFrame_;
        }
        s.runStarts();
        phase("update");
        s.runUpdate();
        phase("sequences");
        s.runSequences();
    }
    phase("draw");
    if (draw) draw(float(accumulator_ / GameTime::kFixedDeltaTime));
    phase("destroy");
    router_.forgetDestroyed();
    if (scene_) scene_->flushDestroys();
    input_.endFrame();  // "went down" lasts exactly one frame
    time_.endFrame();
    if (!requestedScene_.empty()) {
        std::string name = std::move(requestedScene_);
        requestedScene_.clear();
        phase("sceneChange");
        std::string error;
        if (loadSceneNow(name, error)) {
            lastLoadError_.clear();
        } else {
            lastLoadError_ = error;
            backends_.log.write("scene \"" + name + "\" could not be loaded: " + error);
        }
    }
}
