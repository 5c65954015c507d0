/*
 * Builds GameObjects and components from JSON and connects the references between them.
 * buildObject makes one object with its pose, components and children, and passes an entry with a
 * template key to buildInstance, which builds the template and then lays the instance's own values
 * over it. Field values go through fieldops, which calls back into the RefSink methods here; a
 * path may name an object that does not exist yet, so it is put into deferred, and resolve must
 * run after building to fill those slots. The first failure writes error and travels up as false
 * or null.
 */
#pragma once
// The scene builder shared by the two ways a scene file is read: from a document (templates, and
// scenes handed in parsed) and straight from the parser's events (scene files). Internal to the
// scene loader.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/rotation.h"
#include "engine/scene/field_ops.h"
#include "engine/scene/scene_files.h"

using nlohmann::json;

namespace scene_keys {
// Keys outside these sets are errors, so a misspelt key is reported and not silently ignored.
inline const std::set<std::string, std::less<>> kObjectKeys = {"name",  "tag",        "shown",    "position",
                                                         "rotation", "scale", "components", "children"};
// An instance has overrides in place of components: its components come from the template and can
// be changed here but not added to.
inline const std::set<std::string, std::less<>> kInstanceKeys = {"template", "name",  "tag",       "shown",
                                                           "position", "rotation", "scale", "overrides",
                                                           "children"};
}  // namespace scene_keys
using scene_keys::kInstanceKeys;
using scene_keys::kObjectKeys;

// Holds the state of one build into one scene. The slots in deferred point straight into component
// fields, so those components must stay alive, and their arrays may be replaced only after a call
// to replacingArray, until resolve has run.
struct SceneFiles::Build final : RefSink {
    struct Ctx {
        const std::string* file = nullptr;  // kept by the build (or its caller) until it ends
        GameObject* base = nullptr;         // template root, or null for the scene's roots
    };
    // Where a value sits, put into words only when a message needs it: paths cost allocations and a
    // big scene reads tens of thousands of fields.
    struct Where {
        const GameObject* object = nullptr;
        const std::string* type = nullptr;
        std::string_view field;
        std::string text() const {
            std::string s = object ? object->path() : std::string("(root)");
            if (type) s += ": " + *type + "." + std::string(field);
            return s;
        }
    };
    // The kind tells what slot really points to: a GameObject* for Object, a Component* for
    // Component, a Binding for Binding. Only Component uses target, the type to look for.
    struct Deferred {
        enum class Kind { Object, Component, Binding } kind;
        void* slot;
        const TypeInfo* target;
        json value;  // a copy: a streamed scene's values live only while they are read
        Ctx ctx;
        Where where;
    };

    SceneFiles& files;
    Scene& scene;
    std::string& error;
    // The templates being built at this moment, outermost first; a name that turns up again means
    // a cycle.
    std::vector<std::string> templateStack;
    std::vector<Deferred> deferred;
    // A map does not move its values when it grows, so the file pointers handed out in Ctx stay
    // valid as more templates are added.
    std::map<std::string, std::string, std::less<>> templateFiles;  // template name -> its file
    // The keys are views, not copies, so the names they were taken from must not change while the
    // map is in use.
    std::unordered_map<std::string_view, GameObject*> rootsByName;  // filled when references resolve
    // What the sink is reading, for deferred entries and messages.
    const Ctx* ctx = nullptr;
    Where where;

    Build(SceneFiles& f, Scene& s, std::string& e) : files(f), scene(s), error(e) {}

    // The result is false in all cases, so a bool method can report and leave in one statement. A
    // null object stands for the root level.
    bool fail(const Ctx& c, const GameObject* at, const std::string& msg) {
        error = *c.file + ": " + (at ? at->path() : std::string("(root)")) + ": " + msg;
        return false;
    }
    const std::string* templateFile(const std::string& name) {
        auto it = templateFiles.find(name);
        if (it == templateFiles.end()) it = templateFiles.emplace(name, files.templatePath(name)).first;
        return &it->second;
    }

    // ---- RefSink ----
    bool object(GameObject** slot, const json& v, std::string& err) override {
        if (v.is_null()) {
            *slot = nullptr;
            return true;
        }
        if (v.is_string()) {
            // The target may come later in the file, so even a path that could be found now waits
            // for resolve.
            deferred.push_back({Deferred::Kind::Object, slot, nullptr, v, *ctx, where});
            return true;
        }
        // Exactly one key is accepted here, so a template reference with further keys ends in the
        // error below.
        if (v.is_object() && v.size() == 1 && v.contains("template") && v["template"].is_string()) {
            // Building the prototype reads further fields, and readField points ctx and where at
            // those. Both are saved here and put back, so that references read afterwards are
            // recorded under the right field.
            const Ctx* saved = ctx;
            Where savedWhere = where;
            GameObject* p = buildPrototype(v["template"].get<std::string>(), *saved, savedWhere);
            ctx = saved;
            where = savedWhere;
            if (!p) {
                err.clear();  // the nested failure already wrote the whole message
                return false;
            }
            *slot = p;
            return true;
        }
        err = "expected an object path, {\"template\": name} or null";
        return false;
    }
    bool component(Component** slot, const TypeInfo& target, const json& v, std::string& err) override {
        if (v.is_null()) {
            *slot = nullptr;
            return true;
        }
        if (!v.is_string()) {
            err = "expected a path to an object with a " + target.name + ", or null";
            return false;
        }
        deferred.push_back({Deferred::Kind::Component, slot, &target, v, *ctx, where});
        return true;
    }
    bool binding(Binding* slot, const json& v, std::string& err) override {
        // Only arg may be left out; resolve then treats it as null.
        if (!v.is_object() || !v.contains("target") || !v["target"].is_string() ||
            !v.contains("component") || !v["component"].is_string() || !v.contains("op") ||
            !v["op"].is_string()) {
            err = "expected a binding {\"target\": path, \"component\": type, \"op\": name, \"arg\": value}";
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "arg") {
                err = "unknown binding key \"" + it.key() + "\"";
                return false;
            }
        slot->component = v["component"].get<std::string>();
        slot->op = v["op"].get<std::string>();
        // The whole value is kept although the names are already stored, because arg can only be
        // read once the operation is known, and that needs the target object.
        deferred.push_back({Deferred::Kind::Binding, slot, nullptr, v, *ctx, where});
        return true;
    }

    // Forgets pending references into an array that is about to be replaced; otherwise resolve
    // would write through pointers to elements that are gone. If a template's list ["A", "B"] is
    // overridden with ["C"], the entries for A and B are dropped and only C is resolved. Has to be
    // called while vec still holds the old elements, as their addresses are what is compared.
    void replacingArray(const ValueType& t, void* vec) override {
        std::vector<const void*> slots;
        collectSlots(t, vec, slots);
        std::erase_if(deferred, [&](const Deferred& d) {
            return std::find(slots.begin(), slots.end(), d.slot) != slots.end();
        });
    }
    // Gathers the addresses of the reference slots in a value, going down through records and
    // arrays at any depth. Kinds that hold no reference add nothing.
    static void collectSlots(const ValueType& t, void* addr, std::vector<const void*>& out) {
        switch (t.kind) {
            case FieldKind::Object:
            case FieldKind::Component:
            case FieldKind::Binding: out.push_back(addr); return;
            case FieldKind::Record:
                for (auto& f : t.target()->fields)
                    if (!f.isProperty()) collectSlots(f.type, f.address(addr), out);
                return;
            case FieldKind::Array:
                for (std::size_t i = 0, n = t.size(addr); i < n; ++i) collectSlots(*t.element, t.at(addr, i), out);
                return;
            default: return;
        }
    }

    // ---- building ----
    bool readFields(Component& c, const json& j, const Ctx& c2) {
        // "type" is skipped because buildObject has already used it to choose the component;
        // applyPatch refuses it before coming here.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "type" && !readField(c, it.key(), *it, c2)) return false;
        return true;
    }
    // One key of a component: "enabled" or a described field.
    bool readField(Component& c, std::string_view key, const json& v, const Ctx& c2) {
        const TypeInfo& t = c.type();
        GameObject* at = &c.gameObject();
        if (key == "enabled") {
            if (!v.is_boolean()) return fail(c2, at, t.name + ".enabled: expected a boolean");
            // On a component that has not awoken yet this only sets the flag, and none of its
            // hooks fire.
            c.setEnabled(v.get<bool>());
            return true;
        }
        const FieldInfo* f = t.field(key);
        if (!f) return fail(c2, at, t.name + "." + std::string(key) + ": unknown field");
        if (f->isProperty()) return fail(c2, at, t.name + "." + std::string(key) + ": read-only");
        // The sink methods are given no context of their own, so it is left here before fromJson
        // can call them.
        ctx = &c2;
        where = Where{at, &t.name, f->name};  // the name outlives a streamed key
        std::string err;
        if (!fieldops::fromJson(f->type, f->address(&c), v, *this, files.audio_, err)) {
            // An empty err with a false result means that a nested prototype build has already
            // written error; calling fail would replace that message with a poorer one.
            if (err.empty()) return false;
            return fail(c2, at, t.name + "." + std::string(key) + ": " + err);
        }
        return true;
    }

    static constexpr const char* kPoseKeys[] = {"position", "rotation", "scale", "tag", "shown"};
    static bool isPoseKey(std::string_view key) {
        return std::find(std::begin(kPoseKeys), std::end(kPoseKeys), key) != std::end(kPoseKeys);
    }
    bool readPose(GameObject& o, const json& j, const Ctx& c) {
        // Goes through the fixed list and passes over other keys without complaint; rejecting
        // unknown ones is left to the callers.
        for (const char* key : kPoseKeys)
            if (auto it = j.find(key); it != j.end() && !readPoseKey(o, key, *it, c)) return false;
        return true;
    }
    // One of the pose keys (position, rotation, scale, tag, shown).
    bool readPoseKey(GameObject& o, std::string_view key, const json& v, const Ctx& c) {
        if (key == "tag" || key == "shown") {
            if (key == "tag" && !v.is_string()) return fail(c, &o, "tag: expected a string");
            if (key == "shown" && !v.is_boolean()) return fail(c, &o, "shown: expected a boolean");
            if (key == "tag") o.setTag(v.get<std::string>());
            else o.setShown(v.get<bool>());
            return true;
        }
        // All three numbers are required: [1, 2] is an error and is not filled up with a zero.
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return fail(c, &o, std::string(key) + ": expected [x, y, z]");
        const Vec3 x{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        if (key == "position") o.setLocalPosition(x);
        else if (key == "rotation") o.setLocalRotation(fromEuler(x));
        else o.setLocalScale(x);
        return true;
    }

    // Builds an object (or template instance) under `parent`; a null parent makes a root, or a
    // prototype when `asPrototype`.
    GameObject* buildObject(const json& j, GameObject* parent, const Ctx& c, bool asPrototype = false,
                            bool templateRoot = false) {
        if (!j.is_object()) {
            fail(c, parent, "expected an object");
            return nullptr;
        }
        // Has to come before the key check, as an instance allows a different set of keys.
        if (j.contains("template")) return buildInstance(j, parent, c, asPrototype, templateRoot);
        std::string name = "Object";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) {
                fail(c, parent, "name: expected a string");
                return nullptr;
            }
            name = it->get<std::string>();
        }
        // Created before its keys are checked, so that the messages below can give the object's
        // own path. The parent is not used for a prototype.
        GameObject* o = asPrototype ? scene.createPrototype(std::move(name)) : scene.createObject(std::move(name), parent);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key())) {
                fail(c, o, "unknown key \"" + it.key() + "\"");
                return nullptr;
            }
        // A copy, so that a template root can become the base for its own components and children
        // without changing the caller's context.
        Ctx own = c;
        if (templateRoot) own.base = o;
        if (!readPose(*o, j, own)) return nullptr;
        if (auto comps = j.find("components"); comps != j.end()) {
            if (!comps->is_array()) {
                fail(own, o, "components: expected an array");
                return nullptr;
            }
            for (const json& cj : *comps) {
                // An entry that is not an object is treated like one without a type and gets the
                // same message.
                auto type = cj.is_object() ? cj.find("type") : cj.end();
                if (type == cj.end() || !type->is_string()) {
                    fail(own, o, "components: each needs a \"type\"");
                    return nullptr;
                }
                const Registry::Entry* e = files.registry_.find(type->get_ref<const std::string&>());
                if (!e) {
                    fail(own, o, "unknown component \"" + type->get<std::string>() + "\"");
                    return nullptr;
                }
                // The fields are read right after creation, while awake waits for the scene's
                // awakePending, so awake already finds them set.
                Component* comp = files.registry_.create(*o, *e);
                if (!readFields(*comp, cj, own)) return nullptr;
            }
        }
        if (auto children = j.find("children"); children != j.end()) {
            if (!children->is_array()) {
                fail(own, o, "children: expected an array");
                return nullptr;
            }
            // Children come after the components, so a parent's components are queued for awake
            // ahead of its children's.
            for (const json& ch : *children)
                if (!buildObject(ch, o, own)) return nullptr;
        }
        return o;
    }

    // The order decides which value wins: the template is built first, then the instance's name,
    // pose and overrides are written over it, and added children come last.
    GameObject* buildInstance(const json& j, GameObject* parent, const Ctx& outer, bool asPrototype,
                              bool templateRoot) {
        Ctx c = outer;
        if (!j["template"].is_string()) {
            fail(c, parent, "template: expected a template name");
            return nullptr;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kInstanceKeys.count(it.key())) {
                fail(c, parent, "unknown key \"" + it.key() + "\" on a template instance");
                return nullptr;
            }
        std::string name = j["template"].get<std::string>();
        GameObject* o = instantiate(name, parent, c, asPrototype);
        if (!o) return nullptr;
        // Here the instance is itself the root of another template, so paths in its overrides and
        // children start at the object just made.
        if (templateRoot) c.base = o;
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) {
                fail(c, o, "name: expected a string");
                return nullptr;
            }
            o->setName(it->get<std::string>());
        }
        if (!readPose(*o, j, c)) return nullptr;
        // Applied before the added children exist, so override paths reach only objects that came
        // from the template.
        if (auto ov = j.find("overrides"); ov != j.end() && !applyOverrides(*o, *ov, name, c)) return nullptr;
        if (auto children = j.find("children"); children != j.end()) {
            if (!children->is_array()) {
                fail(c, o, "children: expected an array");
                return nullptr;
            }
            // Added children belong to the file that holds the instance, so they are read with its
            // context and not with the template's.
            for (const json& ch : *children)
                if (!buildObject(ch, o, c)) return nullptr;
        }
        return o;
    }

    // The template's objects under `parent`, before the instance's own name, pose and overrides.
    GameObject* instantiate(const std::string& name, GameObject* parent, const Ctx& c, bool asPrototype) {
        // If A contains B and B contains A, the stack is A, B when A comes up again, and the
        // message ends in A -> B -> A.
        if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end()) {
            std::string chain;
            for (auto& t : templateStack) chain += t + " -> ";
            fail(c, parent, "cyclic template: " + chain + name);
            return nullptr;
        }
        std::string why;
        const json* tj = files.templateJson(name, why);
        if (!tj) {
            fail(c, parent, "template \"" + name + "\": " + why);
            return nullptr;
        }
        templateStack.push_back(name);
        // The base starts as null, and the final true makes buildObject or buildInstance set it to
        // the object created. Paths inside the template therefore lead to this instance's own
        // objects, however many instances there are.
        GameObject* o = buildObject(*tj, parent, Ctx{templateFile(name), nullptr}, asPrototype, true);
        // Reached after a failed build as well, since buildObject reports failure by returning
        // null.
        templateStack.pop_back();
        return o;
    }

    bool applyOverrides(GameObject& o, const json& ov, const std::string& templateName, const Ctx& c) {
        if (!ov.is_object()) return fail(c, &o, "overrides: expected an object of paths");
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            // The path starts at the instance's root; an empty path or "." means that root itself.
            GameObject* target = walk(&o, it.key());
            if (!target)
                return fail(c, &o, "overrides: no object \"" + it.key() + "\" in template \"" + templateName + "\"");
            if (!applyPatch(*target, it.value(), c)) return false;
        }
        return true;
    }

    // A patch mixes pose keys with component type names, each of which holds an object of fields.
    // The pose is read first, and the loop then passes over its keys.
    bool applyPatch(GameObject& target, const json& patch, const Ctx& c) {
        if (!patch.is_object()) return fail(c, &target, "override: expected an object");
        if (!readPose(target, patch, c)) return false;
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            const std::string& key = it.key();
            if (key == "position" || key == "rotation" || key == "scale" || key == "tag" || key == "shown")
                continue;
            const Registry::Entry* e = files.registry_.find(key);
            if (!e) return fail(c, &target, "override: unknown component \"" + key + "\"");
            // Finds the first component that is an instance of the type, so of two equal ones only
            // the first can be overridden.
            Component* comp = target.findComponent(*e->type);
            if (!comp) return fail(c, &target, "override: no " + key + " on this object");
            if (!it->is_object()) return fail(c, &target, key + ": expected an object of fields");
            if (it->contains("type")) return fail(c, &target, key + ".type: cannot be overridden");
            if (!readFields(*comp, *it, c)) return false;
        }
        return true;
    }

    // `from` and `at` name the reference, for a template that is missing or would contain itself;
    // faults inside the template name the template's own file.
    GameObject* buildPrototype(const std::string& name, const Ctx& from, const Where& at) {
        // One prototype is kept per scene and template name, so fields that refer to the same
        // template share one object.
        auto key = std::make_pair(static_cast<const Scene*>(&scene), name);
        if (auto it = files.prototypes_.find(key); it != files.prototypes_.end()) return it->second;
        std::string referrer = from.file->empty() ? std::string() : *from.file + ": " + at.text() + ": ";
        // instantiate makes the same check, but here the message can also name the field that
        // holds the reference.
        if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end()) {
            std::string chain;
            for (auto& t : templateStack) chain += t + " -> ";
            error = referrer + "cyclic template: " + chain + name;
            return nullptr;
        }
        std::string why;
        if (!files.templateJson(name, why)) {
            error = referrer + "template \"" + name + "\": " + why;
            return nullptr;
        }
        // A bare instance without overrides sends the prototype through buildInstance and
        // instantiate, the same way as a placed template.
        json inst = {{"template", name}};
        GameObject* p = buildObject(inst, nullptr, Ctx{from.file, nullptr}, true);
        // Stored only on success, so a half-built prototype is not handed out to a later
        // reference.
        if (p) files.prototypes_[key] = p;
        return p;
    }

    // Follows child names down from base and gives null at the first one missing. Empty parts and
    // "." are skipped, so an empty path returns base. Unlike in Scene::find, a leading # has no
    // special meaning here.
    static GameObject* walk(GameObject* base, std::string_view path) {
        GameObject* cur = base;
        while (cur && !path.empty()) {
            auto slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            if (part.empty() || part == ".") continue;
            cur = cur->findChild(part);
        }
        return cur;
    }

    GameObject* resolvePath(const Ctx& c, const std::string& path) {
        // A reference made inside a template is searched from that template's root and does not
        // reach the rest of the scene.
        if (c.base) return walk(c.base, path);
        std::string_view rest = path;
        while (rest.starts_with("./")) rest.remove_prefix(2);
        // Tags, leading slashes and other dotted forms are left to Scene::find; what remains
        // starts with a plain root name.
        if (rest.empty() || rest.front() == '#' || rest.front() == '/' || rest.front() == '.') return scene.find(path);
        // Scene::find looks through the roots one by one; a big scene has thousands of references.
        if (rootsByName.empty())
            for (std::size_t i = 0; i < scene.rootCount(); ++i)
                rootsByName.emplace(scene.root(i)->name(), scene.root(i));  // the first of a name wins
        // For A/B/C, A comes from the map and walk follows B/C from there.
        auto slash = rest.find('/');
        auto it = rootsByName.find(rest.substr(0, slash));
        if (it == rootsByName.end()) return nullptr;
        return slash == std::string_view::npos ? it->second : walk(it->second, rest.substr(slash + 1));
    }

    // Call this after the objects are built, as it takes a missing one for an error. It stops at
    // the first reference that fails; slots handled before that are already filled, and deferred
    // is not emptied.
    bool resolve() {
        for (std::size_t i = 0; i < deferred.size(); ++i) {
            Deferred& d = deferred[i];
            auto bad = [&](const std::string& msg) {
                error = *d.ctx.file + ": " + d.where.text() + ": " + msg;
                return false;
            };
            const json& value = d.value;
            // Taken as strings without a check, because the sink methods queue a value only after
            // testing that its path is one.
            const std::string& path = d.kind == Deferred::Kind::Binding ? value["target"].get_ref<const std::string&>()
                                                                        : value.get_ref<const std::string&>();
            GameObject* o = resolvePath(d.ctx, path);
            if (!o) return bad("no object at \"" + path + "\"");
            switch (d.kind) {
                case Deferred::Kind::Object: *static_cast<GameObject**>(d.slot) = o; break;
                case Deferred::Kind::Component: {
                    Component* comp = o->findComponent(*d.target);
                    if (!comp) return bad("no " + d.target->name + " on \"" + path + "\"");
                    *static_cast<Component**>(d.slot) = comp;
                    break;
                }
                case Deferred::Kind::Binding: {
                    auto* b = static_cast<Binding*>(d.slot);
                    // Each lookup builds on the one before: the name gives the described type, the
                    // type finds the component on the target, and the type's operation is then
                    // found by its name. A failure at any step gets its own message.
                    const Registry::Entry* e = files.registry_.find(b->component);
                    if (!e) return bad("unknown component \"" + b->component + "\"");
                    Component* comp = o->findComponent(*e->type);
                    if (!comp) return bad("no " + b->component + " on \"" + path + "\"");
                    const OperationInfo* op = e->type->operation(b->op);
                    if (!op) return bad(b->component + " has no operation \"" + b->op + "\"");
                    std::string err;
                    auto arg = value.find("arg");
                    Ctx c = d.ctx;
                    // A path inside arg is resolved through the lambda with the same context as
                    // the target, so within a template it stays inside that template too.
                    if (!fieldops::argFromJson(*op, arg == value.end() ? json(nullptr) : *arg, b->arg,
                                               [&](const std::string& p) { return resolvePath(c, p); }, err))
                        return bad(err);
                    // Set only after the lookups and the argument have succeeded, so a binding
                    // that failed is not given a target here.
                    b->target = o;
                    b->targetComponent = comp;
                    b->operation = op;
                    break;
                }
            }
        }
        deferred.clear();
        return true;
    }
};
