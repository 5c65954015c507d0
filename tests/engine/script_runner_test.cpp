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

// `until` runs frames one at a time until its query answers as wanted, or its time is up, and
// prints the query's last answer (the query itself prints nothing of its own).
TEST(ScriptRunner, UntilWaitsFrameByFrameForTheAnswerOrItsTime) {
    const std::string frames = R"({"get":"R","component":"Receiver","field":"frames"})";
    const struct {
        const char* name;
        std::string line;
        const char* printed;
        int framesAfter;
    } cases[] = {
        {"reached", R"({"until":)" + frames + R"(,"is":5,"within":1})", "5", 5},
        {"already so", R"({"until":)" + frames + R"(,"is":0,"within":1})", "0", 0},
        {"time up", R"({"until":)" + frames + R"(,"is":1000,"within":0.1})", "6", 6},
        {"another query", R"({"until":{"sceneName":true},"is":"SimPrueba","within":1})", "\"SimPrueba\"", 0},
    };
    // Straight after the first scene line, before any scene is loaded, it waits for the load.
    {
        SimHost host(testOptions());
        Outcome r = run(host, "{\"scene\":\"SimPrueba\"}\n{\"until\":" + frames + ",\"is\":2,\"within\":1}\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"line\":2,\"value\":2}\n");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host(testOptions());
        Outcome r = run(host, std::string(kReady) + c.line + "\n" + frames + "\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"line\":3,\"value\":" + std::string(c.printed) + "}\n{\"line\":4,\"value\":" +
                             std::to_string(c.framesAfter) + "}\n");
    }
}

TEST(ScriptRunner, UntilRefusesWhatIsNotAWaitOnAQuery) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {R"({"until":{"frames":3},"is":1,"within":1})", "line 3: \"until\" takes one query line"},
        {R"({"until":{"get":"R","active":"R"},"is":1,"within":1})", "line 3: \"until\" takes one query line"},
        {R"({"until":{"active":"R"},"within":1})", "line 3: \"until\" needs \"is\""},
        {R"({"until":{"active":"R"},"is":true})", "line 3: \"within\" must be seconds"},
        {R"({"until":{"active":"R"},"is":true,"within":0})", "line 3: \"within\" must be seconds"},
        {R"({"until":{"active":"Nadie"},"is":true,"within":1})", "line 3: no object at \"Nadie\""},
        {R"({"until":{"active":"R"},"is":true,"within":1,"seconds":2})", "line 3: one command per line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SimHost host(testOptions());
        Outcome r = run(host, std::string(kReady) + c.line + "\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}
