/*
 * Finds the folder of game data by trying the given path, the RIGPARK_ASSETS variable, the
 * installed location and the built-in path in that order. The first two are final once set, while
 * the last two are tried in turn. Failure returns an empty string with the reason in error.
 */
#include "engine/core/asset_dir.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A data folder holds at least the scenes.
bool holdsAssets(const std::string& dir) {
    std::error_code ec;
    // With an error code, an unreadable path gives false instead of throwing.
    return !dir.empty() && fs::is_directory(fs::path(dir) / "scenes", ec);
}

}  // namespace

std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string locateAssets(const std::string& given, const std::string& builtIn, std::string& error) {
    // An explicit choice is never second-guessed: a wrong one is an error, not a fallback.
    if (!given.empty()) {
        if (holdsAssets(given)) return given;
        error = "no game data (a scenes folder) in \"" + given + "\" given by --assets";
        return {};
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("RIGPARK_ASSETS"); env && *env) {
        if (holdsAssets(env)) return env;
        error = std::string("no game data (a scenes folder) in \"") + env + "\" given by RIGPARK_ASSETS";
        return {};
    }
    std::string exe = executableDir();
    if (!exe.empty()) {
        // For a program in /opt/x/bin this gives /opt/x/share/rigpark.
        std::string installed = (fs::path(exe).parent_path() / "share" / "rigpark").string();
        if (holdsAssets(installed)) return installed;
    }
    if (holdsAssets(builtIn)) return builtIn;
    error = "no game data found: looked in share/rigpark beside " + (exe.empty() ? std::string("the program") : exe) +
            " and in " + builtIn + "; name the folder with --assets DIR or RIGPARK_ASSETS";
    return {};
}
