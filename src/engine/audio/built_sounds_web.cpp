// The browser build ships no sounds: the first start makes them from the clip table with the
// game's own synthesiser and keeps them beside the saved game, so later visits only read them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/openal_audio.h"
#include "synth_table.h"

std::string OpenAlAudio::builtSoundsDir() { return RIGPARK_SOUNDS_DIR; }

bool OpenAlAudio::makeBuiltSounds(std::string& error) {
    const std::string dir = RIGPARK_SOUNDS_DIR, table = RIGPARK_ASSETS "/audio/clips.json";
    std::ifstream in(table, std::ios::binary);
    const std::string wanted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The stamp is the clip table the sounds were made from: a changed table makes them again.
    std::ifstream stampIn(dir + "/clips.json", std::ios::binary);
    const std::string made((std::istreambuf_iterator<char>(stampIn)), std::istreambuf_iterator<char>());
    if (!wanted.empty() && made == wanted) return true;
    if (!synth::synthesiseClipTable(table, dir, error)) {
        error = "the sounds could not be made: " + error;
        return false;
    }
    std::ofstream(dir + "/clips.json", std::ios::binary) << wanted;
    return true;
}
