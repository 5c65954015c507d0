#pragma once
// 16-bit PCM mono WAV output, written by hand so the tool needs no audio library.
#include <string>
#include <vector>

namespace synth {

// Samples in [-1, 1] (clamped); false and a message naming the file when it cannot be written.
bool writeWav16(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error);

}  // namespace synth
