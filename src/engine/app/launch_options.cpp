#include "engine/app/launch_options.h"

#include <charconv>

const char* const kLaunchUsage =
    "usage: rigpark [--prefs FILE | --memory-prefs] [--scene NAME] [--screenshot FILE] [--frames N]\n"
    "               [--fullscreen] [--quality N] [--assets DIR]";

namespace {

bool toLong(const std::string& s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& o, std::string& error) {
    bool prefsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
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
            if (!toLong(v, q) || q < 0 || q > 9) {
                error = "--quality needs a level number, not \"" + v + "\"";
                return false;
            }
            o.quality = int(q);
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (a == "--fullscreen") {
            o.fullScreen = true;
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    if (prefsGiven && o.memoryPrefs) {
        error = "--prefs and --memory-prefs exclude each other";
        return false;
    }
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 30;
    return true;
}
