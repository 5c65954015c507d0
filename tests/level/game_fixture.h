#pragma once
// A headless game with fake physics and an in-memory store, for tests of game components.
#include <gtest/gtest.h>

#include <string>

#include "app/game_components.h"
#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_platform.h"
#include "platform/prefs.h"

class GameFixture : public ::testing::Test {
protected:
    HeadlessPlatform game{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};

    FakePhysics& physics() { return static_cast<FakePhysics&>(game.physics()); }
    PreferencesStore& prefs() { return game.prefs(); }
    Engine& engine() { return game.engine(); }
    Scene& scene() { return *game.engine().scene(); }

    // Loads the scene and runs no frame; components start on the first frame.
    Scene& load(const std::string& json, const std::string& name = "Prueba") {
        std::string err;
        bool ok = game.engine().loadSceneJsonNow(name, nlohmann::json::parse(json), "test", err);
        EXPECT_TRUE(ok) << err;
        return scene();
    }
    // One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) game.engine().frame(0.02f);
    }
    void seconds(double s) { step(int(s / 0.02 + 0.5)); }
    GameObject& at(const std::string& path) {
        GameObject* o = scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T> T& comp(const std::string& path) {
        T* c = at(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
};
