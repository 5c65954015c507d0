#pragma once
// What the scene and template targets share: the game's registry on the headless platform, and one
// load of the scratch scene into a scene that is never woken (the loader is under test, not the game).
#include <cstdint>
#include <string>

#include "app/game_components.h"
#include "engine/headless/headless_platform.h"
#include "engine/scene/scene_internals.h"
#include "fuzz_assets.h"

namespace fuzzing {

inline ScratchAssets& assets() {
    static ScratchAssets a(RIGPARK_ASSETS);
    return a;
}

inline HeadlessPlatform& platform() {
    static HeadlessPlatform p(HeadlessOptions{assets().dir(), "", true, 1, false}, registerGameComponents);
    return p;
}

inline void loadScratchScene() {
    Engine& engine = platform().engine();
    SceneFiles& files = engine.files();
    files.forgetTemplates();  // the input rewrote the scratch template
    Scene scene("Fuzz", engine.services());
    scene.internals().registry = &platform().registry();
    std::string error;
    if (!files.loadScene(scene, "Fuzz", error) && error.empty()) std::abort();  // a failure always says why
    scene.clear();
    files.forget(scene);
}

}  // namespace fuzzing
