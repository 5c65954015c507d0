#pragma once
// The headless simulator: runs a scene at a fixed frame delta from a script of JSON lines and
// prints one JSON line per query. Exit status 0, or 2 after a bad line (the message names it).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/headless/headless_platform.h"
#include "engine/script/script_runner.h"
#include "engine/ui/pointer_feed.h"

class Registry;

struct SimOptions {
    std::string assetsDir;
    std::string prefsPath;
    bool memoryPrefs = false;
    std::uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    bool help = false;
    bool version = false;
    // Components registered after the game's (tests run their own types through the simulator).
    std::function<void(Registry&)> registerExtra;
};

// Parses the command line; false (with a message) on a bad option.
bool parseSimArgs(const std::vector<std::string>& args, SimOptions& out, std::string& error);

// The simulator's side of the script protocol: headless back ends, pointers through the same feed
// the window uses, no image and no window size to change. A test that must look at the scene a
// script left behind builds one and runs its own ScriptRunner on it.
class SimHost final : public ScriptHost {
public:
    explicit SimHost(const SimOptions& o);
    const std::string& setupError() const { return platform_.setupError(); }

    Engine& engine() override { return platform_.engine(); }
    const Registry& registry() override { return platform_.registry(); }
    CaptureLog& log() override { return platform_.log(); }
    const Audio* audio() override;
    void frame(float dt) override;
    void pointer(PointerPhase phase, int id, Vec2 at) override;
    int freeTouch() const override { return feed_.freeTouch(); }
    bool screenshot(const std::string&, std::string&) override { return true; }
    bool resize(int, int, std::string&) override { return true; }

private:
    HeadlessPlatform platform_;
    PointerFeed feed_;
};

int runSim(const SimOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
