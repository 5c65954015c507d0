// The application service with a window, and the game's command line.
#include <vector>

#include "engine/app/launch_options.h"
#include "window/window_fixture.h"

namespace {

using AppTest = WindowTest;

TEST_F(AppTest, OnlyWebAddressesReachTheSystemBrowser) {
    std::vector<std::string> opened;
    SdlApplication& app = platform().app();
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
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/rigpark?x=1"}));
}

TEST_F(AppTest, ResolutionChangesTheWindowAndTheLayout) {
    loadJson(R"({"objects":[{"name":"Interfaz","components":[{"type":"Canvas"}],"children":[
        {"name":"Panel","components":[{"type":"Layout","anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]}]}]}]})");
    platform().app().setResolution(800, 600, false);
    render(1);
    EXPECT_EQ(platform().captureWidth(), 800);
    EXPECT_EQ(platform().captureHeight(), 600);
    EXPECT_EQ(engine().services().widgets.screenSize(), (Vec2{800, 600}));
    EXPECT_EQ(comp<Layout>("Interfaz/Panel").screenRect(), (Rect{0, 0, 800, 600}));
    platform().app().setResolution(1280, 720, false);
    render(1);
    EXPECT_EQ(platform().captureWidth(), 1280);
}

TEST_F(AppTest, QuitEndsTheRun) {
    loadJson(R"({"objects":[]})");
    platform().app().quit();
    EXPECT_TRUE(platform().window().quitRequested());
    platform().run(1000);  // returns at once instead of running a thousand frames
    EXPECT_LT(engine().time().frameCount(), 1000);
}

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
        {"a replay", {"--replay", "12"}, true, ""},
        {"a replay of no level", {"--replay", "uno"}, false, "--replay needs a level number"},
        {"a negative replay", {"--replay", "-1"}, false, "--replay needs a level number"},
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
}

}  // namespace
