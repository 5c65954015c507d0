// The game: a window, the real back ends, the scene named on the command line (the menu by default).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/physics_choice.h"
#include "engine/app/launch_options.h"
#include "engine/app/window_platform.h"

#ifdef RIGPARK_HAVE_OPENAL
#include "engine/audio/openal_audio.h"
#endif

namespace {

AudioFactory audioBackend(const std::string& assetsDir) {
#ifdef RIGPARK_HAVE_OPENAL
    return [assetsDir](Log& log, Registry& registry) -> std::unique_ptr<Audio> {
        auto audio = std::make_unique<OpenAlAudio>(OpenAlAudio::builtSoundsDir(), log);
        std::string error, clips = assetsDir + "/audio/clips.json";
        if (std::error_code ec; std::filesystem::exists(clips, ec) && !audio->loadClipTable(clips, error)) log.write(error);
        OpenAlAudio::registerComponents(registry);
        return audio;
    };
#else
    (void)assetsDir;
    return {};  // the recording back end: silent
#endif
}

bool sceneExists(const std::string& assets, const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(assets + "/scenes/" + name + ".json", ec);
}

}  // namespace

int main(int argc, char** argv) {
    LaunchOptions launch;
    std::string error;
    if (!parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), launch, error)) {
        std::fprintf(stderr, "rigpark: %s\n%s\n", error.c_str(), kLaunchUsage);
        return 2;
    }
    WindowOptions o;
    o.assetsDir = launch.assetsDir.empty() ? RIGPARK_ASSETS : launch.assetsDir;
    o.prefsPath = launch.prefsPath;
    o.memoryPrefs = launch.memoryPrefs;
    o.window.fullScreen = launch.fullScreen;
    // A screenshot run should not wait for the display's refresh.
    o.window.vsync = launch.screenshot.empty();
    if (launch.quality >= 0) o.quality = launch.quality;

    auto physics = makeGamePhysics(error);
    if (!physics) {
        std::fprintf(stderr, "rigpark: %s\n", error.c_str());
        return 1;
    }
    auto platform = WindowPlatform::create(o, registerGameComponents, std::move(physics), error, audioBackend(o.assetsDir));
    if (!platform) {
        std::fprintf(stderr, "rigpark: %s\n", error.c_str());
        return 1;
    }
    std::string scene = launch.scene;
    // Until the menu scene is authored, the demo scene stands in for it.
    if (!launch.sceneGiven && !sceneExists(o.assetsDir, scene) && sceneExists(o.assetsDir, "Demo")) scene = "Demo";
    if (!platform->engine().loadSceneNow(scene, error)) {
        std::fprintf(stderr, "rigpark: scene \"%s\": %s\n", scene.c_str(), error.c_str());
        return 1;
    }

    if (launch.screenshot.empty()) {
        platform->run(launch.frames);
        return 0;
    }
    platform->run(launch.frames - 1);
    platform->captureNextFrame();
    platform->frame(1.0f / 60);
    if (!platform->saveCapturePng(launch.screenshot, error)) {
        std::fprintf(stderr, "rigpark: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
