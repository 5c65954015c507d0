// The game executable as a player starts it: fixed-step frame runs, no display, screenshots that
// cannot be written, the window size, help and version.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_assets.h"
#include "window/game_run.h"

namespace {

// A saved game past the first-run set-up, at level 1, with the quality given.
void writeSave(const std::string& path, int quality) {
    GameRunOptions o;
    o.input = R"({"setInt":{"primerPartida":5,"tutorial":5,"nivelActual":1,"nivelDisponible":2,"calidad":)" +
              std::to_string(quality) + "}}\n";
    GameRun r = runProgram(RIGPARK_SIM, {"--prefs", path}, o);
    ASSERT_EQ(r.status, 0) << r.err;
}

int lines(const std::string& text, const std::string& starting) {
    int n = 0;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) n += l.rfind(starting, 0) == 0;
    return n;
}

// The loading window's colour: while it covers the screen the level cannot be seen.
constexpr int kLoadingR = 0x1d, kLoadingG = 0x35, kLoadingB = 0x57;

TEST(GameBinary, AFramesRunShowsTheLevelAtEveryQuality) {
    // A run of N frames is N steps of game time, however fast the picture draws: the low level,
    // drawn fastest, must not end its run before the loading window goes.
    TempAssets scratch;
    for (int quality : {0, 1, 2}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        const std::string save = scratch.dir() + "/save" + std::to_string(quality) + ".sqlite";
        const std::string shot = scratch.dir() + "/level" + std::to_string(quality) + ".png";
        writeSave(save, quality);
        GameRun r = runGame({"--prefs", save, "--scene", "Escenario", "--size", "320x180", "--frames", "100",
                             "--screenshot", shot});
        ASSERT_EQ(r.status, 0) << r.err;
        Png png = readPng(shot);
        ASSERT_TRUE(png.ok());
        EXPECT_LT(png.share(kLoadingR, kLoadingG, kLoadingB, 6), 0.2) << "the loading window still covers the level";
    }
}

TEST(GameBinary, WithoutADisplayItSaysSoAndStopsUnlessAskedToDrawOffScreen) {
    TempAssets scratch;
    GameRunOptions none;
    none.env = {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", scratch.dir()}};
    GameRun r = runGame({"--memory-prefs", "--frames", "5"}, none);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(lines(r.err, "rigpark: "), 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    // Pointed at a display a player can see, not at drawing into none.
    EXPECT_NE(r.err.find("desktop session"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("offscreen"), std::string::npos) << r.err;
    // With no runtime folder either, the message is all it prints.
    GameRunOptions bare = none;
    bare.env.back() = {"XDG_RUNTIME_DIR", ""};
    GameRun b = runGame({"--memory-prefs", "--frames", "5"}, bare);
    EXPECT_NE(b.status, 0);
    EXPECT_EQ(b.err.rfind("rigpark: no display", 0), 0u) << b.err;
    EXPECT_EQ(std::count(b.err.begin(), b.err.end(), '\n'), 1) << b.err;

    // A screenshot is an explicit request for an image, not a window: it is drawn off screen.
    const std::string shot = scratch.dir() + "/menu.png";
    GameRun s = runGame({"--memory-prefs", "--size", "160x90", "--frames", "2", "--screenshot", shot}, none);
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_TRUE(readPng(shot).ok());
}

TEST(GameBinary, AScreenshotThatCannotBeWrittenFailsAndLeavesNoPartFile) {
    TempAssets scratch;
    struct Case {
        const char* what;
        std::string path;
        long limit;
    } cases[] = {
        {"a full disk", "/dev/full", -1},
        {"a file-size limit", scratch.dir() + "/limited.png", 2000},
        {"a folder that does not exist", scratch.dir() + "/nada/shot.png", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRunOptions o;
        o.fileSizeLimit = c.limit;
        GameRun r = runGame({"--memory-prefs", "--size", "320x180", "--frames", "2", "--screenshot", c.path}, o);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("rigpark: cannot write " + c.path), std::string::npos) << r.err;
        std::error_code ec;
        if (c.path != "/dev/full") {
            EXPECT_FALSE(std::filesystem::exists(c.path, ec)) << "a truncated image was left";
        }
    }
}

TEST(GameBinary, SizeHelpAndVersion) {
    TempAssets scratch;
    const std::string shot = scratch.dir() + "/small.png";
    GameRun r = runGame({"--memory-prefs", "--size", "320x200", "--frames", "2", "--screenshot", shot});
    ASSERT_EQ(r.status, 0) << r.err;
    Png png = readPng(shot);
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);

    GameRun help = runGame({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--script", "--size", "--fullscreen", "--assets", "--version"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    GameRun version = runGame({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("rigpark " RIGPARK_VERSION, 0), 0u) << version.out;
    GameRun bad = runGame({"--size", "320"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--size needs WIDTHxHEIGHT"), std::string::npos) << bad.err;
}

TEST(GameBinary, AScriptSizeLineRedrawsTheWholeLargerWindow) {
    // The off-screen driver keeps its first surface size unless the game renews it: without that,
    // the part of a grown window beyond the old size stays black.
    TempAssets scratch;
    const std::string shot = scratch.dir() + "/grown.png";
    GameRunOptions o;
    o.input = "{\"scene\":\"Menu\"}\n{\"frames\":5}\n{\"size\":[320,180]}\n{\"frames\":2}\n"
              "{\"screenshot\":\"" + shot + "\"}\n";
    GameRun r = runGame({"--memory-prefs", "--size", "160x90", "--script", "-"}, o);
    ASSERT_EQ(r.status, 0) << r.err;
    Png png = readPng(shot);
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 180);
    // The top right quarter lies outside the first 160x90 surface.
    EXPECT_LT(png.share(0, 0, 0, 3, 170, 0, 320, 80), 0.05) << "the grown part of the window was not drawn";
}

}  // namespace
