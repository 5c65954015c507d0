// Engine core costs, each against a baseline from the same run:
// - loading a generated scene of 5,000 objects and 10,000 components (goal: at most 50 ms), against
//   parsing the same JSON without building anything;
// - dispatching one frame's hooks to 5,000 components, a frame update and one physics step each (goal:
//   at most 0.1 ms), against a plain loop making the same 10,000 virtual calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/headless/headless_platform.h"
#include "engine/scene/registry.h"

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

// 1,000 rows of a root and four children; every object has a body and a link that refers by path to
// its row and to a body.
const std::string& generatedScene() {
    static const std::string text = [] {
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < 1000; ++i) {
            std::string row = "Fila" + std::to_string(i);
            auto components = [&](int k) {
                return nlohmann::json::array(
                    {{{"type", "BenchBody"}, {"mass", 1 + k % 7}, {"offset", {k, 0.5, -k}}, {"gear", k % 5},
                      {"label", "cuerpo" + std::to_string(k)}},
                     {{"type", "BenchLink"}, {"row", row}, {"body", row}, {"weights", {0.25, 0.5, 0.25}}}});
            };
            nlohmann::json children = nlohmann::json::array();
            for (int c = 0; c < 4; ++c)
                children.push_back({{"name", "Hijo" + std::to_string(c)},
                                    {"position", {c, 0, 0}},
                                    {"rotation", {0, 90 * c, 0}},
                                    {"components", components(i * 5 + c + 1)}});
            objects.push_back({{"name", row}, {"tag", i % 10 ? "" : "Decena"}, {"position", {i, 0, 0}},
                               {"components", components(i * 5)}, {"children", children}});
        }
        return nlohmann::json{{"objects", objects}}.dump();
    }();
    return text;
}

void BM_SceneLoad(benchmark::State& state) {
    HeadlessPlatform platform(benchOptions(), registerBench);
    Engine& engine = platform.engine();
    const std::string& text = generatedScene();
    const nlohmann::json empty = {{"objects", nlohmann::json::array()}};
    std::string err;
    std::size_t components = 0;
    double parseMs = 0, buildMs = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        {
            Clock::time_point t0 = Clock::now();
            nlohmann::json doc = nlohmann::json::parse(text);
            Clock::time_point t1 = Clock::now();
            if (!engine.loadSceneJsonNow("Bench", doc, "bench.json", err)) {
                state.SkipWithError(err.c_str());
                return;
            }
            parseMs += ms(t1 - t0);
            buildMs += ms(Clock::now() - t1);
        }
        state.PauseTiming();
        components = 0;
        for (std::size_t i = 0; i < engine.scene()->rootCount(); ++i) {
            GameObject* r = engine.scene()->root(i);
            components += r->componentCount();
            for (std::size_t c = 0; c < r->childCount(); ++c) components += r->child(c)->componentCount();
        }
        engine.loadSceneJsonNow("Empty", empty, "empty.json", err);  // the teardown is not timed
        state.ResumeTiming();
    }
    state.counters["components"] = double(components);
    state.counters["goal_ms"] = 50;
    // Of each load: reading the text into a document, and building the scene from it.
    state.counters["parse_ms"] = benchmark::Counter(parseMs, benchmark::Counter::kAvgIterations);
    state.counters["build_ms"] = benchmark::Counter(buildMs, benchmark::Counter::kAvgIterations);
}

void BM_SceneLoadBaseline_ParseOnly(benchmark::State& state) {
    const std::string& text = generatedScene();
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

BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SceneLoadBaseline_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FrameDispatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDispatchBaseline_VirtualCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);
