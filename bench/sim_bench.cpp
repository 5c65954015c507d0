// The headless simulator's frame cost, against the same frames run straight on the engine: reading a
// script should add nothing that matters to a frame. Each run loads a scene and steps 600 frames; a
// second run that only loads is taken off, leaving the frames.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_components.h"
#include "app/physics_choice.h"
#include "app/sim.h"
#include "engine/headless/headless_platform.h"
#include "engine/scene/registry.h"

namespace {

// Frames left once the load-only run is subtracted; both sides use the same count, so their totals
// share one divisor.
constexpr int kFrames = 600;

// Cheap per-object work for the synthetic scene. Only `rate` is described to the registry, so a
// scene file can set it; the two sums just give each callback something to write.
class Ticker : public Component {
public:
    static constexpr const char* kTypeName = "Ticker";
    static void describe(TypeBuilder<Ticker>& t) { t.field<&Ticker::rate>("rate"); }
    float rate = 1;
    float frameWork = 0, stepWork = 0;
    void update() override { frameWork += rate * services().time.deltaTime(); }
    void fixedUpdate() override { stepWork += rate; }
};

void registerTicker(Registry& r) { r.add<Ticker>(); }

// An assets folder holding one scene of 2,000 ticking objects.
struct BenchAssets {
    std::string dir;
    BenchAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rigpark-simbench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        std::filesystem::create_directories(dir + "/scenes");
        nlohmann::json objects = nlohmann::json::array();
        // Rates cycle with the index: objects 0, 1, 2, 3 get 1, 2, 3, 1.
        for (int i = 0; i < 2000; ++i)
            objects.push_back({{"name", "T" + std::to_string(i)},
                               {"components", nlohmann::json::array({{{"type", "Ticker"}, {"rate", 1 + i % 3}}})}});
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a run loads it.
        std::ofstream(dir + "/scenes/Ticks.json") << nlohmann::json{{"objects", objects}}.dump();
    }
    ~BenchAssets() {
        std::error_code ec;
        // The error_code form reports a failed removal in `ec` instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Milliseconds for the script, or a negative number when the run failed.
double timeSim(const SimOptions& o, const std::string& script) {
    // Streams are built before the clock starts, so only runSim itself is timed.
    std::istringstream in(script);
    std::ostringstream out, err;
    Clock::time_point t = Clock::now();
    int status = runSim(o, in, out, err);
    double ms = msSince(t);
    return status == 0 ? ms : -1;
}

// Same work as the script, without the script: one frame to bring the scene in, then `frames`
// more. Platform construction falls inside the timing, which is why the caller subtracts a run
// with `frames` at 0. Returns -1 if the scene did not become active.
double timeEngine(const std::string& assets, const std::string& scene, bool withTicker, int frames, float dt) {
    Clock::time_point t = Clock::now();
    HeadlessPlatform platform(HeadlessOptions{assets, "", true, 1},
                              [&](Registry& r) {
                                  registerGameComponents(r);
                                  if (withTicker) registerTicker(r);
                              },
                              makeSimPhysics());
    Engine& e = platform.engine();
    // As the simulator does: the scene loads at the end of a frame.
    e.loadScene(scene);
    e.frame(dt);
    if (e.activeSceneName() != scene) return -1;
    for (int i = 0; i < frames; ++i) e.frame(dt);
    return msSince(t);
}

void runPair(benchmark::State& state, const std::string& assets, const std::string& scene, bool withTicker) {
    SimOptions o;
    o.assetsDir = assets;
    o.memoryPrefs = true;
    if (withTicker) o.registerExtra = registerTicker;
    // The engine side steps by the simulator's own default, so both advance the same game time per
    // frame.
    const float dt = float(o.dt);
    const std::string load = "{\"scene\":\"" + scene + "\"}\n{\"frames\":1}\n";
    // Begins with the same lines as `load`, so the difference between the two timings is the 600
    // extra frames.
    const std::string run = load + "{\"frames\":" + std::to_string(kFrames) + "}\n";
    double simMs = 0, engineMs = 0;
    for (auto _ : state) {
        double simRun = timeSim(o, run), simLoad = timeSim(o, load);
        double engineRun = timeEngine(assets, scene, withTicker, kFrames, dt);
        double engineLoad = timeEngine(assets, scene, withTicker, 0, dt);
        if (simRun < 0 || simLoad < 0 || engineRun < 0 || engineLoad < 0) {
            state.SkipWithError(("scene " + scene + " did not run").c_str());
            return;
        }
        simMs += simRun - simLoad;
        engineMs += engineRun - engineLoad;
    }
    // Total frames behind each sum: 5 iterations give 3000, so a sum of 30 ms reads as 10 us per
    // frame.
    double n = double(state.iterations()) * kFrames;
    state.counters["sim_frame_us"] = 1000 * simMs / n;
    state.counters["engine_frame_us"] = 1000 * engineMs / n;
    // Differences of noisy timings can reach zero or below; the ratio then reads 0.
    state.counters["ratio"] = engineMs > 0 ? simMs / engineMs : 0;
}

void BM_SimFrames_TickingScene(benchmark::State& state) {
    // Static, so the folder is written once and outlives every call of this function.
    static BenchAssets assets;
    runPair(state, assets.dir, "Ticks", true);
}

void BM_SimFrames_Menu(benchmark::State& state) { runPair(state, RIGPARK_ASSETS, "Menu", false); }

}  // namespace

// Each iteration makes four full runs, so the benchmark's own time covers loads too; the counters
// hold the per-frame cost.
BENCHMARK(BM_SimFrames_TickingScene)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SimFrames_Menu)->Unit(benchmark::kMillisecond)->Iterations(5);
