#pragma once
// The truck template's own test scene (the truck on open ground, no level around it), loaded as
// "PruebaCamion": what the truck's tests, allocation checks and benchmarks drive.
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/scene_files.h"

inline bool loadTruckTestScene(Engine& engine, std::string& error) {
    const std::string file = std::string(RIGPARK_ASSETS) + "/templates/test/escena_prueba.json";
    auto doc = readJsonFile(file, error);
    return doc && engine.loadSceneJsonNow("PruebaCamion", *doc, file, error);
}
