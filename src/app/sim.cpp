#include "app/sim.h"

#include <cmath>
#include <filesystem>
#include <istream>
#include <map>
#include <ostream>

#include "app/game_components.h"
#include "app/physics_choice.h"
#include "common/json_depth.h"
#include "engine/headless/headless_platform.h"
#include "engine/scene/field_ops.h"
#include "engine/scene/scene_files.h"
#include "common/rotation.h"

using nlohmann::json;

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
            if (!value(v)) return false;
            char* end = nullptr;
            o.seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--dt") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.dt = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || !(o.dt > 0) || o.dt > 1) {
                error = "--dt needs seconds above 0 and at most 1, not \"" + v + "\"";
                return false;
            }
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

class ImmediateRefs final : public RefSink {
public:
    ImmediateRefs(Scene& s, const Registry& r) : scene_(s), registry_(r) {}
    bool object(GameObject** slot, const json& v, std::string& err) override {
        if (v.is_null()) {
            *slot = nullptr;
            return true;
        }
        if (!v.is_string()) {
            err = "expected an object path or null";
            return false;
        }
        GameObject* o = scene_.find(v.get<std::string>());
        if (!o) {
            err = "no object at \"" + v.get<std::string>() + "\"";
            return false;
        }
        *slot = o;
        return true;
    }
    bool component(Component** slot, const TypeInfo& target, const json& v, std::string& err) override {
        GameObject* o = nullptr;
        if (!object(&o, v, err)) return false;
        if (!o) {
            *slot = nullptr;
            return true;
        }
        Component* c = o->findComponent(target);
        if (!c) {
            err = "no " + target.name + " on \"" + v.get<std::string>() + "\"";
            return false;
        }
        *slot = c;
        return true;
    }
    bool binding(Binding* slot, const json& v, std::string& err) override {
        if (!v.is_object() || !v.contains("target") || !v.contains("component") || !v.contains("op") ||
            !v["component"].is_string() || !v["op"].is_string()) {
            err = "expected a binding {\"target\", \"component\", \"op\", \"arg\"}";
            return false;
        }
        GameObject* o = nullptr;
        if (!object(&o, v["target"], err)) return false;
        const Registry::Entry* e = registry_.find(v["component"].get<std::string>());
        Component* c = o && e ? o->findComponent(*e->type) : nullptr;
        const OperationInfo* op = e ? e->type->operation(v["op"].get<std::string>()) : nullptr;
        if (!c || !op) {
            err = "the binding's component or operation does not exist";
            return false;
        }
        Binding b;
        b.target = o;
        b.component = e->type->name;
        b.op = op->name;
        if (!fieldops::argFromJson(*op, v.contains("arg") ? v["arg"] : json(nullptr), b.arg,
                                   [&](const std::string& p) { return scene_.find(p); }, err))
            return false;
        b.targetComponent = c;
        b.operation = op;
        *slot = std::move(b);
        return true;
    }

private:
    Scene& scene_;
    const Registry& registry_;
};

struct Command {
    const char* key;
    std::vector<const char*> allowed;  // besides the key itself
};

const std::vector<Command> kCommands = {
    {"scene", {}},         {"frames", {}},        {"seconds", {}},
    {"call", {"component", "op", "args"}},        {"press", {}},
    {"release", {}},       {"pointer", {"id", "x", "y"}},
    {"key", {"state"}},    {"get", {"component", "field"}},
    {"set", {"component", "field", "value"}},     {"active", {}},
    {"text", {}},          {"enabled", {"component"}},
    {"pose", {}},          {"find", {}},          {"prefs", {}},
    {"setInt", {}},        {"setReal", {}},       {"log", {}},
    {"timeScale", {}},     {"sceneName", {}},
};

// A line's count of frames fits an int; far more would be a typing slip, not a run.
constexpr double kMostFrames = 2147483647.0;
// Commands nest a few levels at most (a binding argument inside "args").
constexpr std::size_t kMaxLineNesting = 32;

class Sim {
public:
    Sim(const SimOptions& o, std::ostream& out, std::ostream& err)
        : platform_(HeadlessOptions{o.assetsDir, o.prefsPath, o.memoryPrefs, o.seed, false},
                    [&o](Registry& r) {
                        registerGameComponents(r);
                        if (o.registerExtra) o.registerExtra(r);
                    },
                    makeSimPhysics()),
          engine_(platform_.engine()),
          out_(out),
          err_(err),
          dt_(float(o.dt)) {}

    int run(std::istream& in) {
        if (!platform_.setupError().empty()) {
            err_ << "rigpark-sim: " << platform_.setupError() << "\n";
            return 2;
        }
        std::string text;
        while (std::getline(in, text)) {
            ++line_;
            auto first = text.find_first_not_of(" \t\r");
            if (first == std::string::npos) continue;
            if (jsonNesting(text, kMaxLineNesting + 1) > kMaxLineNesting)
                return fail("nested deeper than " + std::to_string(kMaxLineNesting) + " levels");
            json j = json::parse(text, nullptr, false);
            if (j.is_discarded()) return fail("bad JSON");
            if (!j.is_object()) return fail("expected a JSON object");
            if (!dispatch(j)) return 2;
        }
        return 0;
    }

private:
    int fail(const std::string& msg) {
        err_ << "line " << line_ << ": " << msg << "\n";
        failed_ = true;
        return 2;
    }
    bool bad(const std::string& msg) {
        fail(msg);
        return false;
    }
    void print(const json& v) { printText(v.dump()); }
    // Objects keep the order the protocol documents (or the script asked for).
    void printOrdered(const nlohmann::ordered_json& v) { printText(v.dump()); }
    void printText(const std::string& value) {
        out_ << "{\"line\":" << line_ << ",\"value\":" << value << "}\n" << std::flush;
    }

    Scene* needScene() {
        Scene* s = engine_.scene();
        if (!s) bad("no scene is loaded yet (a scene line takes effect at the end of the next frame)");
        return s;
    }
    bool str(const json& j, const char* key, std::string& out) {
        if (!j.contains(key) || !j[key].is_string()) return bad(std::string("\"") + key + "\" must be a string");
        out = j[key].get<std::string>();
        return true;
    }
    GameObject* object(const json& j, const char* key) {
        std::string path;
        if (!str(j, key, path)) return nullptr;
        Scene* s = needScene();
        if (!s) return nullptr;
        GameObject* o = s->find(path);
        if (!o) bad("no object at \"" + path + "\"");
        return o;
    }
    Component* component(const json& j, GameObject& o) {
        std::string type;
        if (!str(j, "component", type)) return nullptr;
        const Registry::Entry* e = platform_.registry().find(type);
        if (!e) {
            bad("unknown component \"" + type + "\"");
            return nullptr;
        }
        Component* c = o.findComponent(*e->type);
        if (!c) bad("no " + type + " on \"" + o.path() + "\"");
        return c;
    }

    bool frames(long n) {
        for (long i = 0; i < n; ++i) {
            engine_.frame(dt_);
            if (pendingSceneLine_ && engine_.activeSceneName() == pendingScene_ && engine_.lastLoadError().empty()) {
                pendingSceneLine_ = 0;
            } else if (pendingSceneLine_ && !engine_.lastLoadError().empty()) {
                line_ = pendingSceneLine_;
                return bad("scene \"" + pendingScene_ + "\" failed to load: " + engine_.lastLoadError());
            }
        }
        return true;
    }

    bool dispatch(const json& j) {
        const Command* cmd = nullptr;
        for (auto& c : kCommands)
            if (j.contains(c.key)) {
                if (cmd) return bad(std::string("one command per line, not \"") + cmd->key + "\" and \"" + c.key + "\"");
                cmd = &c;
            }
        if (!cmd) return bad("no known command on this line");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = it.key() == cmd->key;
            for (const char* a : cmd->allowed) ok = ok || it.key() == a;
            if (!ok) return bad("unknown key \"" + it.key() + "\" for \"" + cmd->key + "\"");
        }
        std::string k = cmd->key;
        const json& v = j[cmd->key];

        if (k == "scene") {
            if (!v.is_string()) return bad("\"scene\" must be a scene name");
            const std::string& name = v.get_ref<const std::string&>();
            if (!SceneFiles::isAssetName(name)) return bad("\"" + name.substr(0, 80) + "\" is not a scene name");
            const std::string file = platform_.engine().files().scenePath(name);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return bad("no scene \"" + name + "\" (" + file + ")");
            pendingScene_ = v.get<std::string>();
            pendingSceneLine_ = line_;
            engine_.loadScene(pendingScene_);
            return true;
        }
        if (k == "frames") {
            if (!v.is_number_integer() || v.get<double>() < 0 || v.get<double>() > kMostFrames)
                return bad("\"frames\" must be a whole number from 0 to " + std::to_string(long(kMostFrames)));
            return frames(v.get<long>());
        }
        if (k == "seconds") {
            const double most = kMostFrames * double(dt_);
            if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= most))
                return bad("\"seconds\" must be a number from 0 to " + std::to_string(std::lround(most)));
            return frames(std::lround(v.get<double>() / dt_));
        }
        if (k == "call") {
            GameObject* o = object(j, "call");
            if (!o) return false;
            Component* c = component(j, *o);
            if (!c) return false;
            std::string opName;
            if (!str(j, "op", opName)) return false;
            const OperationInfo* op = c->type().operation(opName);
            if (!op) return bad(c->type().name + " has no operation \"" + opName + "\"");
            json args = j.contains("args") ? j["args"] : json::array();
            if (!args.is_array() || args.size() > 1) return bad("\"args\" must be an array of at most one value");
            Arg arg;
            std::string err;
            Scene* s = engine_.scene();
            if (!fieldops::argFromJson(*op, args.empty() ? json(nullptr) : args[0], arg,
                                       [&](const std::string& p) { return s->find(p); }, err))
                return bad(err);
            op->invoke(*c, arg);
            return true;
        }
        if (k == "press" || k == "release") {
            GameObject* o = object(j, cmd->key);
            if (!o) return false;
            Layout* l = o->getComponent<Layout>();
            if (!l) return bad("\"" + o->path() + "\" is not a widget (no Layout)");
            Vec2 at = l->screenRect().center();
            std::string path = o->path();
            if (k == "press") {
                int id = 0;
                while (true) {
                    bool used = false;
                    for (auto& [p, i] : pressed_) used = used || i == id;
                    if (!used) break;
                    ++id;
                }
                pressed_[path] = id;
                engine_.router().down(*engine_.scene(), id, at);
            } else {
                auto it = pressed_.find(path);
                if (it == pressed_.end()) return bad("\"" + path + "\" was not pressed");
                engine_.router().up(*engine_.scene(), it->second, at);
                pressed_.erase(it);
            }
            return true;
        }
        if (k == "pointer") {
            if (!v.is_string()) return bad("\"pointer\" must be \"down\", \"drag\" or \"up\"");
            if (!j.contains("id") || !j["id"].is_number_integer()) return bad("\"id\" must be a whole number");
            if (!j.contains("x") || !j["x"].is_number() || !j.contains("y") || !j["y"].is_number())
                return bad("\"x\" and \"y\" must be numbers");
            Scene* s = needScene();
            if (!s) return false;
            int id = j["id"].get<int>();
            Vec2 p{j["x"].get<float>(), j["y"].get<float>()};
            std::string kind = v.get<std::string>();
            if (kind == "down") engine_.router().down(*s, id, p);
            else if (kind == "drag") engine_.router().drag(*s, id, p);
            else if (kind == "up") engine_.router().up(*s, id, p);
            else return bad("\"pointer\" must be \"down\", \"drag\" or \"up\"");
            return true;
        }
        if (k == "key") {
            if (!v.is_string()) return bad("\"key\" must be a key name");
            KeyCode code = keyCodeFromName(v.get<std::string>());
            if (code == KeyCode::Unknown) return bad("unknown key \"" + v.get<std::string>() + "\"");
            std::string state;
            if (!str(j, "state", state)) return false;
            if (state != "down" && state != "up") return bad("\"state\" must be \"down\" or \"up\"");
            engine_.input().setKey(code, state == "down");
            return true;
        }
        if (k == "get" || k == "set") {
            GameObject* o = object(j, cmd->key);
            if (!o) return false;
            Component* c = component(j, *o);
            if (!c) return false;
            std::string name;
            if (!str(j, "field", name)) return false;
            const FieldInfo* f = c->type().field(name);
            if (!f) return bad(c->type().name + " has no field \"" + name + "\"");
            if (k == "get") {
                print(fieldops::fieldToJson(*f, c));
                return true;
            }
            if (f->isProperty()) return bad(c->type().name + "." + name + " is read-only");
            if (!j.contains("value")) return bad("\"set\" needs a \"value\"");
            ImmediateRefs refs(*engine_.scene(), platform_.registry());
            std::string err;
            const json before = fieldops::toJson(f->type, f->address(c));
            const bool heldBefore = c->fieldFault().empty();
            if (!fieldops::fromJson(f->type, f->address(c), j["value"], refs, &platform_.audio(), err))
                return bad(c->type().name + "." + name + ": " + err);
            if (std::string fault = c->fieldFault(); heldBefore && !fault.empty()) {
                // What ran before still runs; the component never sees the broken value.
                fieldops::fromJson(f->type, f->address(c), before, refs, &platform_.audio(), err);
                return bad(c->type().name + "." + name + " refused on \"" + o->path() + "\": " + fault);
            }
            return true;
        }
        if (k == "active") {
            GameObject* o = object(j, "active");
            if (!o) return false;
            print(o->shown());
            return true;
        }
        if (k == "text") {
            GameObject* o = object(j, "text");
            if (!o) return false;
            Text* t = o->getComponent<Text>();
            if (!t) return bad("\"" + o->path() + "\" has no Text");
            print(t->text);
            return true;
        }
        if (k == "enabled") {
            GameObject* o = object(j, "enabled");
            if (!o) return false;
            Component* c = component(j, *o);
            if (!c) return false;
            print(c->enabled());
            return true;
        }
        if (k == "pose") {
            GameObject* o = object(j, "pose");
            if (!o) return false;
            Vec3 p = o->position();
            Quat q = o->rotation();
            Vec3 a = o->eulerAngles();
            auto f = fieldops::shortFloat;
            using ojson = nlohmann::ordered_json;
            printOrdered(ojson{{"position", ojson::array({f(p.x), f(p.y), f(p.z)})},
                        {"rotation", ojson::array({f(q.x), f(q.y), f(q.z), f(q.w)})},
                        {"angles", ojson::array({f(a.x), f(a.y), f(a.z)})}});
            return true;
        }
        if (k == "find") {
            if (!v.is_string()) return bad("\"find\" must be a component type");
            const Registry::Entry* e = platform_.registry().find(v.get<std::string>());
            if (!e) return bad("unknown component \"" + v.get<std::string>() + "\"");
            Scene* s = needScene();
            if (!s) return false;
            GameObject* found = nullptr;
            for (std::size_t i = 0; i < s->rootCount() && !found; ++i) found = findActive(*s->root(i), *e->type);
            print(found ? json(found->path()) : json(nullptr));
            return true;
        }
        if (k == "prefs") {
            if (!v.is_array()) return bad("\"prefs\" must be an array of keys");
            nlohmann::ordered_json outv = nlohmann::ordered_json::object();
            for (auto& key : v) {
                if (!key.is_string()) return bad("\"prefs\" keys must be strings");
                std::string name = key.get<std::string>();
                int i = platform_.prefs().getInt(name);
                float r = platform_.prefs().getReal(name);
                // A key holds one type; an absent key reads 0 either way.
                if (i != 0 || r == 0) outv[name] = i;
                else outv[name] = fieldops::shortFloat(r);
            }
            printOrdered(outv);
            return true;
        }
        if (k == "setInt" || k == "setReal") {
            if (!v.is_object()) return bad("\"" + k + "\" must be an object of keys and numbers");
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!it->is_number()) return bad("\"" + it.key() + "\" must be a number");
                if (k == "setInt") {
                    double d = it->get<double>();
                    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
                        return bad("\"" + it.key() + "\" must be a 32-bit whole number");
                }
            }
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (k == "setInt") platform_.prefs().setInt(it.key(), it->get<int>());
                else platform_.prefs().setReal(it.key(), it->get<float>());
            }
            return true;
        }
        if ((k == "log" || k == "timeScale" || k == "sceneName") && !(v.is_boolean() && v.get<bool>()))
            return bad("\"" + k + "\" must be true");
        if (k == "log") {
            print(json(platform_.log().takeNew()));
            return true;
        }
        if (k == "timeScale") {
            print(fieldops::shortFloat(engine_.time().timeScale()));
            return true;
        }
        if (k == "sceneName") {
            print(engine_.activeSceneName());
            return true;
        }
        return bad("unhandled command");
    }

    static GameObject* findActive(GameObject& o, const TypeInfo& t) {
        if (!o.active()) return nullptr;
        if (o.findComponent(t)) return &o;
        for (std::size_t i = 0; i < o.childCount(); ++i)
            if (GameObject* f = findActive(*o.child(i), t)) return f;
        return nullptr;
    }

    HeadlessPlatform platform_;
    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    float dt_;
    int line_ = 0;
    bool failed_ = false;
    std::string pendingScene_;
    int pendingSceneLine_ = 0;
    std::map<std::string, int> pressed_;
};

}  // namespace

int runSim(const SimOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    Sim sim(options, out, err);
    return sim.run(in);
}
