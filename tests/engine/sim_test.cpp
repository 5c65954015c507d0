// The headless simulator: every line of its protocol, its output format, its options and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim.h"
#include "common/rotation.h"
#include "support/probe_components.h"
#include "support/temp_assets.h"

using nlohmann::json;

namespace {

// What one run leaves behind. The status of -1 only stands until runScript stores what runSim
// returned. Output is split into lines so a test can compare the whole list at once, while errors
// stay one string because the tests look at how it begins and count its newlines.
struct SimResult {
    int status = -1;
    std::vector<std::string> out;
    std::string err;
};

// Every run built from these options begins with an empty prefs store, so tests cannot leave
// values for one another. The scenes in this folder name probe components such as Receiver and
// AllFields, which is why registerExtra has to be set: without it those type names would have to
// come from somewhere else.
SimOptions testOptions() {
    SimOptions o;
    o.assetsDir = std::string(RIGPARK_TEST_DATA) + "/sim";
    o.memoryPrefs = true;
    o.registerExtra = probes::registerAll;
    return o;
}

// Runs a script in this process, with string streams in place of the standard ones. Each entry
// gets its own newline, so entry i is script line i + 1 and an empty string becomes a blank line
// that still counts. Left out, the options are built afresh for each call.
SimResult runScript(const std::vector<std::string>& lines, const SimOptions& o = testOptions()) {
    std::stringstream in, out, err;
    for (auto& l : lines) in << l << "\n";
    SimResult r;
    r.status = runSim(o, in, out, err);
    // getline drops the newline and adds no empty entry after the last one, so no output gives an
    // empty vector. It also means that a missing final newline would not show here; the binary
    // test compares the raw text.
    for (std::string l; std::getline(out, l);) r.out.push_back(l);
    r.err = err.str();
    return r;
}

// Builds the exact text of one answer. The value is pasted in as raw JSON, so a string must bring
// its own quotes: line(3, "\"Hola\"") gives {"line":3,"value":"Hola"}. Tests compare it character
// by character, which makes key order and the absence of spaces part of the check.
std::string line(int n, const std::string& value) {
    return "{\"line\":" + std::to_string(n) + ",\"value\":" + value + "}";
}

// The table is one long session, so rows depend on those above them. Ten frames and then 0.5 s at
// 1/60 give 10 + 30 = 40 for "frames"; 40/60 s at fifty steps a second is 33.3, hence 33 "steps".
// The seven "_" operations bring "calls" to 7, the press and release on the button make it 8, and
// the pointer's down, drag and up make it 9. A row added in between can change any later number.
TEST(Sim, EveryQueryPrintsOneLineWithItsLineNumber) {
    // Each script line with what it prints; null prints nothing.
    const std::vector<std::pair<std::string, const char*>> script = {
        {R"({"sceneName":true})", R"("")"},
        {R"({"scene":"SimPrueba"})", nullptr},
        {R"({"sceneName":true})", R"("")"},  // a scene line takes effect at the end of the next frame
        {R"({"frames":1})", nullptr},
        {R"({"sceneName":true})", R"("SimPrueba")"},
        {R"({"get":"R","component":"Receiver","field":"frames"})", "0"},
        {R"({"frames":10})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"frames"})", "10"},
        {R"({"seconds":0.5})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"frames"})", "40"},
        {R"({"get":"Caja","component":"Probe","field":"steps"})", "33"},
        {R"({"get":"R","component":"AllFields","field":"flag"})", "true"},
        {R"({"get":"R","component":"AllFields","field":"whole"})", "7"},
        {R"({"get":"R","component":"AllFields","field":"real"})", "0.1"},
        {R"({"get":"R","component":"AllFields","field":"words"})", R"("hola")"},
        {R"({"get":"R","component":"AllFields","field":"point"})", "[1.0,2.5,-3.0]"},
        {R"({"get":"R","component":"AllFields","field":"tint"})", "[1.0,0.0,0.0,1.0]"},
        {R"({"get":"R","component":"AllFields","field":"object"})", R"("Raiz/Hijo")"},
        {R"({"get":"Blanco","component":"AllFields","field":"object"})", "null"},
        {R"({"get":"R","component":"AllFields","field":"objectCount"})", "0"},
        {R"({"set":"Blanco","component":"AllFields","field":"object","value":"#Raiz/Hijo"})", nullptr},
        {R"({"get":"Blanco","component":"AllFields","field":"object"})", R"("Raiz/Hijo")"},
        {R"({"set":"Blanco","component":"AllFields","field":"wholes","value":[1,2]})", nullptr},
        {R"({"get":"Blanco","component":"AllFields","field":"wholes"})", "[1,2]"},
        {R"({"call":"R","component":"Receiver","op":"_Int","args":[4]})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"lastInt"})", "4"},
        {R"({"call":"R","component":"Receiver","op":"_Nothing"})", nullptr},
        {R"({"call":"R","component":"Receiver","op":"_Float","args":[0.25]})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"lastFloat"})", "0.25"},
        {R"({"call":"R","component":"Receiver","op":"_Bool","args":[true]})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"lastBool"})", "true"},
        {R"({"call":"R","component":"Receiver","op":"_String","args":["dicho"]})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"lastString"})", R"("dicho")"},
        {R"({"call":"R","component":"Receiver","op":"_Object","args":["Raiz/Hijo"]})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"lastObject"})", R"("Raiz/Hijo")"},
        {R"({"call":"R","component":"Receiver","op":"_Component","args":["Blanco"]})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"lastComponent"})", R"("Blanco")"},
        {R"({"get":"R","component":"Receiver","field":"calls"})", "7"},
        {R"({"press":"UI/Boton"})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"calls"})", "7"},  // a click is down and up
        {R"({"release":"UI/Boton"})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"lastInt"})", "5"},
        {R"({"pointer":"down","id":2,"x":440,"y":360})", nullptr},
        {R"({"pointer":"drag","id":2,"x":445,"y":362})", nullptr},
        {R"({"pointer":"up","id":2,"x":441,"y":361})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"calls"})", "9"},
        {R"({"pointer":"down","id":2,"x":10,"y":10})", nullptr},  // nothing there
        {R"({"pointer":"up","id":2,"x":10,"y":10})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"calls"})", "9"},
        {R"({"key":"w","state":"down"})", nullptr},
        {R"({"frames":1})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"holdingW"})", "true"},
        {R"({"key":"w","state":"up"})", nullptr},
        {R"({"frames":1})", nullptr},
        {R"({"get":"R","component":"Receiver","field":"holdingW"})", "false"},
        {R"({"active":"Raiz/Oculto"})", "false"},
        {R"({"active":"Raiz/Hijo"})", "true"},
        {R"({"text":"UI/Etiqueta"})", R"("Hola")"},
        {R"({"enabled":"R","component":"AllFields"})", "false"},
        {R"({"enabled":"R","component":"Receiver"})", "true"},
        {R"({"find":"Receiver"})", R"("R")"},  // the hidden one comes first in the tree but is not active
        {R"({"find":"Text"})", R"("UI/Etiqueta")"},
        {R"({"find":"Camera"})", "null"},
        {R"({"setInt":{"a":3,"b":-1}})", nullptr},
        {R"({"setReal":{"c":0.5}})", nullptr},
        {R"({"prefs":["c","a","nada","b"]})", R"({"c":0.5,"a":3,"nada":0,"b":-1})"},
        {R"({"call":"R","component":"Receiver","op":"_Log","args":["una linea"]})", nullptr},
        {R"({"log":true})", R"(["una linea"])"},
        {R"({"log":true})", "[]"},
        {R"({"timeScale":true})", "1.0"},
        {R"({"call":"R","component":"Receiver","op":"_TimeScale","args":[0.5]})", nullptr},
        {R"({"timeScale":true})", "0.5"},
        {R"({"screenshot":"nunca.png"})", nullptr},  // the simulator has no image and no window
        {R"({"size":[320,200]})", nullptr},
        {R"({"scene":"SimOtra"})", nullptr},
        {"", nullptr},  // blank lines count
        {R"({"frames":1})", nullptr},
        {R"({"sceneName":true})", R"("SimOtra")"},
        {R"({"text":"Otra"})", R"("otra")"},
    };
    std::vector<std::string> lines, expected;
    for (std::size_t i = 0; i < script.size(); ++i) {
        lines.push_back(script[i].first);
        if (script[i].second) expected.push_back(line(int(i) + 1, script[i].second));
    }
    // All three checks are EXPECTs, so when a row is refused the report shows the error text next
    // to the list of answers that stopped short.
    SimResult r = runScript(lines);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected);
}

// The touches and the mouse the game reads come from the pointer lines, as they do from the window:
// a touch keeps its id, its motion is measured frame to frame, and mouse buttons are not touches.
TEST(Sim, PointerLinesFeedTheTouchesAndTheMouseTheGameReads) {
    // Builds the query for one field of the input probe. The name is spliced between two pieces of
    // JSON without escaping, so it must be a plain field name.
    auto probe = [](const char* field) {
        return std::string(R"({"get":"Tacto","component":"InputProbe","field":")") + field + "\"}";
    };
    // Pointer lines are followed by a frame before the probe is asked, because it reports what the
    // game saw in its last frame. The touch goes down at (100, 200) and its second drag ends at
    // (112, 185), so the motion is (12, -15); the frame after that has no drag and reads zero. The
    // mouse also takes the position of its release, (75, 66), not just that of its last drag.
    const std::vector<std::pair<std::string, const char*>> script = {
        {R"({"scene":"SimPrueba"})", nullptr},
        {R"({"frames":1})", nullptr},
        {R"({"pointer":"down","id":3,"x":100,"y":200})", nullptr},
        {R"({"frames":1})", nullptr},
        {probe("touches"), "1"},
        {probe("touchId"), "3"},
        {probe("touchAt"), "[100.0,200.0]"},
        {probe("touchMoved"), "[0.0,0.0]"},
        {R"({"pointer":"drag","id":3,"x":110,"y":190})", nullptr},
        {R"({"pointer":"drag","id":3,"x":112,"y":185})", nullptr},
        {R"({"frames":1})", nullptr},
        {probe("touchAt"), "[112.0,185.0]"},
        {probe("touchMoved"), "[12.0,-15.0]"},  // both drags since the last frame
        {R"({"frames":1})", nullptr},
        {probe("touchMoved"), "[0.0,0.0]"},
        {R"({"pointer":"up","id":3,"x":112,"y":185})", nullptr},
        {R"({"pointer":"drag","id":3,"x":300,"y":300})", nullptr},  // a lifted finger moves nothing
        {R"({"frames":1})", nullptr},
        {probe("touches"), "0"},
        {R"({"pointer":"down","id":-1,"x":50,"y":60})", nullptr},
        {R"({"pointer":"drag","id":-1,"x":70,"y":65})", nullptr},
        {R"({"frames":1})", nullptr},
        {probe("mouseHeld"), "true"},
        {probe("mouseAt"), "[70.0,65.0]"},
        {probe("touches"), "0"},
        {R"({"pointer":"up","id":-1,"x":75,"y":66})", nullptr},
        {R"({"frames":1})", nullptr},
        {probe("mouseHeld"), "false"},
        {probe("mouseAt"), "[75.0,66.0]"},
        {R"({"press":"UI/Boton"})", nullptr},  // a press is a finger too
        {R"({"frames":1})", nullptr},
        {probe("touches"), "1"},
        {probe("touchId"), "0"},
        {R"({"pointer":"up","id":0,"x":1,"y":1})", nullptr},
    };
    // Same numbering as in the test above: the place in the table plus one, with silent rows
    // counted.
    std::vector<std::string> lines, expected;
    for (std::size_t i = 0; i < script.size(); ++i) {
        lines.push_back(script[i].first);
        if (script[i].second) expected.push_back(line(int(i) + 1, script[i].second));
    }
    // This run is meant to fail on its last row, yet all the earlier answers must be there: an
    // error ends the script without taking back what was already printed.
    SimResult r = runScript(lines);
    EXPECT_EQ(r.out, expected);
    // The last line tries to lift the pressing finger behind the press's back.
    EXPECT_EQ(r.status, 2);
    // Unlike the expected answers, this 34 is written by hand. It is the place of the last row, so
    // adding or removing a row above means changing it too. Touch 0 is the finger that the "press"
    // row put down, as the touchId row just before shows.
    EXPECT_NE(r.err.find("line 34: touch 0 is pressing \"UI/Boton\""), std::string::npos) << r.err;
}

// The order of the keys is checked on the raw text and the numbers on the parsed value. Both are
// needed, since json keeps object keys sorted and the printed order is lost once the line is
// parsed.
TEST(Sim, PosePrintsTheWorldPoseInTheDocumentedOrder) {
    SimResult r = runScript({R"({"scene":"SimPrueba"})", R"({"frames":1})", R"({"pose":"#Raiz/Hijo"})"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 1u);
    const std::string& text = r.out[0];
    // rfind with position 0 can only match at the very start, so this is a "starts with" test that
    // does not scan the rest of the text.
    EXPECT_EQ(text.rfind(R"({"line":3,"value":{"position":[)", 0), 0u) << text;
    // A missing "rotation" gives npos and fails here. A missing "angles" would pass, since npos is
    // larger than any position, but then the size check on the angles below fails.
    EXPECT_LT(text.find(R"(],"rotation":[)"), text.find(R"(],"angles":[)")) << text;
    json v = json::parse(text)["value"];
    // On a json that is not const, operator[] adds a null for a missing key, and looping over null
    // runs zero times. A missing key therefore comes back as an empty vector, which the size
    // checks turn into a plain failure instead of an exception.
    auto numbers = [&](const char* key) {
        std::vector<float> out;
        for (auto& x : v[key]) out.push_back(x.get<float>());
        return out;
    };
    std::vector<float> p = numbers("position"), q = numbers("rotation"), a = numbers("angles");
    // These must be ASSERTs: the lines below index up to q[3], and reading past the end of a short
    // vector is undefined behaviour.
    ASSERT_EQ(p.size(), 3u);
    ASSERT_EQ(q.size(), 4u);
    ASSERT_EQ(a.size(), 3u);
    // The parent's quarter turn about y takes the child's offset along +x to -z.
    EXPECT_NEAR(p[0], 1, 1e-5);
    EXPECT_NEAR(p[1], 2, 1e-5);
    EXPECT_NEAR(p[2], 2, 1e-5);
    // A quaternion and its negative stand for the same rotation, so either sign is right. The dot
    // product of two unit quaternions for the same rotation is 1 or -1, which is why its absolute
    // value is compared with 1.
    EXPECT_NEAR(std::abs(dot(Quat{q[0], q[1], q[2], q[3]}, fromEuler(0, 90, 0))), 1, 1e-5);
    // Angles are in degrees, so the tolerance is wider: 1e-3 against 90 is about as strict, in
    // proportion, as 1e-5 against 1.
    EXPECT_NEAR(a[0], 0, 1e-3);
    EXPECT_NEAR(a[1], 90, 1e-3);
    EXPECT_NEAR(a[2], 0, 1e-3);
}

// The dt and seed of a row are read only when ok is true, so refused rows carry zeros as fillers.
// The first row pins the defaults, 1/60 and 1, and the "--prefs" row shows that an unrelated
// option leaves them alone. Naming a prefs file and asking for memory prefs together is refused.
TEST(Sim, ParsesItsOptions) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        double dt;
        std::uint64_t seed;
    } cases[] = {
        {{}, true, 1.0 / 60, 1},
        {{"--dt", "0.02", "--seed", "42", "--memory-prefs", "--assets", "/x"}, true, 0.02, 42},
        {{"--prefs", "/tmp/p.sqlite"}, true, 1.0 / 60, 1},
        {{"--dt", "0"}, false, 0, 0},
        {{"--dt", "2"}, false, 0, 0},
        {{"--dt", "fast"}, false, 0, 0},
        {{"--dt"}, false, 0, 0},
        {{"--seed", "-"}, false, 0, 0},
        {{"--seed", "-1"}, false, 0, 0},  // a sign would wrap round to a huge seed
        {{"--prefs", "/tmp/p.sqlite", "--memory-prefs"}, false, 0, 0},
        {{"--window"}, false, 0, 0},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.args));
        // Fresh options for each row, or the 0.02 and 42 of one row would still be there when the
        // next one expects the defaults.
        SimOptions o;
        std::string error;
        EXPECT_EQ(parseSimArgs(k.args, o, error), k.ok) << error;
        // The message must be empty exactly when parsing succeeds, so a refusal without an
        // explanation fails, and so does a success that leaves text behind.
        EXPECT_EQ(error.empty(), k.ok);
        // After a refusal nothing is expected of the options, which may have been filled in part.
        if (!k.ok) continue;
        EXPECT_DOUBLE_EQ(o.dt, k.dt);
        EXPECT_EQ(o.seed, k.seed);
    }
    // Takes a parsed dt through to a real run. Only dt comes from the arguments; the folder, the
    // memory prefs and the probe types are set by hand, as in testOptions.
    SimOptions o;
    std::string error;
    ASSERT_TRUE(parseSimArgs({"--dt", "0.02"}, o, error));
    o.assetsDir = testOptions().assetsDir;
    o.memoryPrefs = true;
    o.registerExtra = probes::registerAll;
    SimResult r = runScript({R"({"scene":"SimPrueba"})", R"({"frames":1})", R"({"seconds":1})",
                             R"({"get":"Caja","component":"Probe","field":"steps"})"},
                            o);
    // One second at 0.02 is 50 frames. The single frame before it is the one that loads the scene,
    // so it adds nothing to the count.
    EXPECT_EQ(r.out, std::vector<std::string>{line(4, "50")});
}

// Each runScript call is a separate run of the simulator, so in the first half a value can reach
// the second run only through the file.
TEST(Sim, APrefsFileKeepsItsValuesBetweenRunsAndMemoryPrefsDoNot) {
    TempAssets dir;  // a scratch folder for the store
    SimOptions file = testOptions();
    file.memoryPrefs = false;
    file.prefsPath = dir.dir() + "/prefs.sqlite";
    // 0.25 has an exact binary form, so it can be compared as text after being stored and read
    // back.
    EXPECT_EQ(runScript({R"({"setInt":{"nivel":4}})", R"({"setReal":{"volumen":0.25}})"}, file).status, 0);
    EXPECT_EQ(runScript({R"({"prefs":["nivel","volumen"]})"}, file).out,
              std::vector<std::string>{line(1, R"({"nivel":4,"volumen":0.25})")});
    SimOptions memory = testOptions();
    EXPECT_EQ(runScript({R"({"setInt":{"nivel":4}})"}, memory).status, 0);
    // Both runs share one options object, so this also shows that nothing is carried over through
    // it. The 0 is what a name that was never set answers, like "nada" in the long script above.
    EXPECT_EQ(runScript({R"({"prefs":["nivel"]})"}, memory).out, std::vector<std::string>{line(1, R"({"nivel":0})")});
}

// A log line may carry bytes that are not UTF-8 (here a damaged save's Latin-1 path); the answer is
// still one line of JSON, the bytes replaced.
TEST(Sim, ALogLineThatIsNotUtf8StillAnswersAsJson) {
    TempAssets dir;
    const std::string path = dir.dir() + "/caf\xe9.sqlite";
    std::ofstream(path) << "not a store";
    SimOptions o = testOptions();
    o.memoryPrefs = false;
    o.prefsPath = path;
    SimResult r = runScript({R"({"log":true})"}, o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 1u);
    const json answer = json::parse(r.out[0], nullptr, false);
    ASSERT_FALSE(answer.is_discarded()) << r.out[0];
    ASSERT_EQ(answer["value"].size(), 1u);
    const std::string logged = answer["value"][0].get<std::string>();
    EXPECT_NE(logged.find("/caf\xef\xbf\xbd.sqlite was unusable"), std::string::npos) << logged;
}

TEST(Sim, ABadLineStopsTheRunWithItsNumberAndStatusTwo) {
    const std::vector<std::string> ready = {R"({"scene":"SimPrueba"})", R"({"frames":1})"};
    struct Case {
        std::string line;
        const char* says;
    } cases[] = {
        {R"({"frames":)", "bad JSON"},
        {R"([1, 2])", "JSON object"},
        {R"({"nada":1})", "no known command"},
        {R"({"frames":1,"extra":2})", "unknown key \"extra\""},
        {R"({"frames":1,"log":true})", "one command per line"},
        {R"({"get":"Nada","component":"Receiver","field":"calls"})", "no object at \"Nada\""},
        {R"({"get":"R","component":"Nada","field":"calls"})", "unknown component \"Nada\""},
        {R"({"get":"Blanco","component":"Receiver","field":"calls"})", "no Receiver on \"Blanco\""},
        {R"({"get":"R","component":"Receiver","field":"nada"})", "no field \"nada\""},
        {R"({"get":"R","component":"Receiver"})", "\"field\""},
        {R"({"call":"Nada","component":"Receiver","op":"_Int"})", "no object at \"Nada\""},
        {R"({"call":"R","component":"Receiver","op":"_Nada"})", "no operation \"_Nada\""},
        {R"({"call":"R","component":"Receiver"})", "\"op\""},
        {R"({"call":"R","component":"Receiver","op":"_Int","args":["tres"]})", "takes an integer"},
        {R"({"call":"R","component":"Receiver","op":"_Int","args":[1.5]})", "takes an integer"},
        {R"({"call":"R","component":"Receiver","op":"_Bool","args":[1]})", "takes a boolean"},
        {R"({"call":"R","component":"Receiver","op":"_Nothing","args":[1]})", "takes no argument"},
        {R"({"call":"R","component":"Receiver","op":"_Object","args":["Nada"]})", "no object at \"Nada\""},
        {R"({"call":"R","component":"Receiver","op":"_Int","args":[1,2]})", "at most one"},
        {R"({"call":"R","component":"Receiver","op":"_Int","args":3})", "array"},
        {R"({"set":"R","component":"AllFields","field":"whole","value":"x"})", "expected an integer"},
        {R"({"set":"R","component":"AllFields","field":"object","value":"Nada"})", "no object at \"Nada\""},
        {R"({"set":"R","component":"AllFields","field":"objectCount","value":1})", "read-only"},
        {R"({"set":"R","component":"AllFields","field":"whole"})", "\"value\""},
        {R"({"frames":"x"})", "\"frames\""},
        {R"({"frames":-1})", "\"frames\""},
        {R"({"frames":1.5})", "\"frames\""},
        {R"({"seconds":"x"})", "\"seconds\""},
        {R"({"seconds":-1})", "\"seconds\""},
        {R"({"seconds":1e300})", "\"seconds\" must be a number from 0 to"},
        {R"({"frames":99999999999})", "\"frames\" must be a whole number from 0 to"},
        {R"({"call":"R","component":"Receiver","op":"_Int","args":)" + std::string(100000, '[') +
             std::string(100000, ']') + "}",
         "nested deeper than 32"},
        {R"({"scene":"../scenes/SimPrueba"})", "is not a scene name"},
        {R"({"scene":"/etc/hostname"})", "is not a scene name"},
        {R"({"scene":")" + std::string(5000, 'x') + R"("})", "is not a scene name"},
        {R"({"scene":5})", "\"scene\""},
        {R"({"scene":"Nada"})", "no scene \"Nada\""},
        {R"({"press":"R"})", "not a widget"},
        {R"({"press":"Nada"})", "no object at \"Nada\""},
        {R"({"release":"UI/Boton"})", "was not pressed"},
        {R"({"pointer":"sideways","id":0,"x":1,"y":1})", "\"pointer\""},
        {R"({"pointer":"down","x":1,"y":1})", "\"id\""},
        {R"({"pointer":"down","id":0,"x":"1","y":1})", "\"x\""},
        {R"({"pointer":"down","id":10,"x":1,"y":1})", "\"id\""},
        {R"({"pointer":"down","id":-4,"x":1,"y":1})", "\"id\""},
        {R"({"pointer":"down","id":4294967296,"x":1,"y":1})", "\"id\""},  // not touch 0
        {R"({"pointer":"down","id":-4294967296,"x":1,"y":1})", "\"id\""},
        {R"({"pointer":"down","id":18446744073709551615,"x":1,"y":1})", "\"id\""},
        {R"({"screenshot":"a\u0000b.png"})", "NUL"},
        {R"({"screenshot":""})", "\"screenshot\""},
        {R"({"screenshot":3})", "\"screenshot\""},
        {R"({"size":[320]})", "\"size\""},
        {R"({"size":[320.5,200]})", "\"size\""},
        {R"({"size":[8,200]})", "\"size\""},
        {R"({"key":"nada","state":"down"})", "unknown key \"nada\""},
        {R"({"key":"w","state":"maybe"})", "\"state\""},
        {R"({"key":"w"})", "\"state\""},
        {R"({"active":5})", "\"active\""},
        {R"({"text":"R"})", "no Text"},
        {R"({"enabled":"R","component":"Nada"})", "unknown component \"Nada\""},
        {R"({"pose":"Nada"})", "no object at \"Nada\""},
        {R"({"find":"Nada"})", "unknown component \"Nada\""},
        {R"({"find":3})", "\"find\""},
        {R"({"prefs":"a"})", "\"prefs\""},
        {R"({"prefs":[1]})", "\"prefs\""},
        {R"({"setInt":{"a":1.5}})", "\"a\""},
        {R"({"setInt":{"a":3000000000}})", "\"a\""},
        {R"({"setReal":{"a":"x"}})", "\"a\""},
        {R"({"setReal":[1]})", "\"setReal\""},
        {R"({"log":"yes"})", "\"log\""},
        {R"({"timeScale":1})", "\"timeScale\""},
        {R"({"sceneName":false})", "\"sceneName\""},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.line);
        std::vector<std::string> lines = ready;
        lines.push_back(k.line);
        lines.push_back(R"({"sceneName":true})");  // never reached
        SimResult r = runScript(lines);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, std::vector<std::string>{});
        EXPECT_EQ(r.err.rfind("line 3: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }

    SimResult early = runScript({R"({"get":"R","component":"Receiver","field":"calls"})"});
    EXPECT_EQ(early.status, 2);
    EXPECT_EQ(early.err.rfind("line 1: no scene is loaded yet", 0), 0u) << early.err;

    // A scene file that does not build is reported at its scene line, when it loads.
    SimResult broken = runScript({R"({"scene":"SimRota"})", "", R"({"frames":3})", R"({"sceneName":true})"});
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.out, std::vector<std::string>{});
    EXPECT_EQ(broken.err.rfind("line 1: scene \"SimRota\" failed to load: ", 0), 0u) << broken.err;
    EXPECT_NE(broken.err.find("NoSuchComponent"), std::string::npos) << broken.err;
}

// Uses the game's own assets and component types, with no probes registered. A "set" line has to
// pass the component's own checks, not just the check of the field's type: 1000 is a valid integer
// and is still refused.
TEST(Sim, SetWhileRunningObeysTheChecksTheTruckStartsWith) {
    SimOptions o;
    o.assetsDir = RIGPARK_ASSETS;
    o.memoryPrefs = true;
    // The first frame loads the scene and the other two let it run, so the value is set on a truck
    // that has already started.
    const std::vector<std::string> ready = {R"({"scene":"Escenario"})", R"({"frames":3})"};
    auto set = [&](const std::string& value) {
        std::vector<std::string> lines = ready;
        lines.push_back(R"({"set":"#Player","component":"ControlVehiculo","field":"marchaActual","value":)" + value + "}");
        lines.push_back(R"({"frames":2})");
        lines.push_back(R"({"get":"#Player","component":"ControlVehiculo","field":"marchaActual"})");
        return runScript(lines, o);
    };
    // A gear of the truck's table is taken as it would be from the file...
    SimResult fine = set("1");
    EXPECT_EQ(fine.status, 0) << fine.err;
    // The query comes two frames after the set, so the gear must also survive running and not just
    // be stored.
    EXPECT_EQ(fine.out, std::vector<std::string>{line(5, "1")});
    // ...one past it indexed the gear ratios out of bounds on the next drive step.
    for (const char* value : {"1000", "-1"}) {
        SimResult r = set(value);
        EXPECT_EQ(r.status, 2) << value;
        EXPECT_EQ(r.out, std::vector<std::string>{}) << value;
        EXPECT_EQ(r.err.rfind("line 3: ControlVehiculo.marchaActual refused", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("is not a gear"), std::string::npos) << r.err;
    }
}

// std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back as 512,
// and WEXITSTATUS turns it into 2 again. Anything other than a normal exit becomes -1, which no
// exit code can equal. A program that cannot be found shows as 127, the shell's own code for that.
int shell(const std::string& command) {
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
// A file that cannot be opened reads as an empty string, the same as an empty file. Here the shell
// creates both captured files before the program starts, so empty means that nothing was written.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Goes through the built program and a real shell, and so covers what runScript bypasses: the
// command line, the standard streams and the exit code of the process.
TEST(SimBinary, ExitsZeroOnAGoodScriptAndTwoOnABadLineOrOption) {
    TempAssets files;  // only its folder is used, for the script and the captured streams
    const std::string dir = files.dir();
    const std::string sim = std::string(RIGPARK_SIM) + " --memory-prefs --assets " + RIGPARK_TEST_DATA + "/sim";
    // The options are joined straight onto the command, so a non-empty string must begin with a
    // space. Each ">" empties its file first, so what is read afterwards belongs to the latest run
    // alone.
    auto run = [&](const std::string& options, const std::string& script) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the shell opens it. A named stream would live until the lambda
        // returns, and the program could read an empty file.
        std::ofstream(dir + "/script") << script;
        return shell(sim + options + " < " + dir + "/script > " + dir + "/out 2> " + dir + "/err");
    };

    EXPECT_EQ(run("", "{\"scene\":\"SimPlataforma\"}\n{\"frames\":2}\n{\"text\":\"UI/Etiqueta\"}\n"
                      "{\"sceneName\":true}\n"),
              0);
    // Compared as raw text, so the newline after the last answer is checked as well.
    EXPECT_EQ(slurp(dir + "/out"), line(3, R"("Hola")") + "\n" + line(4, R"("SimPlataforma")") + "\n");
    EXPECT_EQ(slurp(dir + "/err"), "");

    // The option is valid here, so the 2 comes from the second script line. The third would print
    // the scene name, and the empty output shows that it was not reached.
    EXPECT_EQ(run(" --dt 0.05", "{\"scene\":\"SimPlataforma\"}\n{\"frames\":\"x\"}\n{\"sceneName\":true}\n"), 2);
    EXPECT_EQ(slurp(dir + "/out"), "");
    EXPECT_EQ(slurp(dir + "/err").rfind("line 2: ", 0), 0u) << slurp(dir + "/err");

    // The script is empty, so no line can be at fault and the 2 must come from the option. The
    // usage text goes to the error stream.
    EXPECT_EQ(run(" --dt never", ""), 2);
    EXPECT_NE(slurp(dir + "/err").find("usage:"), std::string::npos);
}

}  // namespace
