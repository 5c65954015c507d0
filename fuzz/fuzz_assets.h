#pragma once
// A scratch assets folder for the loader targets: the real audio and templates, reached through
// links, beside a folder the target writes its input into. Made once per fuzzing process.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzing {

class ScratchAssets {
public:
    explicit ScratchAssets(const std::string& realAssets) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "rigpark-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        std::error_code ec;
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "templates" / "fuzz");
        fs::create_directory_symlink(fs::path(realAssets) / "audio", dir_ / "audio", ec);
        for (const auto& e : fs::directory_iterator(fs::path(realAssets) / "templates"))
            fs::create_symlink(e.path(), dir_ / "templates" / e.path().filename(), ec);
    }
    ~ScratchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir() const { return dir_.string(); }
    void write(const std::string& relative, const uint8_t* data, size_t size) const {
        std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                                  std::streamsize(size));
    }

private:
    std::filesystem::path dir_;
};

}  // namespace fuzzing
