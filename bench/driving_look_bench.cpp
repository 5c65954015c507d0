// The driving scene as players see it, on Mesa's software rasteriser with two threads at 1280x720:
// for each map, its busiest level (the most renderers once loaded), at its opening overview and in
// the chase view, at quality 2 (the first-run choice) against quality 0 (the cheap path) on the
// same level and view in the same run; and at 1920x1080, quality 1 against quality 0; each with the
// level's surroundings shown and hidden (the scene before they were added). Blocks of 60 frames, medians of the per-frame time, the
// frame rate, the budget left under a 60 fps frame, and the ratio to the cheap path. The goal is
// 60 fps or more at quality 2. Last, the game's peak memory (its maximum resident set) over a
// scripted run through the three levels, chase view included; the goal is 200 MB or less.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/physics_choice.h"
#include "offscreen_game.h"

namespace {

using Clock = std::chrono::steady_clock;

// The saved view the level opens on: 1 chase, 2 overview, 3 cab.
enum Vista { kPersecucion = 1, kVistaGeneral = 2, kCabina = 3 };
std::string levelScript(int level, int vista = kVistaGeneral) {
    return "{\"setInt\":{\"primerPartida\":5,\"tutorial\":5,\"nivelActual\":" + std::to_string(level) +
           ",\"nivelDisponible\":36,\"calidad\":2,\"camara\":" + std::to_string(vista) +
           "}}\n{\"scene\":\"Escenario\"}\n{\"seconds\":2.5}\n";
}
// From the overview the switch goes on to the cab, then the chase camera.
const char* kToChase = "{\"call\":\"Escenario\",\"component\":\"ControlCamara\",\"op\":\"_SiguienteCamara\"}\n"
                       "{\"call\":\"Escenario\",\"component\":\"ControlCamara\",\"op\":\"_SiguienteCamara\"}\n"
                       "{\"seconds\":1}\n";

struct Game {
    std::unique_ptr<WindowPlatform> platform;
    std::unique_ptr<WindowScriptHost> host;
    std::string error;
    Game() {
        platform = WindowPlatform::create(offscreenWindowOptions(), registerGameComponents, makeSimPhysics(), error);
        if (platform) host = std::make_unique<WindowScriptHost>(*platform);
    }
    int play(const std::string& script) { return playScript(*host, script); }
    double frameMs(int frames) {
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < frames; ++i) platform->frame(1.0f / 60);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
    }
};

Game& game() {
    static Game g;
    return g;
}

// Plays `script` after setting the window to w x h, and waits a few frames for the size to take
// (a level's start may apply the stored window settings); an empty answer when all went well.
std::string playAtSize(Game& g, int w, int h, const std::string& script) {
    const std::string size = "{\"size\":[" + std::to_string(w) + "," + std::to_string(h) + "]}\n{\"frames\":2}\n";
    if (g.play(size + script) != 0) return "the level's script failed";
    for (int i = 0; i < 10 && g.platform->window().drawableWidth() != w; ++i)
        if (g.play(size) != 0) return "the window refused the size asked for";
    const int got = g.platform->window().drawableWidth();
    if (got != w) return "the window stayed " + std::to_string(got) + " pixels wide, not " + std::to_string(w);
    return {};
}

// Each map's level with the most renderers drawn in its opening view, found once.
int busiestLevel(int map) {
    static std::array<int, 3> found{-1, -1, -1};
    if (found[std::size_t(map)] >= 0) return found[std::size_t(map)];
    Game& g = game();
    int best = map * 12, most = -1;
    for (int level = map * 12; level < map * 12 + 12; ++level) {
        if (g.play(levelScript(level)) != 0) continue;
        g.platform->frame(1.0f / 60);
        int n = g.platform->renderer().stats().instances;
        if (n > most) most = n, best = level;
    }
    return found[std::size_t(map)] = best;
}

void BM_DrivingView(benchmark::State& state) {
    Game& g = game();
    if (!g.platform) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    const int map = int(state.range(0));
    const bool chase = state.range(1) != 0;
    // dressed 0: the level's surroundings hidden, the frame cost before they were added.
    const bool dressed = state.range(2) != 0;
    // hd 1: 1920x1080 at quality 1 against quality 0; otherwise 1280x720 at quality 2.
    const bool hd = state.range(3) != 0;
    const int level = busiestLevel(map);
    const int width = hd ? 1920 : 1280, quality = hd ? 1 : 2;
    std::string script = levelScript(level);
    if (!dressed)
        script += "{\"call\":\"Ajustes\",\"component\":\"Ajustes\",\"op\":\"_Desactivar\",\"args\":[\"Niveles/Contenido/N" +
                  std::to_string(level) + "/Entorno\"]}\n";
    if (const std::string e = playAtSize(g, width, hd ? 1080 : 720, script + (chase ? kToChase : "")); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    constexpr int kBlock = 60;
    std::vector<double> high, low;
    SdlApplication& app = g.platform->app();
    for (auto _ : state) {
        app.setQualityLevel(quality, true);
        g.frameMs(3);  // the new quality's targets and shader variant
        high.push_back(g.frameMs(kBlock));
        app.setQualityLevel(0, true);
        g.frameMs(3);
        low.push_back(g.frameMs(kBlock));
    }
    app.setQualityLevel(2, true);
    g.play("{\"size\":[1280,720]}\n");
    const double q2 = median(high), q0 = median(low);
    state.counters["level"] = level + 1;
    state.counters["median_ms"] = q2;
    state.counters["fps"] = q2 > 0 ? 1000 / q2 : 0;
    state.counters["budget_ms"] = 1000.0 / 60 - q2;
    state.counters["q0_median_ms"] = q0;
    state.counters["ratio_to_q0"] = q0 > 0 ? q2 / q0 : 0;
    state.counters["instances"] = g.platform->renderer().stats().instances;
    state.counters["triangles"] = double(g.platform->renderer().stats().triangles);
}
BENCHMARK(BM_DrivingView)
    ->ArgNames({"map", "chase", "dressed", "hd"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The cab view with its two live wing mirrors, each map's busiest level, at 1280x720 quality 2 and
// 1920x1080 quality 1; against the same cab view with the mirrors switched off, block by block in
// the same run. The goal is 60 fps or more with the mirrors live; the ratio is what they cost.
void BM_CabMirrors(benchmark::State& state) {
    Game& g = game();
    if (!g.platform) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    const int map = int(state.range(0));
    const bool hd = state.range(1) != 0;
    const int w = hd ? 1920 : 1280, h = hd ? 1080 : 720, quality = hd ? 1 : 2;
    const int level = busiestLevel(map);
    if (const std::string e = playAtSize(g, w, h, levelScript(level, kCabina)); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    const std::string espejos = "{\"set\":\"#CamaraCabina\",\"component\":\"VistaCabina\",\"field\":\"espejosVivos\",\"value\":";
    constexpr int kBlock = 60;
    std::vector<double> with, without;
    SdlApplication& app = g.platform->app();
    app.setQualityLevel(quality, true);
    for (auto _ : state) {
        g.play(espejos + "true}\n");
        g.frameMs(3);
        with.push_back(g.frameMs(kBlock));
        g.play(espejos + "false}\n");
        g.frameMs(3);
        without.push_back(g.frameMs(kBlock));
    }
    g.play(espejos + "true}\n");
    app.setQualityLevel(2, true);
    g.play("{\"size\":[1280,720]}\n{\"frames\":2}\n");
    const double a = median(with), b = median(without);
    state.counters["level"] = level + 1;
    state.counters["median_ms"] = a;
    state.counters["fps"] = a > 0 ? 1000 / a : 0;
    state.counters["budget_ms"] = 1000.0 / 60 - a;
    state.counters["no_mirrors_ms"] = b;
    state.counters["ratio_to_no_mirrors"] = b > 0 ? a / b : 0;
}
BENCHMARK(BM_CabMirrors)
    ->ArgNames({"map", "hd"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The game as a player runs it, in its own process: the three busiest levels one after another,
// overview then chase view, and the largest resident set the process reached.
void BM_GamePeakMemory(benchmark::State& state) {
    std::string script;
    for (int map = 0; map < 3; ++map) script += levelScript(busiestLevel(map)) + kToChase + "{\"seconds\":2}\n";
    const std::string path = "/tmp/rigpark-bench-peak.jsonl";
    std::ofstream(path) << script;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            useSoftwareGl(true);
            execl(RIGPARK_GAME, RIGPARK_GAME, "--memory-prefs", "--script", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage use{};
        wait4(pid, &status, 0, &use);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the scripted game run failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["peak_rss_mb"] = double(use.ru_maxrss) / 1024.0;
    }
}
BENCHMARK(BM_GamePeakMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
