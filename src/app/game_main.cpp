// The game: a window, the real back ends, the scene named on the command line (the menu by default),
// or a script of the simulator's lines played through the real window.
#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/game_script_commands.h"
#include "replay/repeticion.h"
#include "app/physics_choice.h"
#include "app/window_choice.h"
#include "engine/app/launch_options.h"
#include "engine/app/window_platform.h"
#include "engine/app/window_script_host.h"
#include "engine/core/asset_dir.h"
#include "level/claves.h"

#ifdef RIGPARK_HAVE_OPENAL
#include "engine/audio/openal_audio.h"
#endif

namespace {

bool onDesktop() {
    std::string p = SDL_GetPlatform();
    return p != "Android" && p != "iOS" && p != "Emscripten";
}

AudioFactory audioBackend(const std::string& assetsDir) {
#ifdef RIGPARK_HAVE_OPENAL
    return [assetsDir](Log& log, Registry& registry, const AfterFirstFrame& later) -> std::unique_ptr<Audio> {
        // An installed game carries its sounds with its data; a build finds them where it made them.
        std::error_code ec;
        std::string sounds = assetsDir + "/sounds";
        const bool built = !std::filesystem::is_directory(sounds, ec);
        if (built) sounds = OpenAlAudio::builtSoundsDir();
        auto audio = std::make_unique<OpenAlAudio>(sounds, log);
        std::string error, clips = assetsDir + "/audio/clips.json";
        const bool haveTable = std::filesystem::exists(clips, ec);
        if (haveTable && onDesktop()) {
            if (!audio->loadClipTable(clips, error)) log.write(error);
        } else if (haveTable) {
            // A phone or a browser shows the first frame before making or reading the samples (a
            // first visit in a browser synthesises them: seconds); until then the clips play silent.
            if (audio->registerClipTable(clips, error))
                later([a = audio.get(), &log, built] {
                    std::string why;
                    if ((built && !OpenAlAudio::makeBuiltSounds(why)) || !a->loadPendingSamples(why)) log.write(why);
                });
            else
                log.write(error);
        }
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

int playScript(WindowPlatform& platform, const LaunchOptions& launch) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (launch.script != "-") {
        file.open(launch.script);
        if (!file) {
            std::fprintf(stderr, "rigpark: cannot read the script %s: %s\n", launch.script.c_str(), std::strerror(errno));
            return 2;
        }
        in = &file;
    }
    WindowScriptHost host(platform);
    return ScriptRunner(host, float(launch.dt), std::cout, std::cerr, gameScriptCommands(platform.engine())).run(*in);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    LaunchOptions launch;
    std::string error;
    if (!parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), launch, error)) {
        std::fprintf(stderr, "rigpark: %s\n%s\n", error.c_str(), kLaunchUsage);
        return 2;
    }
    if (launch.help) {
        std::printf("Rig Park: park a truck, and its trailer, in the marked zone before the time runs out.\n%s\n",
                    kLaunchUsage);
        return 0;
    }
    if (launch.version) {
        std::string where = locateAssets(launch.assetsDir, RIGPARK_ASSETS, error);
        std::printf("rigpark %s (game data: %s)\n", RIGPARK_VERSION, where.empty() ? error.c_str() : where.c_str());
        return 0;
    }
    // A write past a file-size limit then fails like one onto a full disk, instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);

    WindowOptions o;
    o.assetsDir = locateAssets(launch.assetsDir, RIGPARK_ASSETS, error);
    if (o.assetsDir.empty()) {
        std::fprintf(stderr, "rigpark: %s\n", error.c_str());
        return 2;
    }
    o.prefsPath = launch.prefsPath;
    o.memoryPrefs = launch.memoryPrefs;
    o.seed = launch.seed;
    const bool scripted = !launch.script.empty();
    WindowChoice choice = chooseWindow(launch, 0, onDesktop());
    o.window.width = choice.width;
    o.window.height = choice.height;
    o.window.fullScreen = choice.fullScreen;
    // Runs that are read back, not watched, neither wait for the display's refresh nor pause when
    // another window takes the focus.
    o.window.vsync = launch.screenshot.empty() && !scripted;
    o.window.followFocus = !scripted;
    // A phone or a browser draws at its full density; scripted runs keep one pixel per unit, so
    // their pictures are the same everywhere.
    o.window.highDpi = !onDesktop() && !scripted && launch.screenshot.empty();
    // Only a run that asked for no display may draw into none.
    o.window.allowOffscreen = !launch.screenshot.empty();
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
    devolverPrestamoPendiente(platform->engine().services());
    if (launch.fullScreen && launch.width > 0) platform->window().setMode(launch.width, launch.height, true);
    WindowChoice saved =
        chooseWindow(launch, platform->engine().services().prefs.getInt(claves::resolucion), onDesktop());
    if (saved.fromSave) platform->window().setMode(saved.width, saved.height, saved.fullScreen);

    // A script chooses its scenes itself, as it does in the simulator, unless --scene names one.
    if (!scripted || launch.sceneGiven) {
        std::string scene = launch.scene;
        // Until the menu scene is authored, the demo scene stands in for it.
        if (!launch.sceneGiven && !sceneExists(o.assetsDir, scene) && sceneExists(o.assetsDir, "Demo")) scene = "Demo";
        if (!platform->engine().loadSceneNow(scene, error)) {
            std::fprintf(stderr, "rigpark: scene \"%s\": %s\n", scene.c_str(), error.c_str());
            return 1;
        }
    }
    // The replay loads the driving scene itself, once the first scene is up.
    if (launch.replay >= 0 && !prepararRepeticion(platform->engine().services(), launch.replay)) {
        std::fprintf(stderr, "rigpark: level %d has no stored run this build can replay (see the log)\n", launch.replay);
        return 1;
    }
    if (scripted) return playScript(*platform, launch);

    if (launch.frames < 0) {
        platform->run();
        return 0;
    }
    // A run of a set number of frames steps them by --dt, not by the time each took to draw: at
    // 1,000 frames per second (a cheap picture, a fast machine) a hundred frames would otherwise
    // be a tenth of a second of play, and the level would still be loading when the run ends.
    const float dt = float(launch.dt);
    for (long n = 1; n < launch.frames && !platform->window().quitRequested(); ++n) platform->frame(dt);
    if (launch.screenshot.empty()) {
        platform->frame(dt);
        return 0;
    }
    platform->captureNextFrame();
    platform->frame(dt);
    if (!platform->saveCapturePng(launch.screenshot, error)) {
        std::fprintf(stderr, "rigpark: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
