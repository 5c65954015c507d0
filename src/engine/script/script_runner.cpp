#include "engine/script/script_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <limits>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/json_depth.h"
#include "engine/core/engine.h"
#include "engine/headless/capture_log.h"
#include "engine/scene/field_ops.h"
#include "engine/scene/scene_files.h"
#include "engine/ui/pointer_feed.h"

using nlohmann::json;

namespace {

// A line's count of frames fits an int; far more would be a typing slip, not a run.
constexpr double kMostFrames = 2147483647.0;
// Commands nest a few levels at most (a binding argument inside "args").
constexpr std::size_t kMaxLineNesting = 32;

// Resolves object, component and binding references in a `set` value against the live scene.
class ImmediateRefs final : public RefSink {
public:
    // Holds references only, so an instance must not outlive the scene and registry; doSet builds
    // one for a single line.
    ImmediateRefs(Scene& s, const Registry& r) : scene_(s), registry_(r) {}
    // Null is a valid reference and clears the slot. On failure err is filled and the slot keeps
    // its old value, a rule the other two methods follow as well.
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
    // Reuses object() for the null and path checks. A null o after success means the JSON was
    // null, so past that test v is known to be a string and can be quoted in the message.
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
        // Presence is tested before indexing because operator[] on a const json needs the key to
        // exist. "target" gets no type test here since object() does it, and "arg" may be left
        // out.
        if (!v.is_object() || !v.contains("target") || !v.contains("component") || !v.contains("op") ||
            !v["component"].is_string() || !v["op"].is_string()) {
            err = "expected a binding {\"target\", \"component\", \"op\", \"arg\"}";
            return false;
        }
        GameObject* o = nullptr;
        if (!object(&o, v["target"], err)) return false;
        const Registry::Entry* e = registry_.find(v["component"].get<std::string>());
        // A null "target" passes object() but leaves c null, so the line is refused below: a
        // binding cannot be cleared this way.
        Component* c = o && e ? o->findComponent(*e->type) : nullptr;
        const OperationInfo* op = e ? e->type->operation(v["op"].get<std::string>()) : nullptr;
        if (!c || !op) {
            err = "the binding's component or operation does not exist";
            return false;
        }
        // Built in a local and moved into the slot last, so an argument that fails to convert
        // leaves the previous binding intact.
        Binding b;
        b.target = o;
        // Names come from the registered type and operation, not from the JSON text, and the
        // resolved pointers are stored beside them.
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

// Depth-first search that tests a parent before its children and takes children in order. An
// inactive object hides its whole subtree, even children whose own flag is active. Returns the
// owning object, or null.
GameObject* findActive(GameObject& o, const TypeInfo& t) {
    if (!o.active()) return nullptr;
    if (o.findComponent(t)) return &o;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (GameObject* f = findActive(*o.child(i), t)) return f;
    return nullptr;
}

}  // namespace

// A line names exactly one command; `allowed` are the keys it may carry besides its own.
struct ScriptRunner::Command {
    const char* key;
    std::vector<const char*> allowed;
    // Receives the whole parsed line. True lets the script go on; false means the error is already
    // written and the run ends.
    bool (ScriptRunner::*run)(const json&);
};

// Keeps references to the host, its engine and both streams, so all of them must outlive the
// runner. The time step is fixed for the whole run; "frames" and "seconds" both use it.
ScriptRunner::ScriptRunner(ScriptHost& host, float dt, std::ostream& out, std::ostream& err,
                           std::vector<ExtraScriptCommand> extra)
    : host_(host), engine_(host.engine()), out_(out), err_(err), dt_(dt), extra_(std::move(extra)) {}

// A stop request ends the loop before another line is read and still returns 0, as reaching the
// end of input does.
int ScriptRunner::run(std::istream& in) {
    std::string text;
    while (!host_.stopRequested() && std::getline(in, text)) {
        // Blank lines count too, so the number in answers and errors matches the line in the
        // script file.
        ++line_;
        auto first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        // Depth is measured on the raw text, before the parser builds a value from it: 32 levels
        // pass, 33 are refused.
        if (jsonNesting(text, kMaxLineNesting + 1) > kMaxLineNesting)
            return fail("nested deeper than " + std::to_string(kMaxLineNesting) + " levels");
        // With exceptions turned off, bad input gives a discarded value, tested next.
        json j = json::parse(text, nullptr, false);
        if (j.is_discarded()) return fail("bad JSON");
        if (!j.is_object()) return fail("expected a JSON object");
        // Whatever made dispatch() return false has already written its message, so only the
        // status is left to return.
        if (!dispatch(j)) return 2;
    }
    return 0;
}

int ScriptRunner::fail(const std::string& msg) {
    err_ << "line " << line_ << ": " << msg << "\n";
    return 2;
}

// Returns false so that a handler can report and leave in one statement. Call it once per failure:
// code that gets false or null back from a helper returns without calling it again.
bool ScriptRunner::bad(const std::string& msg) {
    fail(msg);
    return false;
}

namespace {
// Texts from the game (log lines with a file's path, a key cut mid-character, a replay's build id) may
// hold bytes that are not UTF-8; every answer must still be JSON, so they print as U+FFFD.
template <class Json>
std::string answer(const Json& v) {
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

void ScriptRunner::print(const json& v) {
    if (captured_) {
        *captured_ = v;
        return;
    }
    printText(answer(v));
}

void ScriptRunner::printText(const std::string& value) {
    out_ << "{\"line\":" << line_ << ",\"value\":" << value << "}\n" << std::flush;
}

Scene* ScriptRunner::needScene() {
    Scene* s = engine_.scene();
    if (!s) bad("no scene is loaded yet (a scene line takes effect at the end of the next frame)");
    return s;
}

// Leaves out untouched on failure. Also covers a missing key, which the const operator[] could not
// take.
bool ScriptRunner::str(const json& j, const char* key, std::string& out) {
    if (!j.contains(key) || !j[key].is_string()) return bad(std::string("\"") + key + "\" must be a string");
    out = j[key].get<std::string>();
    return true;
}

// A null return has been reported in all three cases: the path is not a string, no scene is
// loaded, or nothing is at the path. A non-null return therefore also proves that a scene is
// loaded, which doCall and doSet rely on.
GameObject* ScriptRunner::object(const json& j, const char* key) {
    std::string path;
    if (!str(j, key, path)) return nullptr;
    Scene* s = needScene();
    if (!s) return nullptr;
    GameObject* o = s->find(path);
    if (!o) bad("no object at \"" + path + "\"");
    return o;
}

// Tells a type the registry does not know from a known type that this object lacks, so a misspelt
// name gets its own message.
Component* ScriptRunner::component(const json& j, GameObject& o) {
    std::string type;
    if (!str(j, "component", type)) return nullptr;
    const Registry::Entry* e = host_.registry().find(type);
    if (!e) {
        bad("unknown component \"" + type + "\"");
        return nullptr;
    }
    Component* c = o.findComponent(*e->type);
    if (!c) bad("no " + type + " on \"" + o.path() + "\"");
    return c;
}

Component* ScriptRunner::component(const json& j, const char* key) {
    GameObject* o = object(j, key);
    return o ? component(j, *o) : nullptr;
}

const FieldInfo* ScriptRunner::field(const json& j, const Component& c) {
    std::string name;
    if (!str(j, "field", name)) return nullptr;
    const FieldInfo* f = c.type().field(name);
    if (!f) bad(c.type().name + " has no field \"" + name + "\"");
    return f;
}

// Returns true when a stop request cuts the count short, as that is no error; run() then sees the
// same request and ends.
bool ScriptRunner::frames(long n) {
    for (long i = 0; i < n && !host_.stopRequested(); ++i) {
        host_.frame(dt_);
        // Tested after every frame because the load finishes inside one. The pending line is
        // cleared once the requested scene is active without an error; until one of the two
        // outcomes shows, it stays set across later frame commands.
        if (pendingSceneLine_ && engine_.activeSceneName() == pendingScene_ && engine_.lastLoadError().empty()) {
            pendingSceneLine_ = 0;
        } else if (pendingSceneLine_ && !engine_.lastLoadError().empty()) {
            line_ = pendingSceneLine_;
            return bad("scene \"" + pendingScene_ + "\" failed to load: " + engine_.lastLoadError());
        }
    }
    return true;
}

// Looks through both tables to the end instead of stopping at the first match, so a line with two
// commands is refused, not run in part. An argument key must therefore never equal a command's
// name: an "enabled" argument would count as a second command.
bool ScriptRunner::dispatch(const json& j) {
    const Command* cmd = nullptr;
    for (auto& c : commands())
        if (j.contains(c.key)) {
            if (cmd) return bad(std::string("one command per line, not \"") + cmd->key + "\" and \"" + c.key + "\"");
            cmd = &c;
        }
    const ExtraScriptCommand* extra = nullptr;
    for (auto& c : extra_)
        if (j.contains(c.key)) {
            if (cmd || extra)
                return bad(std::string("one command per line, not \"") + (cmd ? cmd->key : extra->key.c_str()) +
                           "\" and \"" + c.key + "\"");
            extra = &c;
        }
    if (extra) {
        // Any key outside the command's own list is refused, so a misspelt optional key such as
        // "arg" for "args" stops the script instead of being ignored.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = it.key() == extra->key;
            for (const std::string& a : extra->allowed) ok = ok || it.key() == a;
            if (!ok) return bad("unknown key \"" + it.key() + "\" for \"" + extra->key + "\"");
        }
        std::string error;
        // The extra command only fills in the message; bad() adds the line number and turns it
        // into a failure.
        return extra->run(j, error) || bad(error);
    }
    if (!cmd) return bad("no known command on this line");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = it.key() == cmd->key;
        for (const char* a : cmd->allowed) ok = ok || it.key() == a;
        if (!ok) return bad("unknown key \"" + it.key() + "\" for \"" + cmd->key + "\"");
    }
    // The command's key is known to be present here, so handlers index j with it without checking.
    return (this->*cmd->run)(j);
}

bool ScriptRunner::doScene(const json& j) {
    const json& v = j["scene"];
    if (!v.is_string()) return bad("\"scene\" must be a scene name");
    const std::string& name = v.get_ref<const std::string&>();
    // The name is checked before it is made into a path, and the message quotes at most 80
    // characters of it.
    if (!SceneFiles::isAssetName(name)) return bad("\"" + name.substr(0, 80) + "\" is not a scene name");
    const std::string file = engine_.files().scenePath(name);
    std::error_code ec;
    // Catches a missing file on this line, not some frames later. The error_code overload reports
    // trouble as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return bad("no scene \"" + name + "\" (" + file + ")");
    pendingScene_ = v.get<std::string>();
    // Remembered for frames(), which learns the outcome. A second scene line before any frame
    // replaces the first as the pending one.
    pendingSceneLine_ = line_;
    engine_.loadScene(pendingScene_);
    return true;
}

bool ScriptRunner::doFrames(const json& j) {
    const json& v = j["frames"];
    // The range is compared as double before narrowing to long, so a huge integer is refused, not
    // wrapped. 10.0 is refused too, since the parser stores it as a float.
    if (!v.is_number_integer() || v.get<double>() < 0 || v.get<double>() > kMostFrames)
        return bad("\"frames\" must be a whole number from 0 to " + std::to_string(long(kMostFrames)));
    return frames(v.get<long>());
}

bool ScriptRunner::doSeconds(const json& j) {
    const json& v = j["seconds"];
    const double most = kMostFrames * double(dt_);
    if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= most))
        return bad("\"seconds\" must be a number from 0 to " + std::to_string(std::lround(most)));
    // Rounds to the nearest frame; truncating would lose one. With dt 1/60 as a float, 0.5 / dt is
    // about 29.999998, which gives 30 frames and not 29. At that dt, 0.008 seconds is 0.48 of a
    // frame and runs none.
    return frames(std::lround(v.get<double>() / dt_));
}

// Invokes the operation at once, between frames. A missing or empty "args" is handed to the
// conversion as null, which decides whether the operation accepts it.
bool ScriptRunner::doCall(const json& j) {
    Component* c = component(j, "call");
    if (!c) return false;
    std::string opName;
    if (!str(j, "op", opName)) return false;
    const OperationInfo* op = c->type().operation(opName);
    if (!op) return bad(c->type().name + " has no operation \"" + opName + "\"");
    json args = j.contains("args") ? j["args"] : json::array();
    if (!args.is_array() || args.size() > 1) return bad("\"args\" must be an array of at most one value");
    Arg arg;
    std::string err;
    // Not null here, because component() has already failed the line if no scene was loaded.
    Scene* s = engine_.scene();
    if (!fieldops::argFromJson(*op, args.empty() ? json(nullptr) : args[0], arg,
                               [&](const std::string& p) { return s->find(p); }, err))
        return bad(err);
    op->invoke(*c, arg);
    return true;
}

// A press is a finger on the widget's centre: the lowest free touch, held until its release.
bool ScriptRunner::doPress(const json& j) {
    GameObject* o = object(j, "press");
    if (!o) return false;
    Layout* l = o->getComponent<Layout>();
    if (!l) return bad("\"" + o->path() + "\" is not a widget (no Layout)");
    // The key is the object's own path(), not the text on the line, and doRelease looks it up the
    // same way. An object whose path changes in between is no longer found as pressed.
    std::string path = o->path();
    if (pressed_.count(path)) return bad("\"" + path + "\" is already pressed");
    int id = host_.freeTouch();
    if (id < 0) return bad("every touch is already down");
    pressed_[path] = id;
    host_.pointer(PointerPhase::Down, id, l->screenRect().center());
    return true;
}

// The centre is computed afresh, so a widget that moved since its press gets the release where it
// is now. The touch id comes from the matching press.
bool ScriptRunner::doRelease(const json& j) {
    GameObject* o = object(j, "release");
    if (!o) return false;
    Layout* l = o->getComponent<Layout>();
    if (!l) return bad("\"" + o->path() + "\" is not a widget (no Layout)");
    auto it = pressed_.find(o->path());
    if (it == pressed_.end()) return bad("\"" + o->path() + "\" was not pressed");
    int id = it->second;
    pressed_.erase(it);
    host_.pointer(PointerPhase::Up, id, l->screenRect().center());
    return true;
}

bool ScriptRunner::doPointer(const json& j) {
    const json& v = j["pointer"];
    if (!v.is_string()) return bad("\"pointer\" must be \"down\", \"drag\" or \"up\"");
    // Read at full width first: 2^32 would wrap to touch 0 as an int.
    const json& idValue = j.contains("id") ? j["id"] : json();
    constexpr std::int64_t kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    const bool idFits = idValue.is_number_integer() &&
                        (idValue.is_number_unsigned() ? idValue.get<std::uint64_t>() <= std::uint64_t(kHigh)
                                                      : idValue.get<std::int64_t>() >= kLow && idValue.get<std::int64_t>() <= kHigh);
    if (!idFits || !PointerFeed::validId(idValue.get<int>()))
        return bad("\"id\" must be a whole number: a touch 0 to 9, or a mouse button -1 left, -2 right, -3 middle");
    if (!j.contains("x") || !j["x"].is_number() || !j.contains("y") || !j["y"].is_number())
        return bad("\"x\" and \"y\" must be numbers");
    if (!needScene()) return false;
    int id = j["id"].get<int>();
    Vec2 p{j["x"].get<float>(), j["y"].get<float>()};
    std::string kind = v.get<std::string>();
    PointerPhase phase;
    if (kind == "down") phase = PointerPhase::Down;
    else if (kind == "drag") phase = PointerPhase::Drag;
    else if (kind == "up") phase = PointerPhase::Up;
    else return bad("\"pointer\" must be \"down\", \"drag\" or \"up\"");
    for (auto& [path, held] : pressed_)
        if (held == id) return bad("touch " + std::to_string(id) + " is pressing \"" + path + "\"");
    host_.pointer(phase, id, p);
    return true;
}

// Unlike pointer lines, this needs no loaded scene, as it goes straight to the engine's input.
bool ScriptRunner::doKey(const json& j) {
    const json& v = j["key"];
    if (!v.is_string()) return bad("\"key\" must be a key name");
    KeyCode code = keyCodeFromName(v.get<std::string>());
    if (code == KeyCode::Unknown) return bad("unknown key \"" + v.get<std::string>() + "\"");
    std::string state;
    if (!str(j, "state", state)) return false;
    if (state != "down" && state != "up") return bad("\"state\" must be \"down\" or \"up\"");
    engine_.input().setKey(code, state == "down");
    return true;
}

// Has no read-only test, so properties that "set" refuses are still passed on for printing.
bool ScriptRunner::doGet(const json& j) {
    Component* c = component(j, "get");
    const FieldInfo* f = c ? field(j, *c) : nullptr;
    if (!f) return false;
    print(fieldops::fieldToJson(*f, c));
    return true;
}

bool ScriptRunner::doSet(const json& j) {
    Component* c = component(j, "set");
    const FieldInfo* f = c ? field(j, *c) : nullptr;
    if (!f) return false;
    const std::string& name = f->name;
    if (f->isProperty()) return bad(c->type().name + "." + name + " is read-only");
    if (!j.contains("value")) return bad("\"set\" needs a \"value\"");
    // Dereferencing the scene relies on component() having succeeded above.
    ImmediateRefs refs(*engine_.scene(), host_.registry());
    std::string err;
    // Taken before the write as JSON, so the old value can be put back through the same conversion
    // if the component objects.
    const json before = fieldops::toJson(f->type, f->address(c));
    // Only a change from no fault to a fault is refused. A component that already had one accepts
    // further sets, so a script can repair several fields line by line while it is still faulty in
    // between.
    const bool heldBefore = c->fieldFault().empty();
    if (!fieldops::fromJson(f->type, f->address(c), j["value"], refs, host_.audio(), err))
        return bad(c->type().name + "." + name + ": " + err);
    if (std::string fault = c->fieldFault(); heldBefore && !fault.empty()) {
        // What ran before still runs; the component never sees the broken value.
        fieldops::fromJson(f->type, f->address(c), before, refs, host_.audio(), err);
        return bad(c->type().name + "." + name + " refused on \"" + c->gameObject().path() + "\": " + fault);
    }
    return true;
}

// Prints shown(), whereas "find" walks the tree by active().
bool ScriptRunner::doActive(const json& j) {
    GameObject* o = object(j, "active");
    if (!o) return false;
    print(o->shown());
    return true;
}

bool ScriptRunner::doText(const json& j) {
    GameObject* o = object(j, "text");
    if (!o) return false;
    Text* t = o->getComponent<Text>();
    if (!t) return bad("\"" + o->path() + "\" has no Text");
    print(t->text);
    return true;
}

bool ScriptRunner::doEnabled(const json& j) {
    Component* c = component(j, "enabled");
    if (!c) return false;
    print(c->enabled());
    return true;
}

bool ScriptRunner::doPose(const json& j) {
    GameObject* o = object(j, "pose");
    if (!o) return false;
    Vec3 p = o->position();
    Quat q = o->rotation();
    Vec3 a = o->eulerAngles();
    auto f = fieldops::shortFloat;
    using ojson = nlohmann::ordered_json;
    // Keys in the order the protocol documents them.
    printText(answer(ojson{{"position", ojson::array({f(p.x), f(p.y), f(p.z)})},
                           {"rotation", ojson::array({f(q.x), f(q.y), f(q.z), f(q.w)})},
                           {"angles", ojson::array({f(a.x), f(a.y), f(a.z)})}}));
    return true;
}

// Finding nothing is an answer, not an error, and prints null; only an unknown type fails. Roots
// are searched in order, so the first match wins. A component's enabled() state plays no part.
bool ScriptRunner::doFind(const json& j) {
    const json& v = j["find"];
    if (!v.is_string()) return bad("\"find\" must be a component type");
    const Registry::Entry* e = host_.registry().find(v.get<std::string>());
    if (!e) return bad("unknown component \"" + v.get<std::string>() + "\"");
    Scene* s = needScene();
    if (!s) return false;
    GameObject* found = nullptr;
    for (std::size_t i = 0; i < s->rootCount() && !found; ++i) found = findActive(*s->root(i), *e->type);
    print(found ? json(found->path()) : json(nullptr));
    return true;
}

bool ScriptRunner::doPrefs(const json& j) {
    const json& v = j["prefs"];
    if (!v.is_array()) return bad("\"prefs\" must be an array of keys");
    PreferencesStore& prefs = engine_.services().prefs;
    // Keys in the order the script asked for them.
    nlohmann::ordered_json outv = nlohmann::ordered_json::object();
    for (auto& key : v) {
        if (!key.is_string()) return bad("\"prefs\" keys must be strings");
        std::string name = key.get<std::string>();
        int i = prefs.getInt(name);
        float r = prefs.getReal(name);
        // A key holds one type; an absent key reads 0 either way.
        if (i != 0 || r == 0) outv[name] = i;
        else outv[name] = fieldops::shortFloat(r);
    }
    printText(answer(outv));
    return true;
}

bool ScriptRunner::doSetInt(const json& j) {
    const json& v = j["setInt"];
    if (!v.is_object()) return bad("\"setInt\" must be an object of keys and numbers");
    // Checks every entry before the second loop writes any, so a refused line changes no
    // preference.
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it->is_number()) return bad("\"" + it.key() + "\" must be a number");
        double d = it->get<double>();
        // Tested as double, which holds every 32-bit integer exactly. 3.0 passes and is stored as
        // 3; 2.5 and 2147483648 are refused.
        if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
            return bad("\"" + it.key() + "\" must be a 32-bit whole number");
    }
    for (auto it = v.begin(); it != v.end(); ++it) engine_.services().prefs.setInt(it.key(), it->get<int>());
    return true;
}

// Validates in full before writing, as doSetInt does. Values are narrowed to float, so 0.1 is
// stored as the nearest float.
bool ScriptRunner::doSetReal(const json& j) {
    const json& v = j["setReal"];
    if (!v.is_object()) return bad("\"setReal\" must be an object of keys and numbers");
    for (auto it = v.begin(); it != v.end(); ++it)
        if (!it->is_number()) return bad("\"" + it.key() + "\" must be a number");
    for (auto it = v.begin(); it != v.end(); ++it) engine_.services().prefs.setReal(it.key(), it->get<float>());
    return true;
}

namespace {

// The type test comes first because get<bool>() throws on anything but a boolean. 1 and "true" do
// not count as true.
bool isTrue(const json& v) { return v.is_boolean() && v.get<bool>(); }

}  // namespace

bool ScriptRunner::doLog(const json& j) {
    if (!isTrue(j["log"])) return bad("\"log\" must be true");
    print(json(host_.log().takeNew()));
    return true;
}

bool ScriptRunner::doTimeScale(const json& j) {
    if (!isTrue(j["timeScale"])) return bad("\"timeScale\" must be true");
    print(fieldops::shortFloat(engine_.time().timeScale()));
    return true;
}

bool ScriptRunner::doSceneName(const json& j) {
    if (!isTrue(j["sceneName"])) return bad("\"sceneName\" must be true");
    print(engine_.activeSceneName());
    return true;
}

bool ScriptRunner::doScreenshot(const json& j) {
    const json& v = j["screenshot"];
    if (!v.is_string() || v.get<std::string>().empty()) return bad("\"screenshot\" must be a file name");
    // A file name stops at a NUL: the picture would go to a shorter name than the line gives.
    if (v.get<std::string>().find('\0') != std::string::npos) return bad("\"screenshot\" holds a NUL character");
    std::string error;
    if (!host_.screenshot(v.get<std::string>(), error)) return bad(error);
    return true;
}

bool ScriptRunner::doSize(const json& j) {
    const json& v = j["size"];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        return bad("\"size\" must be [width, height] in whole pixels");
    // Read as long and range-checked before the casts to int below, so a large value is refused
    // and not cut down. [1280, 720] passes, while [1280.0, 720] already failed as not whole.
    long w = v[0].get<long>(), h = v[1].get<long>();
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return bad("\"size\" must be 16 to 16384 pixels each way");
    std::string error;
    if (!host_.resize(int(w), int(h), error)) return bad(error);
    return true;
}

// Runs frames one at a time until a query answers as wanted, or `within` seconds have run; prints
// the query's last answer, so a script waits on the game's state instead of on a guess.
bool ScriptRunner::doUntil(const json& j) {
    static const char* const kQueries[] = {"get", "active", "text", "enabled", "find", "sceneName", "timeScale"};
    const json& q = j["until"];
    bool isQuery = q.is_object();
    if (isQuery) {
        int named = 0;
        for (const char* k : kQueries) named += q.contains(k) ? 1 : 0;
        isQuery = named == 1;
    }
    if (!isQuery) return bad("\"until\" takes one query line: get, active, text, enabled, find, sceneName or timeScale");
    if (!j.contains("is")) return bad("\"until\" needs \"is\": the answer to wait for");
    const json& within = j.contains("within") ? j["within"] : json();
    const double most = kMostFrames * double(dt_);
    if (!within.is_number() || !(within.get<double>() > 0 && within.get<double>() <= most))
        return bad("\"within\" must be seconds, more than 0 and at most " + std::to_string(std::lround(most)));
    const long limit = std::max(1L, std::lround(within.get<double>() / dt_));
    json value;
    for (long n = 0;; ++n) {
        // A scene asked for on the line before loads at the end of the next frame.
        if (!engine_.scene() && pendingSceneLine_ && n < limit) {
            if (!frames(1)) return false;
            continue;
        }
        captured_ = &value;
        const bool asked = dispatch(q);
        captured_ = nullptr;
        if (!asked) return false;
        if (value == j["is"] || n >= limit || host_.stopRequested()) break;
        if (!frames(1)) return false;
    }
    print(value);
    return true;
}

const std::vector<ScriptRunner::Command>& ScriptRunner::commands() {
    using R = ScriptRunner;
    static const std::vector<Command> table = {
        {"scene", {}, &R::doScene},
        {"frames", {}, &R::doFrames},
        {"seconds", {}, &R::doSeconds},
        {"call", {"component", "op", "args"}, &R::doCall},
        {"press", {}, &R::doPress},
        {"release", {}, &R::doRelease},
        {"pointer", {"id", "x", "y"}, &R::doPointer},
        {"key", {"state"}, &R::doKey},
        {"get", {"component", "field"}, &R::doGet},
        {"set", {"component", "field", "value"}, &R::doSet},
        {"active", {}, &R::doActive},
        {"text", {}, &R::doText},
        {"enabled", {"component"}, &R::doEnabled},
        {"pose", {}, &R::doPose},
        {"find", {}, &R::doFind},
        {"prefs", {}, &R::doPrefs},
        {"setInt", {}, &R::doSetInt},
        {"setReal", {}, &R::doSetReal},
        {"log", {}, &R::doLog},
        {"timeScale", {}, &R::doTimeScale},
        {"sceneName", {}, &R::doSceneName},
        {"screenshot", {}, &R::doScreenshot},
        {"size", {}, &R::doSize},
        {"until", {"is", "within"}, &R::doUntil},
    };
    return table;
}
