#pragma once
// The clip table made into sounds: one 16-bit mono WAV per clip, of exactly the listed length. The
// synthesiser's program runs it at build time; the browser build runs it on the game's first start.
#include <filesystem>
#include <string>

namespace synth {

// False with a message naming the table or the file when a clip cannot be made or written.
bool synthesiseClipTable(const std::string& table, const std::filesystem::path& outDir, std::string& error);

}  // namespace synth
