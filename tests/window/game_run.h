#pragma once
// Runs the real game executable once, as a player's shell would, and reads the PNGs it writes.
#include <fcntl.h>
#include <stb_image.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct GameRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

struct GameRunOptions {
    // Variables to set; an empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> env;
    std::string dir;           // working directory (empty: this one)
    long fileSizeLimit = -1;   // bytes any file may grow to (RLIMIT_FSIZE), -1: none
    std::string input;         // standard input
};

inline std::string slurpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The program is run with the offscreen driver and silent sound unless `options.env` says otherwise.
inline GameRun runProgram(const std::string& program, const std::vector<std::string>& args,
                          const GameRunOptions& options = {}) {
    char pattern[] = "/tmp/rigpark-run-XXXXXX";
    std::string scratch = mkdtemp(pattern) ? pattern : "/tmp";
    const std::string outPath = scratch + "/out", errPath = scratch + "/err", inPath = scratch + "/in";
    std::ofstream(inPath) << options.input;
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LP_NUM_THREADS", "2", 1);
        for (auto& [name, value] : options.env) {
            if (value.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        int in = open(inPath.c_str(), O_RDONLY), out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
            err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) _exit(126);
        if (options.fileSizeLimit >= 0) {
            rlimit r{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        // The test runner may ignore signals the game must meet as a shell would give them.
        signal(SIGXFSZ, SIG_DFL);
        std::vector<std::string> copy = args;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    GameRun r;
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = slurpFile(outPath);
    r.err = slurpFile(errPath);
    for (const std::string& p : {outPath, errPath, inPath}) unlink(p.c_str());
    rmdir(scratch.c_str());
    return r;
}

// A sanitized game still stops at every bad access, but its leak report at exit would list the
// GL driver's own allocations (the in-process window tests check the game's leaks, with the
// driver's suppressed).
inline constexpr const char* kGameAsanOptions = "detect_leaks=0";

inline GameRun runGame(const std::vector<std::string>& args, GameRunOptions options = {}) {
    options.env.insert(options.env.begin(), {"ASAN_OPTIONS", kGameAsanOptions});
    return runProgram(RIGPARK_GAME, args, options);
}

// An image read back from disk, RGB, rows top-down as in the file.
struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool ok() const { return width > 0; }
    const unsigned char* at(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3]; }
    // The share of pixels within `tolerance` of a colour (each channel), over a rectangle.
    double share(int r, int g, int b, int tolerance, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        if (x1 < 0) x1 = width;
        if (y1 < 0) y1 = height;
        long hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const unsigned char* p = at(x, y);
                hits += std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
            }
        return all ? double(hits) / double(all) : 0;
    }
};

inline Png readPng(const std::string& path) {
    Png png;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &n, 3);
    if (!data) {
        png.width = png.height = 0;
        return png;
    }
    png.rgb.assign(data, data + std::size_t(png.width) * std::size_t(png.height) * 3);
    stbi_image_free(data);
    return png;
}
