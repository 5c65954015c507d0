// rigpark-synth: writes every clip of the clip table as a 16-bit mono WAV of exactly the listed
// length, so the game's sounds are built from source and no binary asset is kept.
//
//   rigpark-synth <clips.json> <output directory>
#include <cstdio>
#include <string>

#include "synth_table.h"

int main(int argc, char** argv) {
    std::string error;
    if (argc != 3) error = "usage: rigpark-synth <clips.json> <output directory>";
    else if (synth::synthesiseClipTable(argv[1], argv[2], error)) return 0;
    std::fprintf(stderr, "rigpark-synth: %s\n", error.c_str());
    return 1;
}
