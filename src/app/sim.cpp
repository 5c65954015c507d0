#include "app/sim.h"

#include <cstdlib>
#include <istream>
#include <ostream>

#include "app/game_components.h"
#include "app/game_script_commands.h"
#include "app/physics_choice.h"
#include "common/option_values.h"
#include "engine/headless/headless_platform.h"
#include "engine/script/script_runner.h"
#include "engine/ui/pointer_feed.h"
#include "platform/services.h"
#include "replay/repeticion.h"

bool parseSimArgs(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--memory-prefs") {
            o.memoryPrefs = true;
        } else if (a == "--prefs") {
            if (!value(o.prefsPath)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (a == "--seed") {
            if (!value(v) || !readSeed(v, o.seed, error)) return false;
        } else if (a == "--dt") {
            if (!value(v) || !readFrameStep(v, o.dt, error)) return false;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (o.memoryPrefs && !o.prefsPath.empty()) {
        error = "--prefs and --memory-prefs exclude each other";
        return false;
    }
    return true;
}

namespace {

// The simulator's side of the script protocol: headless back ends, pointers through the same feed
// the window uses, no image and no window size to change.
class SimHost final : public ScriptHost {
public:
    explicit SimHost(const SimOptions& o)
        : platform_(HeadlessOptions{o.assetsDir, o.prefsPath, o.memoryPrefs, o.seed, false},
                    [&o](Registry& r) {
                        registerGameComponents(r);
                        if (o.registerExtra) o.registerExtra(r);
                    },
                    makeSimPhysics()) {
        platform_.engine().gatherInput = [this] { feed_.publishTouches(platform_.engine()); };
    }
    const std::string& setupError() const { return platform_.setupError(); }

    Engine& engine() override { return platform_.engine(); }
    const Registry& registry() override { return platform_.registry(); }
    CaptureLog& log() override { return platform_.log(); }
    const Audio* audio() override { return &platform_.audio(); }
    void frame(float dt) override { platform_.engine().frame(dt); }
    void pointer(PointerPhase phase, int id, Vec2 at) override { feed_.apply(platform_.engine(), phase, id, at); }
    int freeTouch() const override { return feed_.freeTouch(); }
    bool screenshot(const std::string&, std::string&) override { return true; }
    bool resize(int, int, std::string&) override { return true; }

private:
    HeadlessPlatform platform_;
    PointerFeed feed_;
};

}  // namespace

int runSim(const SimOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    SimHost host(options);
    if (!host.setupError().empty()) {
        err << "rigpark-sim: " << host.setupError() << "\n";
        return 2;
    }
    devolverPrestamoPendiente(host.engine().services());
    return ScriptRunner(host, float(options.dt), out, err, gameScriptCommands(host.engine())).run(in);
}
