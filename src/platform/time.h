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
    // The frame in which something happening now acts: this one while a frame runs; between frames
    // (pointer and window events, script lines), the next one, since this frame's work is done.
    long actingFrame() const { return inFrame_ ? frames_ : frames_ + 1; }

    // A replay plays each frame with the game delta it was recorded with, whatever real time and a
    // non-zero time scale say: the next frame's delta, or the first frame's of the next scene to load.
    void forceNextDelta(float gameDelta) {
        forced_ = gameDelta;
        hasForced_ = true;
    }
    void forceFirstDeltaOfNextScene(float gameDelta) {
        sceneForced_ = gameDelta;
        hasSceneForced_ = true;
    }

    // This frame stands still with a forced delta waiting: the game is paused (time scale 0, or
    // the host's pause), and the forced delta goes to the first frame after the pause.
    bool forcedDeltaHeld() const { return held_; }

    // Engine side: advance the clock by one frame of real time; `hostPaused` while the host holds
    // the game (its window lost focus).
    void beginFrame(float realDelta, bool hostPaused = false) {
        realDelta_ = realDelta;
        held_ = hasForced_ && (hostPaused || timeScale_ == 0);
        if (held_) {
            deltaTime_ = 0;
        } else {
            deltaTime_ = hasForced_ ? forced_ : (hostPaused ? 0 : realDelta * timeScale_);
            hasForced_ = false;
        }
        time_ += deltaTime_;
        ++frames_;
        inFrame_ = true;
    }
    void endFrame() { inFrame_ = false; }
    void resetForScene() {
        time_ = 0;
        deltaTime_ = 0;
        held_ = false;
        hasForced_ = hasSceneForced_;
        forced_ = sceneForced_;
        hasSceneForced_ = false;
    }

private:
    float deltaTime_ = 0;
    float realDelta_ = 0;
    double time_ = 0;
    float timeScale_ = 1;
    long frames_ = 0;
    float forced_ = 0, sceneForced_ = 0;
    bool hasForced_ = false, hasSceneForced_ = false, held_ = false, inFrame_ = false;
};

class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual const std::string& activeSceneName() const = 0;
    // Takes effect at the end of the current frame: every object and sequence of the old scene ends.
    virtual void loadScene(std::string_view name) = 0;
};
