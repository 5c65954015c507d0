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
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read it as an option. With "--seed 7" at index 0, i becomes 1 here and the loop goes on
        // at 2.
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
    // Checked after the loop so that the two options clash in either order.
    if (o.memoryPrefs && !o.prefsPath.empty()) {
        error = "--prefs and --memory-prefs exclude each other";
        return false;
    }
    return true;
}

SimHost::SimHost(const SimOptions& o)
    : platform_(HeadlessOptions{o.assetsDir, o.prefsPath, o.memoryPrefs, o.seed, false},
                [&o](Registry& r) {
                    registerGameComponents(r);
                    if (o.registerExtra) o.registerExtra(r);
                },
                makeSimPhysics()) {
    platform_.engine().gatherInput = [this] { feed_.publishTouches(platform_.engine()); };
}

const Audio* SimHost::audio() { return &platform_.audio(); }
void SimHost::frame(float dt) { platform_.engine().frame(dt); }
void SimHost::pointer(PointerPhase phase, int id, Vec2 at) { feed_.apply(platform_.engine(), phase, id, at); }

int runSim(const SimOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    SimHost host(options);
    if (!host.setupError().empty()) {
        err << "rigpark-sim: " << host.setupError() << "\n";
        return 2;
    }
    devolverPrestamoPendiente(host.engine().services());
    return ScriptRunner(host, float(options.dt), out, err, gameScriptCommands(host.engine())).run(in);
}
