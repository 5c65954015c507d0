#include "engine/app/launch_options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/option_values.h"
#include "engine/render/quality.h"

const char* const kLaunchUsage =
    "usage: rigpark [options]\n"
    "  --scene NAME          start in this scene (default Menu)\n"
    "  --size WxH            window size in pixels (default: the stored resolution, else 1280x720)\n"
    "  --fullscreen          full screen (at --size, or at the desktop's size)\n"
    "  --quality N           drawing quality 0 (low) to 2 (high) until the game applies its setting\n"
    "  --prefs FILE          the saved game (default $XDG_DATA_HOME/rigpark/prefs.sqlite)\n"
    "  --memory-prefs        keep the saved game in memory only\n"
    "  --assets DIR          the game's data (default: share/rigpark beside the program, or $RIGPARK_ASSETS)\n"
    "  --screenshot FILE     write a PNG after --frames frames (default 30), then exit\n"
    "  --frames N            run N frames of --dt each, then exit\n"
    "  --script FILE|-       play a script of JSON lines (the simulator's protocol) with the window\n"
    "  --dt S                the fixed frame step of --script and --frames runs (default 1/60)\n"
    "  --replay LEVEL        play the stored best run of that level\n"
    "  --seed N              the random seed (default 1)\n"
    "  --help, --version";

namespace {

// Succeeds only if a decimal number uses up the whole string: "", " 5" and "+5" fail, while "-5"
// passes and is left to the caller's range check. A number too large for long fails as well. "12a"
// also fails, but out already holds 12 by then.
bool toLong(const std::string& s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "1280x720": each side 16 to 16384 pixels.
bool toSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    long a = 0, b = 0;
    // The split is at the first x, so "1280x720x2" leaves "720x2" for the height and fails here.
    if (!toLong(s.substr(0, x), a) || !toLong(s.substr(x + 1), b)) return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    // Written only once both sides pass, so a refused size leaves w and h as they were.
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& o, std::string& error) {
    bool prefsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // "-" is a value (standard input); "--anything" is the next option, not a value.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--prefs") {
            if (!value(o.prefsPath)) return false;
            prefsGiven = true;
        } else if (a == "--memory-prefs") {
            o.memoryPrefs = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
            o.sceneGiven = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!toLong(v, o.frames) || o.frames < 1) {
                error = "--frames needs a whole number of at least 1, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--quality") {
            long q = 0;
            if (!value(v)) return false;
            if (!toLong(v, q) || q < 0 || q >= kQualityLevelCount) {
                error = "--quality needs a level from 0 to " + std::to_string(kQualityLevelCount - 1) + ", not \"" + v + "\"";
                return false;
            }
            o.quality = int(q);
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (a == "--fullscreen") {
            o.fullScreen = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!toSize(v, o.width, o.height)) {
                error = "--size needs WIDTHxHEIGHT in pixels (16 to 16384 each), not \"" + v + "\"";
                return false;
            }
        } else if (a == "--script") {
            if (!value(o.script)) return false;
            // A directory opens as a stream that reads nothing: a run of no lines that looks like success.
            if (std::error_code ec; std::filesystem::is_directory(o.script, ec)) {
                error = "--script needs a file of JSON lines or -, and " + o.script + " is a directory";
                return false;
            }
        } else if (a == "--replay") {
            long n = -1;
            if (!value(v)) return false;
            if (!toLong(v, n) || n < 0 || n > 999) {
                error = "--replay needs a level number, not \"" + v + "\"";
                return false;
            }
            o.replay = int(n);
        } else if (a == "--dt") {
            if (!value(v) || !readFrameStep(v, o.dt, error)) return false;
        } else if (a == "--seed") {
            if (!value(v) || !readSeed(v, o.seed, error)) return false;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    if (prefsGiven && o.memoryPrefs) {
        error = "--prefs and --memory-prefs exclude each other";
        return false;
    }
    if (!o.script.empty() && !o.screenshot.empty()) {
        error = "--script and --screenshot exclude each other (a script takes its screenshots with a line)";
        return false;
    }
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 30;
    return true;
}
