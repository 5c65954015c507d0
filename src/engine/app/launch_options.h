#pragma once
// The game executable's command line (kLaunchUsage lists it).
#include <cstdint>
#include <string>
#include <vector>

struct LaunchOptions {
    std::string prefsPath;
    bool memoryPrefs = false;
    std::string scene = "Menu";
    bool sceneGiven = false;
    std::string screenshot;  // written after `frames` frames, then the game exits
    long frames = -1;        // -1: until quit (30 when a screenshot is asked for)
    bool fullScreen = false;
    int width = 0, height = 0;  // --size; 0: the stored resolution or the default window
    int quality = -1;        // -1: the default level until the game applies its own
    std::string assetsDir;   // empty: found next to the executable (see asset_dir.h)
    std::string script;      // a script file, "-" for standard input; empty: play
    double dt = 1.0 / 60.0;  // the fixed frame step while a script runs
    int replay = -1;         // a level whose stored best run to play; -1: none
    std::uint64_t seed = 1;
    bool help = false;
    bool version = false;
};

// False with a message naming the offending argument.
bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);
extern const char* const kLaunchUsage;
