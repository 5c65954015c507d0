// The clip synthesiser: every clip of the table at exactly its length and in the format the back
// end reads, loops that join without a click, and clear failures for bad tables.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Wav {
    SF_INFO info{};
    std::vector<float> samples;
};

Wav readWav(const std::string& path) {
    Wav w;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &w.info);
    EXPECT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
    if (!f) return w;
    w.samples.resize(std::size_t(w.info.frames * w.info.channels));
    sf_readf_float(f, w.samples.data(), w.info.frames);
    sf_close(f);
    return w;
}

float peak(const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float m = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i) m = std::max(m, std::fabs(x[i]));
    return m;
}

// A loop clicks where it wraps when the join is a step or a kink unlike anything inside the
// clip: the first and second differences across the seam are held to what the clip itself does.
std::string seamFault(const std::vector<float>& x) {
    const std::size_t n = x.size();
    if (n < 8) return "too short";
    std::vector<float> bend;
    float widestStep = 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        bend.push_back(std::fabs(x[i + 1] - 2 * x[i] + x[i - 1]));
        widestStep = std::max(widestStep, std::fabs(x[i] - x[i - 1]));
    }
    std::sort(bend.begin(), bend.end());
    const float bendLimit = bend[bend.size() * 999 / 1000];
    const float step = std::fabs(x[0] - x[n - 1]);
    const float bendEnd = std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]);
    const float bendStart = std::fabs(x[1] - 2 * x[0] + x[n - 1]);
    std::ostringstream out;
    if (step > widestStep) out << "step " << step << " over the widest inside " << widestStep << "; ";
    if (std::max(bendEnd, bendStart) > bendLimit)
        out << "kink " << std::max(bendEnd, bendStart) << " over " << bendLimit << "; ";
    return out.str();
}

fs::path scratchDir(const std::string& name) {
    fs::path d = fs::path(testing::TempDir()) / ("rigpark_synth_" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

struct SynthRun {
    int status = 0;
    std::string errors;
};

SynthRun synthesise(const fs::path& table, const fs::path& out) {
    const fs::path log = out / "stderr.txt";
    std::string cmd = std::string("'") + RIGPARK_SYNTH + "' '" + table.string() + "' '" + out.string() + "' 2> '" +
                      log.string() + "'";
    SynthRun r;
    r.status = std::system(cmd.c_str());
    std::ifstream in(log);
    r.errors.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

TEST(Synthesiser, BuildWritesEveryClipOfTheTableAtItsLength) {
    std::ifstream in(std::string(RIGPARK_ASSETS) + "/audio/clips.json");
    const auto table = nlohmann::json::parse(in);
    ASSERT_GE(table.size(), 7u);
    int music = 0;
    for (auto it = table.begin(); it != table.end(); ++it) {
        SCOPED_TRACE(it.key());
        Wav w = readWav(std::string(RIGPARK_SOUNDS_DIR) + "/" + it.key() + ".wav");
        EXPECT_EQ(w.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(w.info.channels, 1);
        EXPECT_EQ(w.info.samplerate, 44100);
        EXPECT_EQ(w.info.frames, std::lround(it->get<double>() * 44100));
        // Loud enough to hear, never clipped.
        EXPECT_GT(peak(w.samples), 0.3f);
        EXPECT_LT(peak(w.samples), 0.99f);
        if (it.key().rfind("musica", 0) == 0) {
            ++music;
            EXPECT_GE(it->get<double>(), 30);
            EXPECT_LE(it->get<double>(), 60);
        }
    }
    EXPECT_GE(music, 3);
}

TEST(Synthesiser, LoopsJoinWithoutAClickAtAnyLength) {
    // The built lengths and odd ones: a loop made of whole periods must not depend on the number.
    const fs::path out = scratchDir("loops");
    const fs::path table = out / "loops.json";
    std::ofstream(table) << R"({"arranque": 3.0, "motor": 2.0, "reversa": 1.0, "chirrido": 1.2,
                               "arranque_2": 2.3, "motor_2": 1.37, "reversa_2": 0.77, "chirrido_2": 0.93})";
    SynthRun r = synthesise(table, out);
    ASSERT_EQ(r.status, 0) << r.errors;
    for (const char* name :
         {"arranque", "motor", "reversa", "chirrido", "arranque_2", "motor_2", "reversa_2", "chirrido_2"}) {
        SCOPED_TRACE(name);
        Wav w = readWav((out / (std::string(name) + ".wav")).string());
        EXPECT_EQ(seamFault(w.samples), "");
    }

    // The measure itself: a tone of whole cycles joins, one cut half-way through a cycle does not.
    auto tone = [](double cycles) {
        std::vector<float> x(44100);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = float(0.5 * std::sin(2 * M_PI * cycles * double(i) / 44100));
        return x;
    };
    EXPECT_EQ(seamFault(tone(220)), "");
    EXPECT_NE(seamFault(tone(220.25)), "");
}

TEST(Synthesiser, ReverseBeeperSoundsForHalfItsPeriod) {
    Wav w = readWav(std::string(RIGPARK_SOUNDS_DIR) + "/reversa.wav");
    const std::size_t half = w.samples.size() / 2;
    EXPECT_GT(peak(w.samples, half / 10, half - half / 10), 0.3f);
    EXPECT_EQ(peak(w.samples, half), 0.0f);
}

// The hitch cues, the air brakes and the impact answer at once and are over before the next thing
// happens.
TEST(Synthesiser, HitchCuesStartAtOnceAndDieAway) {
    for (const char* name : {"enganche", "suelta", "frenado", "golpe"}) {
        SCOPED_TRACE(name);
        Wav w = readWav(std::string(RIGPARK_SOUNDS_DIR) + "/" + name + ".wav");
        ASSERT_GT(w.samples.size(), 44100u / 2);
        const std::size_t n = w.samples.size();
        EXPECT_LT(std::fabs(w.samples.front()), 0.01f);
        EXPECT_GT(peak(w.samples, 0, 4410), 0.3f * peak(w.samples));  // within 0.1 s
        EXPECT_LT(peak(w.samples, n - n / 20), 0.05f);
    }
}

// The loudest tenth of a second of a clip, in dB below full scale.
double loudestDb(const std::vector<float>& x) {
    const std::size_t win = 4410;
    double best = 0;
    for (std::size_t i = 0; i + win <= x.size(); i += win / 2) {
        double e = 0;
        for (std::size_t j = i; j < i + win; ++j) e += double(x[j]) * x[j];
        best = std::max(best, e / double(win));
    }
    return 10 * std::log10(best + 1e-12);
}

// Cues are heard over the running engine without burying it: none is more than 6 dB louder than the
// engine at its loudest, and the air brakes' hiss, a detail of stopping, stays under it.
TEST(Synthesiser, NoCueDrownsTheEngine) {
    const double motor = loudestDb(readWav(std::string(RIGPARK_SOUNDS_DIR) + "/motor.wav").samples);
    for (const char* name : {"llave", "arranque", "reversa", "enganche", "suelta", "frenado", "golpe", "chirrido"}) {
        SCOPED_TRACE(name);
        const double db = loudestDb(readWav(std::string(RIGPARK_SOUNDS_DIR) + "/" + name + ".wav").samples);
        EXPECT_LE(db, motor + 6) << "engine " << motor << " dB";
    }
    EXPECT_LT(loudestDb(readWav(std::string(RIGPARK_SOUNDS_DIR) + "/frenado.wav").samples), motor);
}

TEST(Synthesiser, BadTablesFailNamingTheTable) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"motor": 2.0)", "not valid JSON"},
        {R"([1, 2])", "expected"},
        {R"({})", "expected"},
        {R"({"motor": 0})", "motor"},
        {R"({"bocina": 1.0})", "bocina"},
        {R"({"../motor": 1.0})", "clip name"},
    };
    const fs::path out = scratchDir("bad");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path table = out / ("table" + std::to_string(n++) + ".json");
        std::ofstream(table) << c.text;
        SynthRun r = synthesise(table, out);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.errors.find(table.string()), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    }
}

}  // namespace
