#include <iostream>

#include "app/sim.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    SimOptions o;
    o.assetsDir = RIGPARK_ASSETS;
    std::string error;
    if (!parseSimArgs(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
        std::cerr << "rigpark-sim: " << error << "\n"
                  << "usage: rigpark-sim [--prefs FILE | --memory-prefs] [--seed N] [--dt S] [--assets DIR] < script\n";
        return 2;
    }
    return runSim(o, std::cin, std::cout, std::cerr);
}
