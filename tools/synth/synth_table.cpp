#include "synth_table.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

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

bool failed(std::string& error, const std::string& message) {
    error = message;
    return false;
}

}  // namespace

namespace synth {

bool synthesiseClipTable(const std::string& table, const std::filesystem::path& outDir, std::string& error) {
    std::ifstream in(table);
    if (!in) return failed(error, table + ": cannot open the clip table");
    nlohmann::json clips = nlohmann::json::parse(in, nullptr, false);
    if (clips.is_discarded()) return failed(error, table + ": not valid JSON");
    if (!clips.is_object() || clips.empty()) return failed(error, table + ": expected {\"clip name\": seconds, ...}");

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) return failed(error, outDir.string() + ": " + ec.message());

    for (auto it = clips.begin(); it != clips.end(); ++it) {
        const std::string& name = it.key();
        if (!safeFileName(name)) return failed(error, table + ": clip name \"" + name + "\" must be letters, digits, _ or -");
        if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > 600)
            return failed(error, table + ": " + name + ": expected a length in seconds above 0 (at most 600)");
        const double seconds = it->get<double>();
        Buffer samples;
        if (!voiceFor(name, seconds, samples))
            return failed(error, table + ": " + name + ": no voice for this clip (known: llave, arranque, motor, reversa, enganche, suelta, frenado, golpe, chirrido, musica_N)");
        samples.resize(std::size_t(framesFor(seconds)));
        if (!writeWav16((outDir / (name + ".wav")).string(), samples, kSampleRate, error)) return false;
    }
    return true;
}

}  // namespace synth
