// rigpark-synth: writes every clip of the clip table as a 16-bit mono WAV of exactly the listed
// length, so the game's sounds are built from source and no binary asset is kept.
//
//   rigpark-synth <clips.json> <output directory>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "voices.h"
#include "wav.h"

namespace {

using namespace synth;

// A clip's voice comes from its name: the word before any "_" or digits, and the trailing number
// (music tracks take their style from it).
bool voiceFor(const std::string& name, double seconds, Buffer& out) {
    std::size_t end = 0;
    while (end < name.size() && std::isalpha(static_cast<unsigned char>(name[end]))) ++end;
    const std::string word = name.substr(0, end);
    const std::size_t digits = name.find_last_not_of("0123456789") + 1;
    int number = 1;
    std::from_chars(name.data() + digits, name.data() + name.size(), number);
    if (word == "llave") out = keyTurn(seconds);
    else if (word == "arranque") out = starterLoop(seconds);
    else if (word == "motor") out = engineLoop(seconds);
    else if (word == "reversa") out = reverseBeeper(seconds);
    else if (word == "enganche") out = couplingClunk(seconds);
    else if (word == "suelta") out = releaseHiss(seconds);
    else if (word == "frenado") out = airBrake(seconds);
    else if (word == "golpe") out = impactCrash(seconds);
    else if (word == "chirrido") out = tyreSqueal(seconds);
    else if (word == "musica") out = music(seconds, (number + 2) % 3, 1000u + unsigned(number));
    else return false;
    return true;
}

bool safeFileName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "rigpark-synth: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: rigpark-synth <clips.json> <output directory>");
    const std::string table = argv[1];
    const std::filesystem::path outDir = argv[2];

    std::ifstream in(table);
    if (!in) return fail(table + ": cannot open the clip table");
    nlohmann::json clips = nlohmann::json::parse(in, nullptr, false);
    if (clips.is_discarded()) return fail(table + ": not valid JSON");
    if (!clips.is_object() || clips.empty()) return fail(table + ": expected {\"clip name\": seconds, ...}");

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) return fail(outDir.string() + ": " + ec.message());

    for (auto it = clips.begin(); it != clips.end(); ++it) {
        const std::string& name = it.key();
        if (!safeFileName(name)) return fail(table + ": clip name \"" + name + "\" must be letters, digits, _ or -");
        if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > 600)
            return fail(table + ": " + name + ": expected a length in seconds above 0 (at most 600)");
        const double seconds = it->get<double>();
        Buffer samples;
        if (!voiceFor(name, seconds, samples))
            return fail(table + ": " + name + ": no voice for this clip (known: llave, arranque, motor, reversa, enganche, suelta, frenado, golpe, chirrido, musica_N)");
        samples.resize(std::size_t(framesFor(seconds)));
        std::string error;
        if (!writeWav16((outDir / (name + ".wav")).string(), samples, kSampleRate, error)) return fail(error);
    }
    return 0;
}
