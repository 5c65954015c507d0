/*
 * Puts together an engine that runs without a window or sound device. The constructor picks the
 * preferences store and physics back end, loads the clip table, fills the registry, and creates
 * the engine last, because the engine keeps references to all of these.
 */
#include "engine/headless/headless_platform.h"

#include <filesystem>

#include "engine/headless/fake_physics.h"
#include "engine/scene/platform_registry.h"
#include "engine/store/sqlite_store.h"

HeadlessPlatform::HeadlessPlatform(const HeadlessOptions& o, const std::function<void(Registry&)>& registerGame,
                                   std::unique_ptr<PhysicsBackend> physics)
    : log_(o.echoLog), random_(o.seed), physics_(std::move(physics)) {
    if (o.memoryPrefs) prefs_ = SqliteStore::openInMemory(log_);
    else prefs_ = SqliteStore::open(o.prefsPath.empty() ? SqliteStore::defaultPath() : o.prefsPath, log_);
    if (!physics_) physics_ = std::make_unique<FakePhysics>();
    std::string clips = o.assetsDir + "/audio/clips.json";
    // A missing clip table is no error and leaves setupError_ empty; only a table that exists and
    // fails to load sets it.
    if (std::error_code ec; std::filesystem::exists(clips, ec)) audio_.loadClipTable(clips, setupError_);
    registerPlatformComponents(registry_);
    RecordingAudio::registerComponents(registry_);
    physics_->registerComponents(registry_);
    if (registerGame) registerGame(registry_);
    engine_ = std::make_unique<Engine>(registry_, o.assetsDir,
                                       Backends{*prefs_, log_, random_, app_, audio_, rendering_, widgets_, *physics_});
}

// Members are destroyed in reverse order of declaration, so engine_ goes before the registry,
// physics and preferences that its destructor may still use.
HeadlessPlatform::~HeadlessPlatform() = default;
