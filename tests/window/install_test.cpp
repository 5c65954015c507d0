// An installed game: cmake --install into a scratch prefix, then the installed programs run from
// somewhere else and find their data beside themselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_assets.h"
#include "window/game_run.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, TheInstalledGameAndSimulatorRunFromAnyFolder) {
    TempAssets prefix;  // a scratch folder to install into
    const std::string p = prefix.dir();
    GameRun install = runProgram(RIGPARK_CMAKE, {"--install", RIGPARK_BUILD_DIR, "--prefix", p});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    for (const char* file : {"bin/rigpark", "bin/rigpark-sim", "share/rigpark/scenes/Menu.json",
                             "share/rigpark/scenes/Escenario.json", "share/rigpark/audio/clips.json",
                             "share/applications/rigpark.desktop", "share/icons/hicolor/scalable/apps/rigpark.svg"})
        EXPECT_TRUE(fs::exists(p + "/" + file)) << file;
    std::error_code ec;
    // The sounds are made by the build; they travel with the data.
    for (const auto& wav : fs::directory_iterator(RIGPARK_BUILD_DIR "/sounds", ec))
        EXPECT_TRUE(fs::exists(p + "/share/rigpark/sounds/" + wav.path().filename().string())) << wav.path();
    // The menu entry starts the game by its full path (this prefix's bin is on no PATH) and passes the
    // freedesktop checks where the checker is installed.
    const std::string entry = p + "/share/applications/rigpark.desktop";
    EXPECT_NE(slurpFile(entry).find("Exec=\"" + p + "/bin/rigpark\"\n"), std::string::npos) << slurpFile(entry);
    if (fs::exists("/usr/bin/desktop-file-validate")) {
        GameRun valid = runProgram("/usr/bin/desktop-file-validate", {entry});
        EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
        EXPECT_EQ(valid.out + valid.err, "");
    }
    // No debug information and no test fixtures travel with the game.
    for (const char* program : {"rigpark", "rigpark-sim"}) {
        EXPECT_NE(slurpFile(std::string(RIGPARK_BUILD_DIR "/") + program).find(".debug_info"), std::string::npos)
            << "the build's " << program << " was expected to carry debug information";
        EXPECT_EQ(slurpFile(p + "/bin/" + program).find(".debug_info"), std::string::npos) << program << " is not stripped";
    }
    EXPECT_TRUE(fs::exists(p + "/share/rigpark/templates/camiones"));
    EXPECT_FALSE(fs::exists(p + "/share/rigpark/templates/test"));

    // From another folder, with no hint where the data is: the programs look beside themselves.
    GameRunOptions elsewhere;
    elsewhere.dir = "/";
    elsewhere.env = {{"RIGPARK_ASSETS", ""}};
    GameRunOptions game = elsewhere;
    game.env.push_back({"ASAN_OPTIONS", kGameAsanOptions});
    GameRun version = runProgram(p + "/bin/rigpark", {"--version"}, game);
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("game data: " + p + "/share/rigpark"), std::string::npos) << version.out;

    const std::string shot = p + "/menu.png";
    GameRun played = runProgram(p + "/bin/rigpark", {"--memory-prefs", "--size", "160x90", "--frames", "3",
                                                     "--screenshot", shot}, game);
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(readPng(shot).ok());

    GameRunOptions script = elsewhere;
    script.input = "{\"scene\":\"Menu\"}\n{\"frames\":2}\n{\"sceneName\":true}\n";
    GameRun sim = runProgram(p + "/bin/rigpark-sim", {"--memory-prefs"}, script);
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(sim.out, "{\"line\":3,\"value\":\"Menu\"}\n");
    GameRun simVersion = runProgram(p + "/bin/rigpark-sim", {"--version"}, elsewhere);
    EXPECT_NE(simVersion.out.find("game data: " + p + "/share/rigpark"), std::string::npos) << simVersion.out;
}

}  // namespace
