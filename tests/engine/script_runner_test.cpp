// The script protocol seen from the scene it drives: the host here outlives the run, so a test can
// read what a refused line left behind.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim.h"
#include "engine/script/script_runner.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "support/probe_components.h"

namespace {

// A field with a rule a running component relies on: at most 10.
class Bounded : public Component {
public:
    static constexpr const char* kTypeName = "Bounded";
    static void describe(TypeBuilder<Bounded>& t) { t.field<&Bounded::count>("count"); }
    int count = 3;
    std::string fieldFault() const override { return count > 10 ? "more than 10" : ""; }
};

// The simulator's own host, with the probes and the field above beside the game's components.
SimOptions testOptions() {
    SimOptions o;
    o.assetsDir = std::string(RIGPARK_TEST_DATA) + "/sim";
    o.memoryPrefs = true;
    o.registerExtra = [](Registry& r) {
        probes::registerAll(r);
        r.add<Bounded>();
    };
    return o;
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome run(SimHost& host, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    Outcome r;
    r.status = ScriptRunner(host, 1.0f / 60, out, err).run(in);
    r.out = out.str();
    r.err = err.str();
    return r;
}

constexpr const char* kReady = "{\"scene\":\"SimPrueba\"}\n{\"frames\":1}\n";

TEST(ScriptRunner, ARefusedSetLeavesTheValueThatRanBefore) {
    SimHost host(testOptions());
    std::string error;
    const auto doc = nlohmann::json::parse(R"({"objects":[{"name":"B","components":[{"type":"Bounded"}]}]})");
    ASSERT_TRUE(host.engine().loadSceneJsonNow("Prueba", doc, "Prueba.json", error)) << error;
    Bounded* b = host.engine().scene()->find("B")->getComponent<Bounded>();
    ASSERT_TRUE(b);
    Outcome r = run(host, R"({"set":"B","component":"Bounded","field":"count","value":7})" "\n"
                      R"({"set":"B","component":"Bounded","field":"count","value":50})" "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2: Bounded.count refused on \"B\": more than 10"), std::string::npos) << r.err;
    EXPECT_EQ(b->count, 7);
}

TEST(ScriptRunner, ASecondPressOfAPressedWidgetIsRefusedAndTheFirstStillHolds) {
    SimHost host(testOptions());
    Outcome r = run(host, std::string(kReady) + R"({"press":"UI/Boton"})" "\n" R"({"press":"UI/Boton"})" "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 4: \"UI/Boton\" is already pressed"), std::string::npos) << r.err;
    // One touch down, not two, as the next frame reads them.
    ASSERT_EQ(run(host, "{\"frames\":1}\n").status, 0);
    EXPECT_EQ(host.engine().input().touchCount(), 1);
}

TEST(ScriptRunner, ZeroFramesRunNothingAndAreNoError) {
    SimHost host(testOptions());
    Outcome r = run(host, std::string(kReady) + R"({"frames":0})" "\n" R"({"seconds":0})" "\n"
                R"({"get":"R","component":"Receiver","field":"frames"})" "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"line\":5,\"value\":0}\n");  // the scene's first frame ran no update yet
}

}  // namespace
