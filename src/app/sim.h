#pragma once
// The headless simulator: runs a scene at a fixed frame delta from a script of JSON lines and
// prints one JSON line per query. Exit status 0, or 2 after a bad line (the message names it).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class Registry;

struct SimOptions {
    std::string assetsDir;
    std::string prefsPath;
    bool memoryPrefs = false;
    std::uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    bool help = false;
    bool version = false;
    // Components registered after the game's (tests run their own types through the simulator).
    std::function<void(Registry&)> registerExtra;
};

// Parses the command line; false (with a message) on a bad option.
bool parseSimArgs(const std::vector<std::string>& args, SimOptions& out, std::string& error);
int runSim(const SimOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
