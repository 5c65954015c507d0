// The desktop build makes its sounds at build time, into the build folder.
#include "engine/audio/openal_audio.h"

std::string OpenAlAudio::builtSoundsDir() { return RIGPARK_SOUNDS_DIR; }

bool OpenAlAudio::makeBuiltSounds(std::string&) { return true; }
