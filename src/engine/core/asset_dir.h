#pragma once
// Where the game's data (scenes, templates, clip table, sounds) is found, in this order: the
// explicit --assets, $RIGPARK_ASSETS, share/rigpark beside the program's bin/ (an installed game),
// and last the source tree the build came from (running from the build directory).
#include <string>

// The chosen folder, or empty with `error` saying which places were tried.
std::string locateAssets(const std::string& given, const std::string& builtIn, std::string& error);
// The folder holding the running executable (empty if the system does not say).
std::string executableDir();
