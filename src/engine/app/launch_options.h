#pragma once
// The game executable's command line:
//   rigpark [--prefs FILE | --memory-prefs] [--scene NAME] [--screenshot FILE] [--frames N]
//           [--fullscreen] [--quality N] [--assets DIR]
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
    int quality = -1;        // -1: the default level until the game applies its own
    std::string assetsDir;   // empty: the build's assets
};

// False with a message naming the offending argument.
bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);
extern const char* const kLaunchUsage;
