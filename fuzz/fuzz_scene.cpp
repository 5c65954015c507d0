// The scene loader on arbitrary scene files (seeds: assets/scenes).
#include "fuzz_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::assets().write("scenes/Fuzz.json", data, size);
    fuzzing::loadScratchScene();
    return 0;
}
