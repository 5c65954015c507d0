#pragma once
// A game on the OpenAL back end, everything else headless, for tests of the real sound path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/openal_audio.h"
#include "engine/core/engine.h"
#include "engine/core/pcg_random.h"
#include "engine/headless/capture_log.h"
#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_services.h"
#include "engine/scene/platform_registry.h"
#include "engine/store/sqlite_store.h"

// OpenAL Soft reads its driver list once, at the first call in the process, so every test that
// touches it asks for the null driver before anything else.
inline void useNullSoundDriver() { setenv("ALSOFT_DRIVERS", "null", 1); }

struct OpenAlGame {
    // `samplesLater`: the clips are registered by length only, as a browser starts.
    explicit OpenAlGame(OpenAlAudio::Device device = OpenAlAudio::Device::System, bool samplesLater = false) {
        useNullSoundDriver();
        audio = std::make_unique<OpenAlAudio>(RIGPARK_SOUNDS_DIR, audioLog, device);
        std::string err;
        const std::string table = std::string(RIGPARK_ASSETS) + "/audio/clips.json";
        EXPECT_TRUE(samplesLater ? audio->registerClipTable(table, err) : audio->loadClipTable(table, err)) << err;
        registerPlatformComponents(registry);
        OpenAlAudio::registerComponents(registry);
        physics.registerComponents(registry);
        engine = std::make_unique<Engine>(registry, RIGPARK_ASSETS,
                                          Backends{*prefs, log, random, app, *audio, rendering, widgets, physics});
    }
    ~OpenAlGame() {
        engine.reset();
        audio.reset();
    }

    Scene& load(const std::string& json) {
        std::string err;
        EXPECT_TRUE(engine->loadSceneJsonNow("Sonido", nlohmann::json::parse(json), "test", err)) << err;
        return *engine->scene();
    }
    AudioSource& source(const std::string& path) {
        GameObject* o = engine->scene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<AudioSource>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1 / 60.f);
    }

    CaptureLog log, audioLog;
    std::unique_ptr<SqliteStore> prefs = SqliteStore::openInMemory(log);
    PcgRandom random{1};
    HeadlessApp app{log};
    HeadlessRendering rendering;
    HeadlessWidgets widgets;
    FakePhysics physics;
    std::unique_ptr<OpenAlAudio> audio;
    Registry registry;
    std::unique_ptr<Engine> engine;
};

// Two sources as the truck carries them: the engine loop and the key, one-shot.
inline const char* kTwoSources = R"({"objects":[
    {"name":"Motor","components":[{"type":"AudioSource","clip":"motor","loop":true}]},
    {"name":"Llave","components":[{"type":"AudioSource","clip":"llave"}]}]})";
