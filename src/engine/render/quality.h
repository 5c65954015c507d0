#pragma once
// Graphics quality levels, in the order the settings window cycles them. Level 2, the first-run
// choice, is the full look; the lower levels drop multisampling and then shadow detail for slow
// devices.
//
// Multisampling is left out on software rasterisers (Mesa's llvmpipe and the like): there it costs
// four times the whole frame (about 15 instead of 60 frames per second at 1280x720 on two cores),
// while a GPU resolves it in hardware nearly for free.
struct QualityLevel {
    const char* name;
    int msaaSamples;    // 0: draw straight to the window
    int shadowMapSize;  // 0: no shadows
    bool softShadows;   // two filtered shadow lookups instead of one: softer edges
};

inline constexpr QualityLevel kQualityLevels[] = {
    {"Low", 0, 0, false},
    {"Medium", 0, 512, true},
    {"High", 4, 1024, true},
};
inline constexpr int kQualityLevelCount = int(sizeof kQualityLevels / sizeof kQualityLevels[0]);
inline constexpr int kDefaultQualityLevel = 2;
