/*
 * Creates a uniquely named folder under the system's temporary directory, fills it with the files
 * a test writes, and deletes the whole tree when the object goes out of scope. The object must
 * therefore outlive whatever still reads from dir().
 */
#pragma once
// A throw-away assets folder (scenes/, templates/) for tests that load files by name.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempAssets {
public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rigpark-assets-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs the string's writable
        // buffer.
        if (mkdtemp(pattern.data())) dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/scenes");
        std::filesystem::create_directories(dir_ + "/templates");
    }
    ~TempAssets() {
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::string& dir() const { return dir_; }
    // `relative` is e.g. "scenes/Menu.json"; folders are made as needed.
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = std::filesystem::path(dir_) / relative;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the file can be read as
        // soon as write() returns.
        std::ofstream(p, std::ios::binary) << text;
    }
    void scene(const std::string& name, const std::string& text) const { write("scenes/" + name + ".json", text); }
    void templ(const std::string& name, const std::string& text) const {
        write("templates/" + name + ".json", text);
    }

private:
    std::string dir_;
};
