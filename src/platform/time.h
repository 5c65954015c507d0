#pragma once
// Game time and scenes. Game time is real time times the global time scale; at scale 0 the
// frame's delta is 0, no physics step runs and no timed wait elapses.
#include <string>
#include <string_view>

class GameTime {
public:
    static constexpr float kFixedDeltaTime = 0.02f;

    float deltaTime() const { return deltaTime_; }          // this frame, game seconds
    float unscaledDeltaTime() const { return realDelta_; }  // this frame, real seconds
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    double time() const { return time_; }                   // game seconds since the scene loaded
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    long frameCount() const { return frames_; }

    // Engine side: advance the clock by one frame of real time.
    void beginFrame(float realDelta) {
        realDelta_ = realDelta;
        deltaTime_ = realDelta * timeScale_;
        time_ += deltaTime_;
        ++frames_;
    }
    void resetForScene() {
        time_ = 0;
        deltaTime_ = 0;
    }

private:
    float deltaTime_ = 0;
    float realDelta_ = 0;
    double time_ = 0;
    float timeScale_ = 1;
    long frames_ = 0;
};

class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual const std::string& activeSceneName() const = 0;
    // Takes effect at the end of the current frame: every object and sequence of the old scene ends.
    virtual void loadScene(std::string_view name) = 0;
};
