// Engine core costs, each against a baseline from the same run:
// - loading a generated scene file of 1,000 to 16,000 objects, each with two components and a box
//   collider on the Bullet back end (goal: at most 10 us per object to load and as much to tear
//   down, the same at 1,000 as at 16,000), against reading the same text's parse events into nothing;
// - dispatching one frame's hooks to 5,000 components, a frame update and one physics step each (goal:
//   at most 0.1 ms), against a plain loop making the same 10,000 virtual calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/physics_choice.h"
#include "engine/headless/headless_platform.h"
#include "engine/scene/registry.h"
#include "support/temp_assets.h"
#include "median.h"

namespace {

class BenchBody : public Component {
public:
    static constexpr const char* kTypeName = "BenchBody";
    static void describe(TypeBuilder<BenchBody>& t) {
        t.field<&BenchBody::mass>("mass")
            .field<&BenchBody::offset>("offset")
            .field<&BenchBody::gear>("gear")
            .field<&BenchBody::label>("label");
    }
    float mass = 1;
    Vec3 offset;
    int gear = 0;
    std::string label;
    float frameWork = 0, stepWork = 0;
    void update() override { frameWork += mass; }
    void fixedUpdate() override { stepWork += mass; }
};

class BenchLink : public Component {
public:
    static constexpr const char* kTypeName = "BenchLink";
    static void describe(TypeBuilder<BenchLink>& t) {
        t.field<&BenchLink::row>("row").field<&BenchLink::body>("body").field<&BenchLink::weights>("weights");
    }
    GameObject* row = nullptr;
    BenchBody* body = nullptr;
    std::vector<float> weights;
};

void registerBench(Registry& r) {
    r.add<BenchBody>();
    r.add<BenchLink>();
}

HeadlessOptions benchOptions() { return HeadlessOptions{"", "", true, 1}; }

// `rows` rows of a root and four children; every object has a body, a link that refers by path to
// its row and to a body, and a box collider (a static body in the physics, as a level's props are).
// Keys come in the order our scene files write them.
std::string generatedScene(int rows) {
    using ojson = nlohmann::ordered_json;
    ojson objects = ojson::array();
    for (int i = 0; i < rows; ++i) {
        std::string row = "Fila" + std::to_string(i);
        auto components = [&](int k) {
            return ojson::array({{{"type", "BenchBody"}, {"mass", 1 + k % 7}, {"offset", {k, 0.5, -k}}, {"gear", k % 5},
                                  {"label", "cuerpo" + std::to_string(k)}},
                                 {{"type", "BenchLink"}, {"row", row}, {"body", row}, {"weights", {0.25, 0.5, 0.25}}},
                                 {{"type", "BoxCollider"}, {"size", {1 + k % 3, 1, 2}}}});
        };
        ojson children = ojson::array();
        for (int c = 0; c < 4; ++c)
            children.push_back({{"name", "Hijo" + std::to_string(c)},
                                {"position", {c, 0, 0}},
                                {"rotation", {0, 90 * c, 0}},
                                {"components", components(i * 5 + c + 1)}});
        objects.push_back({{"name", row}, {"tag", i % 10 ? "" : "Decena"}, {"position", {i, 0, 0}},
                           {"components", components(i * 5)}, {"children", children}});
    }
    return ojson{{"objects", objects}}.dump();
}

// Reads the events and keeps nothing: the floor under any loader that builds from a parse.
struct DiscardEvents final : nlohmann::json_sax<nlohmann::json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// A scene file of range(0) rows (five objects, fifteen components each) loaded by name, as the game
// loads its scenes, against reading the same text's parse events into nothing, in the same loop.
// The teardown (loading an empty scene over it) is timed apart.
void BM_SceneLoad(benchmark::State& state) {
    const int rows = int(state.range(0));
    TempAssets assets;
    const std::string text = generatedScene(rows);
    assets.scene("Bench", text);
    assets.scene("Empty", R"({"objects": []})");
    HeadlessPlatform platform(HeadlessOptions{assets.dir(), "", true, 1}, registerBench, makeSimPhysics());
    Engine& engine = platform.engine();
    std::string err;
    std::vector<double> load, parse, teardown;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        state.PauseTiming();
        Clock::time_point p0 = Clock::now();
        DiscardEvents discard;
        nlohmann::json::sax_parse(text, &discard);
        parse.push_back(ms(Clock::now() - p0));
        state.ResumeTiming();
        Clock::time_point t0 = Clock::now();
        if (!engine.loadSceneNow("Bench", err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        load.push_back(ms(Clock::now() - t0));
        state.PauseTiming();
        Clock::time_point d0 = Clock::now();
        engine.loadSceneNow("Empty", err);
        teardown.push_back(ms(Clock::now() - d0));
        state.ResumeTiming();
    }
    const double objects = 5.0 * rows;
    state.counters["objects"] = objects;
    state.counters["load_median_ms"] = median(load);
    state.counters["parse_median_ms"] = median(parse);
    state.counters["load_vs_parse"] = median(load) / median(parse);
    state.counters["us_per_object"] = 1000 * median(load) / objects;
    state.counters["teardown_median_ms"] = median(teardown);
    state.counters["teardown_us_per_object"] = 1000 * median(teardown) / objects;
}

// The document the scene files were read into before they streamed: parsing alone, no building.
void BM_SceneLoadBaseline_DocumentParse(benchmark::State& state) {
    const std::string text = generatedScene(int(state.range(0)));
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
}

struct DispatchScene {
    HeadlessPlatform platform{benchOptions(), registerBench};
    std::vector<Component*> all;
    DispatchScene() {
        std::string err;
        platform.engine().loadSceneJsonNow("Dispatch", {{"objects", nlohmann::json::array()}}, "d.json", err);
        Scene& s = *platform.engine().scene();
        for (int i = 0; i < 100; ++i) {
            GameObject* row = s.createObject("Fila" + std::to_string(i));
            for (int c = 0; c < 49; ++c) all.push_back(s.createObject("Hijo", row)->add<BenchBody>());
            all.push_back(row->add<BenchBody>());
        }
        s.runStarts();
    }
};

void BM_FrameDispatch(benchmark::State& state) {
    DispatchScene d;
    Scene& s = *d.platform.engine().scene();
    for (auto _ : state) {
        s.runUpdate();
        s.runFixedUpdate();
    }
    state.counters["components"] = double(d.all.size());
    state.counters["goal_ms"] = 0.1;
}

void BM_FrameDispatchBaseline_VirtualCalls(benchmark::State& state) {
    DispatchScene d;
    for (auto _ : state) {
        for (Component* c : d.all) c->update();
        for (Component* c : d.all) c->fixedUpdate();
        benchmark::ClobberMemory();
    }
    state.counters["components"] = double(d.all.size());
}

// The whole frame around the dispatch: clock, one physics step on the fake back end, sequences, destroys.
void BM_WholeFrame(benchmark::State& state) {
    DispatchScene d;
    Engine& e = d.platform.engine();
    for (auto _ : state) e.frame(0.02f);
    state.counters["components"] = double(d.all.size());
}

}  // namespace

BENCHMARK(BM_SceneLoad)->Arg(200)->Arg(800)->Arg(1000)->Arg(3200)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_SceneLoadBaseline_DocumentParse)->Arg(200)->Arg(800)->Arg(1000)->Arg(3200)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FrameDispatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDispatchBaseline_VirtualCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);
