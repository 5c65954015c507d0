/*
 * Entry point of the simulator program. It parses the arguments, answers help or version requests,
 * finds the game data, then hands standard input and output to runSim and returns its status as
 * the exit status.
 */
#include <csignal>
#include <iostream>

#include "app/sim.h"
#include "engine/core/asset_dir.h"

namespace {

const char* const kUsage =
    "usage: rigpark-sim [--prefs FILE | --memory-prefs] [--seed N] [--dt S] [--assets DIR] < script\n"
    "  reads JSON lines on standard input and prints one {\"line\":N,\"value\":V} line per query\n"
    "  --assets DIR   the game's data (default: share/rigpark beside the program, or $RIGPARK_ASSETS)\n";

}  // namespace

int main(int argc, char** argv) {
    // Has to come before any stream input or output, since its effect is not guaranteed
    // afterwards.
    std::ios::sync_with_stdio(false);
    SimOptions o;
    std::string error;
    if (!parseSimArgs(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
        std::cerr << "rigpark-sim: " << error << "\n" << kUsage;
        return 2;
    }
    if (o.help) {
        std::cout << "rigpark-sim: Rig Park without a window, driven by a script.\n" << kUsage;
        return 0;
    }
    // Handled before the data is required, so the version prints with status 0 even when no data
    // is found; the reason then stands in place of the path.
    if (o.version) {
        std::string where = locateAssets(o.assetsDir, RIGPARK_ASSETS, error);
        std::cout << "rigpark-sim " << RIGPARK_VERSION << " (game data: " << (where.empty() ? error : where) << ")\n";
        return 0;
    }
    // A write past a file-size limit then fails like one onto a full disk, instead of killing the run.
    std::signal(SIGXFSZ, SIG_IGN);
    o.assetsDir = locateAssets(o.assetsDir, RIGPARK_ASSETS, error);
    // An empty path means the data was not found, and error holds the reason.
    if (o.assetsDir.empty()) {
        std::cerr << "rigpark-sim: " << error << "\n";
        return 2;
    }
    return runSim(o, std::cin, std::cout, std::cerr);
}
