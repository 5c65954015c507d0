/*
 * Wraps one headless platform so a test can load a scene from JSON text, advance frames and
 * inspect the result by object path. Loading comes first, since the path lookups search the
 * engine's current scene. Load errors and unknown paths are reported as gtest failures rather than
 * thrown.
 */
#pragma once
// A headless engine with fake physics, an in-memory store and only the components a test registers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_platform.h"

struct EngineHarness {
    explicit EngineHarness(const std::function<void(Registry&)>& registerTypes, std::string assetsDir = {})
        : platform(HeadlessOptions{std::move(assetsDir), "", true, 1}, registerTypes) {}

    HeadlessPlatform platform;

    Engine& engine() { return platform.engine(); }
    Scene& scene() { return *platform.engine().scene(); }
    FakePhysics& physics() { return static_cast<FakePhysics&>(platform.physics()); }
    GameTime& time() { return platform.engine().time(); }

    // Empty on success, else the load's message.
    std::string tryLoad(const std::string& json, const std::string& name = "Prueba") {
        std::string err;
        auto doc = nlohmann::json::parse(json, nullptr, false);
        // Parsing runs with exceptions off, so malformed text arrives here as a discarded value.
        if (doc.is_discarded()) return "the test's JSON does not parse";
        // An empty string means success to callers, so a load that fails without a message is
        // given one.
        if (!engine().loadSceneJsonNow(name, doc, name + ".json", err) && err.empty()) err = "failed silently";
        return err;
    }
    Scene& load(const std::string& json, const std::string& name = "Prueba") {
        std::string err = tryLoad(json, name);
        // EXPECT records the failure but lets the test body continue.
        EXPECT_EQ(err, "");
        return scene();
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine().frame(dt);
    }
    GameObject& at(const std::string& path) {
        GameObject* o = scene().find(path);
        if (o) return *o;
        ADD_FAILURE() << "no object at " << path;
        return *scene().createObject("(missing " + path + ")");  // lets the failing test go on safely
    }
    // T needs a kTypeName, which the failure message prints.
    template <class T> T& comp(const std::string& path) {
        T* c = at(path).getComponent<T>();
        if (!c) ADD_FAILURE() << "no " << T::kTypeName << " at " << path;
        return *c;
    }
    // Log lines since the previous call.
    std::vector<std::string> takeLog() { return platform.log().takeNew(); }
};
