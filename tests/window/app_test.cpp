// The application service with a window, and the game's command line.
#include <vector>

#include "app/window_choice.h"
#include "engine/app/launch_options.h"
#include "engine/core/asset_dir.h"
#include "support/temp_assets.h"
#include "window/window_fixture.h"

namespace {

using AppTest = WindowTest;

// The opener is the last step before the system browser, so replacing it with a recorder shows
// what would be launched without launching it.
TEST_F(AppTest, OnlyWebAddressesReachTheSystemBrowser) {
    std::vector<std::string> opened;
    SdlApplication& app = platform().app();
    // The replacement captures a local vector by reference, so the saved opener must go back
    // before the test returns; otherwise the application would keep a function pointing at a dead
    // object.
    auto saved = app.opener;
    app.opener = [&](const char* url) {
        opened.emplace_back(url);
        return 0;
    };
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "http://a b", "https://x\n; rm -rf /", ""})
        app.openUrl(bad);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(platform().log().contains("refused to open a web address that is not http or https"));
    app.openUrl("https://example.org/rigpark?x=1");
    app.opener = saved;
    // Comparing the whole list proves two things: the good address arrived once with its query
    // intact, and no refused one was passed on late.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/rigpark?x=1"}));
}

TEST_F(AppTest, ResolutionChangesTheWindowAndTheLayout) {
    // The panel is anchored from corner to corner with no extra size, so its rectangle must equal
    // the whole canvas and follow each change of window size.
    loadJson(R"({"objects":[{"name":"Interfaz","components":[{"type":"Canvas"}],"children":[
        {"name":"Panel","components":[{"type":"Layout","anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]}]}]}]})");
    platform().app().setResolution(800, 600, false);
    // The sizes are read only after a frame has been drawn at the new resolution, so the capture,
    // the widget service and the layout are compared in the same state.
    render(1);
    EXPECT_EQ(platform().captureWidth(), 800);
    EXPECT_EQ(platform().captureHeight(), 600);
    EXPECT_EQ(engine().services().widgets.screenSize(), (Vec2{800, 600}));
    EXPECT_EQ(comp<Layout>("Interfaz/Panel").screenRect(), (Rect{0, 0, 800, 600}));
    // A second, different size catches a resize that works only the first time: the width would
    // still read 800.
    platform().app().setResolution(1280, 720, false);
    render(1);
    EXPECT_EQ(platform().captureWidth(), 1280);
}

TEST_F(AppTest, QuitEndsTheRun) {
    loadJson(R"({"objects":[]})");
    // The request is made before the loop starts, so it has to be remembered until run looks at
    // it.
    platform().app().quit();
    EXPECT_TRUE(platform().window().quitRequested());
    platform().run(1000);  // returns at once instead of running a thousand frames
    EXPECT_LT(engine().time().frameCount(), 1000);
}

// Work the back ends keep off the first frame waits until one is on screen, then runs once,
// before the next frame.
TEST(AfterFirstFrameTest, WaitsForOneFrameOnScreenThenRunsOnce) {
    std::vector<long> ranAfterFrames;
    std::unique_ptr<WindowPlatform> p;
    std::string error;
    p = WindowPlatform::create(offscreenTestWindow(), nullptr, nullptr, error,
                               [&](Log&, Registry&, const AfterFirstFrame& later) -> std::unique_ptr<Audio> {
                                   later([&] { ranAfterFrames.push_back(long(p->engine().time().frameCount())); });
                                   return nullptr;  // the recording back end
                               });
    if (!p) GTEST_SKIP() << "no OpenGL context could be created: " << error;
    ASSERT_TRUE(p->engine().loadSceneJsonNow("Prueba", nlohmann::json::parse(R"({"objects":[]})"), "test", error)) << error;
    p->frame(1.0f / 60);
    EXPECT_TRUE(ranAfterFrames.empty()) << "the first frame is not held up";
    for (int i = 0; i < 3; ++i) p->frame(1.0f / 60);
    EXPECT_EQ(ranAfterFrames, (std::vector<long>{1}));
}

// The arguments leave out the program name. errorHas is a fragment of the message, so the wording
// around it can change without breaking a case.
struct ArgsCase {
    const char* what;
    std::vector<std::string> args;
    bool ok;
    const char* errorHas;
};

TEST(LaunchOptions, ParsesTheCommandLine) {
    const ArgsCase cases[] = {
        {"nothing", {}, true, ""},
        {"all of it", {"--memory-prefs", "--scene", "Escenario", "--screenshot", "a.png", "--frames", "5",
                       "--fullscreen", "--quality", "1", "--assets", "/x"}, true, ""},
        {"unknown flag", {"--fast"}, false, "--fast"},
        {"missing value", {"--scene"}, false, "--scene needs a value"},
        {"flag taken for a value", {"--prefs", "--memory-prefs"}, false, "--prefs needs a value"},
        {"not a number", {"--frames", "10x"}, false, "10x"},
        {"zero frames", {"--frames", "0"}, false, "at least 1"},
        {"both stores", {"--prefs", "p.db", "--memory-prefs"}, false, "exclude"},
        {"script and the rest", {"--script", "-", "--dt", "0.02", "--seed", "7", "--size", "320x200"}, true, ""},
        {"size without x", {"--size", "320"}, false, "WIDTHxHEIGHT"},
        {"size too small", {"--size", "8x8"}, false, "WIDTHxHEIGHT"},
        {"size not a number", {"--size", "axb"}, false, "WIDTHxHEIGHT"},
        {"dt out of range", {"--dt", "0"}, false, "--dt"},
        {"seed not a number", {"--seed", "x"}, false, "--seed"},
        {"a script takes its own screenshots", {"--script", "s.jsonl", "--screenshot", "a.png"}, false, "exclude"},
        {"help", {"--help"}, true, ""},
        {"a replay", {"--replay", "12"}, true, ""},
        {"a replay of no level", {"--replay", "uno"}, false, "--replay needs a level number"},
        {"a negative replay", {"--replay", "-1"}, false, "--replay needs a level number"},
        {"the highest quality", {"--quality", "2"}, true, ""},
        {"a quality past the levels", {"--quality", "3"}, false, "--quality needs a level from 0 to 2"},
        {"a negative quality", {"--quality", "-1"}, false, "--quality"},
        {"a script that is a directory", {"--script", "/"}, false, "is a directory"},
    };
    for (const ArgsCase& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchOptions o;
        std::string error;
        EXPECT_EQ(parseLaunchOptions(c.args, o, error), c.ok);
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({"--scene", "Escenario", "--screenshot", "a.png", "--quality", "1"}, o, error));
    EXPECT_EQ(o.scene, "Escenario");
    EXPECT_TRUE(o.sceneGiven);
    EXPECT_EQ(o.frames, 30) << "a screenshot waits 30 frames unless told";
    EXPECT_EQ(o.quality, 1);
    LaunchOptions d;
    ASSERT_TRUE(parseLaunchOptions({}, d, error));
    EXPECT_EQ(d.scene, "Menu");
    EXPECT_EQ(d.frames, -1);
    EXPECT_EQ(d.replay, -1);
    ASSERT_TRUE(parseLaunchOptions({"--replay", "7"}, o, error));
    EXPECT_EQ(o.replay, 7);
    LaunchOptions s;
    ASSERT_TRUE(parseLaunchOptions({"--script", "-", "--dt", "0.02", "--seed", "7", "--size", "320x200"}, s, error));
    EXPECT_EQ(s.script, "-");
    EXPECT_DOUBLE_EQ(s.dt, 0.02);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 200);
}

// The command line wins; a reproducible run ignores the save; a desktop start applies the stored
// resolution (1 and 2, full screen, as choosing it did); anything else opens the default window.
TEST(WindowChoiceTest, CommandLineThenTheStoredResolutionOnADesktop) {
    // The wanted values are width, height, full screen and whether the save decided. The last one
    // separates two otherwise equal results: stored choice 1 and --fullscreen alone both give
    // 1280x720 full screen, but only the first comes from the save.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int stored;
        bool desktop;
        WindowChoice want;
    } cases[] = {
        {"nothing stored", {}, 0, true, {1280, 720, false, false}},
        {"stored 1280x720", {}, 1, true, {1280, 720, true, true}},
        {"stored 1920x1080", {}, 2, true, {1920, 1080, true, true}},
        {"stored out of range", {}, 7, true, {1280, 720, false, false}},
        {"not a desktop", {}, 2, false, {1280, 720, false, false}},
        {"--size wins", {"--size", "800x600"}, 2, true, {800, 600, false, false}},
        {"--size and --fullscreen", {"--size", "800x600", "--fullscreen"}, 2, true, {800, 600, true, false}},
        {"--fullscreen alone covers the desktop", {"--fullscreen"}, 2, true, {1280, 720, true, false}},
        {"a script run", {"--script", "-"}, 2, true, {1280, 720, false, false}},
        {"a screenshot run", {"--screenshot", "a.png"}, 2, true, {1280, 720, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchOptions o;
        std::string error;
        // The options come from the real parser instead of being filled by hand, so a flag that
        // parses but never reaches the window choice also fails here.
        ASSERT_TRUE(parseLaunchOptions(c.args, o, error)) << error;
        WindowChoice got = chooseWindow(o, c.stored, c.desktop);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
        EXPECT_EQ(got.fullScreen, c.want.fullScreen);
        EXPECT_EQ(got.fromSave, c.want.fromSave);
    }
}

TEST(AssetDirTest, AnExplicitPlaceIsUsedOrRefusedAndNeverSecondGuessed) {
    TempAssets good;  // has a scenes folder
    const std::string empty = good.dir() + "/scenes";  // has none of its own
    // A value inherited from the shell would take part in the lookups below, so it is removed
    // first.
    unsetenv("RIGPARK_ASSETS");
    std::string error;
    EXPECT_EQ(locateAssets(good.dir(), "/nada", error), good.dir());
    // The last argument is a usable folder, yet the lookup must fail: falling back to it would
    // hide a mistyped --assets. The variable gets the same treatment below.
    EXPECT_EQ(locateAssets(empty, good.dir(), error), "");
    EXPECT_NE(error.find("given by --assets"), std::string::npos) << error;
    setenv("RIGPARK_ASSETS", empty.c_str(), 1);
    EXPECT_EQ(locateAssets("", good.dir(), error), "");
    EXPECT_NE(error.find("given by RIGPARK_ASSETS"), std::string::npos) << error;
    setenv("RIGPARK_ASSETS", good.dir().c_str(), 1);
    EXPECT_EQ(locateAssets("", "/nada", error), good.dir());
    // The variable belongs to the whole process, so it must be gone before the fallback is tried,
    // and it must not reach later tests.
    unsetenv("RIGPARK_ASSETS");
    // Nothing beside this test program: the build's own folder is the last resort.
    EXPECT_EQ(locateAssets("", good.dir(), error), good.dir());
    EXPECT_EQ(locateAssets("", "/nada", error), "");
    EXPECT_NE(error.find("--assets DIR or RIGPARK_ASSETS"), std::string::npos) << error;
}

}  // namespace
