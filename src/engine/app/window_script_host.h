#pragma once
// The windowed game's side of the script protocol: each frame is the window's own (events, the
// engine's frame, drawing, the swap), pointer lines enter where the mouse and fingers do, and
// screenshots and sizes act on the real window.
#include "engine/app/window_platform.h"
#include "engine/script/script_runner.h"

class WindowScriptHost final : public ScriptHost {
public:
    explicit WindowScriptHost(WindowPlatform& platform) : platform_(platform) {}

    Engine& engine() override { return platform_.engine(); }
    const Registry& registry() override { return platform_.registry(); }
    CaptureLog& log() override { return platform_.log(); }
    const Audio* audio() override { return &platform_.audio(); }
    void frame(float dt) override { platform_.frame(dt); }
    void pointer(PointerPhase phase, int id, Vec2 at) override {
        platform_.window().pointers().apply(platform_.engine(), phase, id, at);
    }
    int freeTouch() const override { return platform_.window().pointers().freeTouch(); }
    bool screenshot(const std::string& path, std::string& error) override {
        return platform_.screenshotNow(path, error);
    }
    bool resize(int width, int height, std::string& error) override { return platform_.resize(width, height, error); }
    bool stopRequested() const override { return platform_.window().quitRequested(); }

private:
    WindowPlatform& platform_;
};
