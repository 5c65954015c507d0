// The template loader on arbitrary template files, instanced by a scene with an override and a
// template-valued reference to it (seeds: assets/templates).
#include "fuzz_loader.h"

namespace {
const char kScene[] = R"({"objects": [{"template": "fuzz/T", "name": "Copia", "position": [1, 2, 3]},
  {"name": "Dueno", "components": [{"type": "GeneraCamion", "Vehiculo": [{"template": "fuzz/T"}]}]}]})";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        fuzzing::assets().write("scenes/Fuzz.json", reinterpret_cast<const uint8_t*>(kScene), sizeof kScene - 1);
        return true;
    }();
    (void)once;
    fuzzing::assets().write("templates/fuzz/T.json", data, size);
    fuzzing::loadScratchScene();
    return 0;
}
