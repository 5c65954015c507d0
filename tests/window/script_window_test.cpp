// The script protocol in the windowed game: the same lines give the same answers as in the
// simulator, pointers travel the window's own path, and screenshot and size act on the window.
#include <fstream>
#include <sstream>

// Before any SDL or GL header: one of them defines _Bool, a name the probes use.
#include "support/probe_components.h"

#include "app/game_components.h"
#include "app/physics_choice.h"
#include "app/sim.h"
#include "engine/app/window_script_host.h"
#include "support/temp_assets.h"
#include "window/window_fixture.h"

namespace {

const std::string kSimAssets = std::string(RIGPARK_TEST_DATA) + "/sim";

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome inSimulator(const std::string& script) {
    SimOptions o;
    o.assetsDir = kSimAssets;
    o.memoryPrefs = true;
    o.registerExtra = probes::registerAll;
    std::stringstream in(script), out, err;
    Outcome r;
    r.status = runSim(o, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::unique_ptr<WindowPlatform> openGameWindow(std::string& error) {
    WindowOptions o = offscreenTestWindow(kSimAssets);
    o.window.followFocus = false;
    return WindowPlatform::create(
        o,
        [](Registry& r) {
            registerGameComponents(r);
            probes::registerAll(r);
        },
        makeSimPhysics(), error);
}

Outcome inWindow(WindowPlatform& platform, const std::string& script) {
    WindowScriptHost host(platform);
    std::stringstream in(script), out, err;
    Outcome r;
    r.status = ScriptRunner(host, 1.0f / 60, out, err).run(in);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Reads a PNG's size from its header.
bool pngSize(const std::string& path, int& w, int& h) {
    std::ifstream f(path, std::ios::binary);
    unsigned char b[24] = {};
    if (!f.read(reinterpret_cast<char*>(b), 24) || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
    w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    return true;
}

class ScriptWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_ = openGameWindow(error_);
        if (!platform_) GTEST_SKIP() << "no OpenGL context could be created: " << error_;
    }
    std::unique_ptr<WindowPlatform> platform_;
    std::string error_;
};

TEST_F(ScriptWindowTest, EveryLineAnswersAsInTheSimulator) {
    TempAssets scratch;  // only its folder is used, for the screenshot
    const std::string shot = scratch.dir() + "/frame.png";
    const std::string script = R"({"sceneName":true}
{"scene":"SimPrueba"}
{"frames":2}
{"sceneName":true}
{"get":"R","component":"Receiver","field":"frames"}
{"press":"UI/Boton"}
{"frames":1}
{"get":"Tacto","component":"InputProbe","field":"touchAt"}
{"release":"UI/Boton"}
{"get":"R","component":"Receiver","field":"lastInt"}
{"pointer":"down","id":-1,"x":40,"y":30}
{"pointer":"drag","id":-1,"x":44,"y":31}
{"frames":1}
{"get":"Tacto","component":"InputProbe","field":"mouseHeld"}
{"get":"Tacto","component":"InputProbe","field":"mouseAt"}
{"pointer":"up","id":-1,"x":44,"y":31}
{"pointer":"down","id":1,"x":200,"y":100}
{"frames":1}
{"pointer":"drag","id":1,"x":210,"y":90}
{"frames":1}
{"get":"Tacto","component":"InputProbe","field":"touchMoved"}
{"pointer":"up","id":1,"x":210,"y":90}
{"key":"w","state":"down"}
{"frames":1}
{"get":"R","component":"Receiver","field":"holdingW"}
{"key":"w","state":"up"}
{"set":"Blanco","component":"AllFields","field":"whole","value":12}
{"get":"Blanco","component":"AllFields","field":"whole"}
{"call":"R","component":"Receiver","op":"_Log","args":["dicho"]}
{"log":true}
{"seconds":0.5}
{"get":"Caja","component":"Probe","field":"steps"}
{"pose":"#Raiz/Hijo"}
{"active":"Raiz/Oculto"}
{"text":"UI/Etiqueta"}
{"enabled":"R","component":"AllFields"}
{"find":"InputProbe"}
{"setInt":{"a":3}}
{"prefs":["a"]}
{"timeScale":true}
{"size":[320,240]}
{"screenshot":")" + shot + R"("}
{"scene":"SimOtra"}
{"frames":1}
{"text":"Otra"}
{"get":"Nada","component":"Receiver","field":"calls"}
{"sceneName":true}
)";
    Outcome sim = inSimulator(script);
    Outcome game = inWindow(*platform_, script);
    EXPECT_EQ(sim.status, 2);  // the last-but-one line names nothing
    EXPECT_EQ(game.status, sim.status);
    EXPECT_EQ(game.out, sim.out);
    EXPECT_EQ(game.err, sim.err);
    // The button was clicked, and the finger's motion arrived; widgets sit at the same pixels while
    // both screens have the same size (the simulator's does not follow "size").
    EXPECT_NE(sim.out.find(R"({"line":10,"value":5})"), std::string::npos) << sim.out;
    EXPECT_NE(sim.out.find(R"({"line":21,"value":[10.0,-10.0]})"), std::string::npos) << sim.out;

    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(shot, w, h)) << "the window wrote no image at " << shot;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

TEST_F(ScriptWindowTest, AScriptPressLandsOnTheWidgetThroughTheWindowsPointers) {
    // After a resize the widget sits elsewhere on screen; the press still finds it, and the
    // window's pointer state (not a side channel) holds the finger until the release.
    const std::string script = R"({"scene":"SimPrueba"}
{"frames":1}
{"size":[400,300]}
{"frames":1}
{"press":"UI/Boton"}
)";
    Outcome game = inWindow(*platform_, script);
    ASSERT_EQ(game.status, 0) << game.err;
    EXPECT_TRUE(platform_->window().pointers().held(0));
    EXPECT_TRUE(platform_->engine().router().captured(0));
    Outcome release = inWindow(*platform_, "{\"release\":\"UI/Boton\"}\n");
    // A new runner knows nothing of the earlier press: the protocol keeps presses per script.
    EXPECT_EQ(release.status, 2);
    platform_->window().pointers().up(platform_->engine(), 0, {});
    EXPECT_FALSE(platform_->engine().router().captured(0));
}

TEST_F(ScriptWindowTest, AScreenshotThatCannotBeWrittenStopsTheScript) {
    Outcome game = inWindow(*platform_, "{\"scene\":\"SimPrueba\"}\n{\"frames\":1}\n{\"screenshot\":\"/dev/full\"}\n"
                                    "{\"sceneName\":true}\n");
    EXPECT_EQ(game.status, 2);
    EXPECT_EQ(game.out, "");
    EXPECT_NE(game.err.find("line 3: cannot write /dev/full"), std::string::npos) << game.err;
}

}  // namespace
