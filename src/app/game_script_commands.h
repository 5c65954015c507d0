#pragma once
// The script lines the game adds to the engine's protocol, shared by the simulator and the game:
//   {"replay": LEVEL}  plays the level's stored best run (refused with a log line when there is
//                      none, it is damaged or another build recorded it).
#include <vector>

#include "engine/script/script_runner.h"

class Engine;

std::vector<ExtraScriptCommand> gameScriptCommands(Engine& engine);
