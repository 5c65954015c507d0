// The simulator's script runner on arbitrary scripts, real assets and real physics (seeds: the
// demo script and fuzz/seeds/sim). Counts of frames are capped so one input stays short.
#include <cstdint>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim.h"

namespace {
constexpr double kMostFrames = 120;

// Frames and seconds beyond the cap are cut to it; everything else reaches the runner as written,
// broken lines included.
std::string capped(const std::string& line) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return line;
    bool changed = false;
    for (const char* key : {"frames", "seconds"}) {
        auto it = j.find(key);
        const double most = key[0] == 'f' ? kMostFrames : kMostFrames / 60;
        if (it != j.end() && it->is_number() && it->get<double>() > most) {
            *it = key[0] == 'f' ? nlohmann::json(long(most)) : nlohmann::json(most);
            changed = true;
        }
    }
    return changed ? j.dump() : line;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream raw(std::string(reinterpret_cast<const char*>(data), size));
    std::stringstream script, out, err;
    int lines = 0;
    for (std::string line; std::getline(raw, line) && lines < 64; ++lines) script << capped(line) << "\n";
    SimOptions o;
    o.assetsDir = RIGPARK_ASSETS;
    o.memoryPrefs = true;
    const int status = runSim(o, script, out, err);
    if (status != 0 && status != 2) std::abort();
    if (status == 2 && err.str().empty()) std::abort();  // a refused line always says why
    return 0;
}
