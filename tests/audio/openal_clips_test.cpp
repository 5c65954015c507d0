// Clips come from the table (names, lengths) and from the WAVs (samples); a bad table or a
// missing or stale WAV is refused with a message naming the file, and adds nothing.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio/openal_game.h"

namespace {

namespace fs = std::filesystem;

std::string writeTable(const std::string& name, const std::string& text) {
    // One directory per process: test cases (and other checkouts' suites) run side by side.
    fs::path dir = fs::path(testing::TempDir()) / ("rigpark_audio_tables_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
}

class OpenAlClips : public ::testing::TestWithParam<OpenAlAudio::Device> {
protected:
    void SetUp() override {
        useNullSoundDriver();
        audio = std::make_unique<OpenAlAudio>(RIGPARK_SOUNDS_DIR, log, GetParam());
    }
    CaptureLog log;
    std::unique_ptr<OpenAlAudio> audio;
};

TEST_P(OpenAlClips, NamesAndLengthsComeFromTheTable) {
    std::string err;
    // The files last 2 s and 1 s; a table may name a subset of what the directory holds.
    ASSERT_TRUE(audio->loadClipTable(writeTable("subset.json", R"({"motor": 2.0, "reversa": 1})"), err)) << err;
    ASSERT_NE(audio->clip("motor"), nullptr);
    EXPECT_EQ(audio->clip("motor")->name, "motor");
    EXPECT_FLOAT_EQ(audio->clip("motor")->length, 2.0f);
    EXPECT_FLOAT_EQ(audio->clip("reversa")->length, 1.0f);
    EXPECT_EQ(audio->clip("llave"), nullptr) << "a WAV that the table does not name is no clip";
}

TEST_P(OpenAlClips, BadTablesAndFilesAreRefusedNamingTheFile) {
    const std::string sounds = RIGPARK_SOUNDS_DIR;
    struct Case {
        const char* file;
        const char* text;  // null: the table does not exist
        std::string named;
        const char* says;
    } cases[] = {
        {"broken.json", R"({"motor": 2.0,)", "broken.json", "bad JSON"},
        {"list.json", R"(["motor"])", "list.json", "expected"},
        {"negative.json", R"({"motor": -2})", "negative.json", "motor"},
        {"text.json", R"({"motor": "dos"})", "text.json", "motor"},
        {"absent.json", nullptr, "absent.json", "cannot be read"},
        {"ghost.json", R"({"motor": 2.0, "fantasma": 1.0})", sounds + "/fantasma.wav", "fantasma"},
        {"stale.json", R"({"motor": 3.5})", sounds + "/motor.wav", "lasts 2.000 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = c.text ? writeTable(c.file, c.text) : writeTable("x.json", "{}") + ".missing/" + c.file;
        std::string err;
        EXPECT_FALSE(audio->loadClipTable(path, err));
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(audio->clip("motor"), nullptr) << "a refused table adds nothing";
    }
}

// Registered by length, a clip is there at once; its samples come when asked for, and a bad file
// then silences that clip alone, named in the error.
TEST_P(OpenAlClips, ClipsRegisteredByLengthTakeTheirSamplesLater) {
    std::string err;
    ASSERT_TRUE(audio->registerClipTable(writeTable("later.json", R"({"motor": 2.0, "fantasma": 1.0, "reversa": 3.5})"), err))
        << err;
    ASSERT_NE(audio->clip("fantasma"), nullptr) << "no file is read before the samples are asked for";
    EXPECT_FLOAT_EQ(audio->clip("motor")->length, 2.0f);
    EXPECT_FALSE(audio->loadPendingSamples(err));
    EXPECT_NE(err.find("fantasma.wav"), std::string::npos) << "the first bad file is named: " << err;
    EXPECT_NE(audio->clip("reversa"), nullptr) << "a clip whose file failed stays, silent";
    err.clear();
    EXPECT_TRUE(audio->loadPendingSamples(err)) << "each file is read once: " << err;

    // The table itself is checked as strictly as when the samples come with it.
    for (const char* text : {R"({"motor": 2.0,)", R"(["motor"])", R"({"llave": -2})", R"({"motor": 1})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(audio->registerClipTable(writeTable("bad.json", text), err));
        EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    }
    EXPECT_EQ(audio->clip("llave"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SilentAndNullOutput, OpenAlClips,
                         ::testing::Values(OpenAlAudio::Device::System, OpenAlAudio::Device::AcceptNullOutput),
                         [](const auto& param) {
                             return param.param == OpenAlAudio::Device::System ? "Silent" : "NullOutput";
                         });

}  // namespace
