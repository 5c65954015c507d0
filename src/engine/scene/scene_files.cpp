#include "engine/scene/scene_files.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "common/rotation.h"
#include "engine/scene/field_ops.h"

using nlohmann::json;

std::optional<json> readJsonFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        // Parse again with exceptions switched on only to learn where it broke.
        try {
            json again = json::parse(ss.str());
            (void)again;
        } catch (const json::parse_error& e) {
            error = path + ": bad JSON at byte " + std::to_string(e.byte) + ": " + e.what();
            return std::nullopt;
        }
        error = path + ": bad JSON";
        return std::nullopt;
    }
    return j;
}

namespace {
const std::set<std::string, std::less<>> kObjectKeys = {"name",  "tag",        "shown",    "position",
                                                         "rotation", "scale", "components", "children"};
const std::set<std::string, std::less<>> kInstanceKeys = {"template", "name",  "tag",       "shown",
                                                           "position", "rotation", "scale", "overrides",
                                                           "children"};
}  // namespace

struct SceneFiles::Build final : RefSink {
    struct Ctx {
        std::string file;
        GameObject* base = nullptr;  // template root, or null for the scene's roots
    };
    struct Deferred {
        enum class Kind { Object, Component, Binding } kind;
        void* slot;
        const TypeInfo* target;
        json value;
        Ctx ctx;
        std::string where;
    };

    SceneFiles& files;
    Scene& scene;
    std::string& error;
    std::vector<std::string> templateStack;
    std::vector<Deferred> deferred;
    // What the sink is reading, for deferred entries and messages.
    const Ctx* ctx = nullptr;
    std::string where;

    Build(SceneFiles& f, Scene& s, std::string& e) : files(f), scene(s), error(e) {}

    bool fail(const Ctx& c, const std::string& at, const std::string& msg) {
        error = c.file + ": " + (at.empty() ? std::string("(root)") : at) + ": " + msg;
        return false;
    }

    // ---- RefSink ----
    bool object(GameObject** slot, const json& v, std::string& err) override {
        if (v.is_null()) {
            *slot = nullptr;
            return true;
        }
        if (v.is_string()) {
            deferred.push_back({Deferred::Kind::Object, slot, nullptr, v, *ctx, where});
            return true;
        }
        if (v.is_object() && v.size() == 1 && v.contains("template") && v["template"].is_string()) {
            const Ctx* saved = ctx;
            std::string savedWhere = where;
            GameObject* p = buildPrototype(v["template"].get<std::string>());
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
        deferred.push_back({Deferred::Kind::Binding, slot, nullptr, v, *ctx, where});
        return true;
    }

    // ---- building ----
    bool readFields(Component& c, const json& j, const Ctx& c2, const std::string& at) {
        const TypeInfo& t = c.type();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (!it->is_boolean()) return fail(c2, at, t.name + ".enabled: expected a boolean");
                c.setEnabled(it->get<bool>());
                continue;
            }
            const FieldInfo* f = t.field(key);
            if (!f) return fail(c2, at, t.name + "." + key + ": unknown field");
            if (f->isProperty()) return fail(c2, at, t.name + "." + key + ": read-only");
            ctx = &c2;
            where = at + ": " + t.name + "." + key;
            std::string err;
            if (!fieldops::fromJson(f->type, f->address(&c), *it, *this, files.audio_, err)) {
                if (err.empty()) return false;
                return fail(c2, at, t.name + "." + key + ": " + err);
            }
        }
        return true;
    }

    bool readPose(GameObject& o, const json& j, const Ctx& c, const std::string& at) {
        float f[3];
        std::string err;
        auto vec = [&](const char* key, auto apply) -> bool {
            if (!j.contains(key)) return true;
            const json& v = j[key];
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
                !v[2].is_number())
                return fail(c, at, std::string(key) + ": expected [x, y, z]");
            for (int i = 0; i < 3; ++i) f[i] = v[i].get<float>();
            apply(Vec3{f[0], f[1], f[2]});
            return true;
        };
        if (!vec("position", [&](Vec3 v) { o.setLocalPosition(v); })) return false;
        if (!vec("rotation", [&](Vec3 v) { o.setLocalRotation(fromEuler(v)); })) return false;
        if (!vec("scale", [&](Vec3 v) { o.setLocalScale(v); })) return false;
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return fail(c, at, "tag: expected a string");
            o.setTag(j["tag"].get<std::string>());
        }
        if (j.contains("shown")) {
            if (!j["shown"].is_boolean()) return fail(c, at, "shown: expected a boolean");
            o.setShown(j["shown"].get<bool>());
        }
        return true;
    }

    // Builds an object (or template instance) under `parent`; a null parent makes a root, or a
    // prototype when `asPrototype`.
    GameObject* buildObject(const json& j, GameObject* parent, const Ctx& c, bool asPrototype = false,
                            bool templateRoot = false) {
        std::string parentPath = parent ? parent->path() : std::string();
        if (!j.is_object()) {
            fail(c, parentPath, "expected an object");
            return nullptr;
        }
        if (j.contains("template")) return buildInstance(j, parent, c, asPrototype);
        std::string name = "Object";
        if (j.contains("name")) {
            if (!j["name"].is_string()) {
                fail(c, parentPath, "name: expected a string");
                return nullptr;
            }
            name = j["name"].get<std::string>();
        }
        GameObject* o = asPrototype ? scene.createPrototype(name) : scene.createObject(name, parent);
        std::string at = o->path();
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key())) {
                fail(c, at, "unknown key \"" + it.key() + "\"");
                return nullptr;
            }
        Ctx own = c;
        if (templateRoot) own.base = o;
        if (!readPose(*o, j, own, at)) return nullptr;
        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array()) {
                fail(own, at, "components: expected an array");
                return nullptr;
            }
            for (const json& cj : comps) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    fail(own, at, "components: each needs a \"type\"");
                    return nullptr;
                }
                const std::string& type = cj["type"].get_ref<const std::string&>();
                const Registry::Entry* e = files.registry_.find(type);
                if (!e) {
                    fail(own, at, "unknown component \"" + type + "\"");
                    return nullptr;
                }
                Component* comp = files.registry_.create(*o, *e);
                if (!readFields(*comp, cj, own, at)) return nullptr;
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) {
                fail(own, at, "children: expected an array");
                return nullptr;
            }
            for (const json& ch : j["children"])
                if (!buildObject(ch, o, own)) return nullptr;
        }
        return o;
    }

    GameObject* buildInstance(const json& j, GameObject* parent, const Ctx& c, bool asPrototype) {
        std::string parentPath = parent ? parent->path() : std::string();
        if (!j["template"].is_string()) {
            fail(c, parentPath, "template: expected a template name");
            return nullptr;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kInstanceKeys.count(it.key())) {
                fail(c, parentPath, "unknown key \"" + it.key() + "\" on a template instance");
                return nullptr;
            }
        std::string name = j["template"].get<std::string>();
        if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end()) {
            std::string chain;
            for (auto& t : templateStack) chain += t + " -> ";
            fail(c, parentPath, "cyclic template: " + chain + name);
            return nullptr;
        }
        const json* tj = files.templateJson(name, error);
        if (!tj) {
            error = c.file + ": " + (parentPath.empty() ? "(root)" : parentPath) + ": template \"" +
                    name + "\": " + error;
            return nullptr;
        }
        templateStack.push_back(name);
        GameObject* o = buildObject(*tj, parent, Ctx{files.templatePath(name), nullptr}, asPrototype, true);
        templateStack.pop_back();
        if (!o) return nullptr;
        if (j.contains("name")) {
            if (!j["name"].is_string()) {
                fail(c, o->path(), "name: expected a string");
                return nullptr;
            }
            o->setName(j["name"].get<std::string>());
        }
        std::string at = o->path();
        if (!readPose(*o, j, c, at)) return nullptr;
        if (j.contains("overrides")) {
            const json& ov = j["overrides"];
            if (!ov.is_object()) {
                fail(c, at, "overrides: expected an object of paths");
                return nullptr;
            }
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                GameObject* target = walk(o, it.key());
                if (!target) {
                    fail(c, at, "overrides: no object \"" + it.key() + "\" in template \"" + name + "\"");
                    return nullptr;
                }
                if (!applyPatch(*target, it.value(), c)) return nullptr;
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) {
                fail(c, at, "children: expected an array");
                return nullptr;
            }
            for (const json& ch : j["children"])
                if (!buildObject(ch, o, c)) return nullptr;
        }
        return o;
    }

    bool applyPatch(GameObject& target, const json& patch, const Ctx& c) {
        std::string at = target.path();
        if (!patch.is_object()) return fail(c, at, "override: expected an object");
        if (!readPose(target, patch, c, at)) return false;
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            const std::string& key = it.key();
            if (key == "position" || key == "rotation" || key == "scale" || key == "tag" || key == "shown")
                continue;
            const Registry::Entry* e = files.registry_.find(key);
            if (!e) return fail(c, at, "override: unknown component \"" + key + "\"");
            Component* comp = target.findComponent(*e->type);
            if (!comp) return fail(c, at, "override: no " + key + " on this object");
            if (!it->is_object()) return fail(c, at, key + ": expected an object of fields");
            if (it->contains("type")) return fail(c, at, key + ".type: cannot be overridden");
            if (!readFields(*comp, *it, c, at)) return false;
        }
        return true;
    }

    GameObject* buildPrototype(const std::string& name) {
        auto key = std::make_pair(static_cast<const Scene*>(&scene), name);
        if (auto it = files.prototypes_.find(key); it != files.prototypes_.end()) return it->second;
        json inst = {{"template", name}};
        GameObject* p = buildObject(inst, nullptr, Ctx{"(template reference)", nullptr}, true);
        if (p) files.prototypes_[key] = p;
        return p;
    }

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
        if (c.base) return walk(c.base, path);
        return scene.find(path);
    }

    bool resolve() {
        for (std::size_t i = 0; i < deferred.size(); ++i) {
            Deferred& d = deferred[i];
            auto bad = [&](const std::string& msg) {
                error = d.ctx.file + ": " + d.where + ": " + msg;
                return false;
            };
            const std::string path =
                d.kind == Deferred::Kind::Binding ? d.value["target"].get<std::string>() : d.value.get<std::string>();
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
                    const Registry::Entry* e = files.registry_.find(b->component);
                    if (!e) return bad("unknown component \"" + b->component + "\"");
                    Component* comp = o->findComponent(*e->type);
                    if (!comp) return bad("no " + b->component + " on \"" + path + "\"");
                    const OperationInfo* op = e->type->operation(b->op);
                    if (!op) return bad(b->component + " has no operation \"" + b->op + "\"");
                    std::string err;
                    json arg = d.value.contains("arg") ? d.value["arg"] : json(nullptr);
                    Ctx c = d.ctx;
                    if (!fieldops::argFromJson(*op, arg, b->arg,
                                               [&](const std::string& p) { return resolvePath(c, p); }, err))
                        return bad(err);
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

SceneFiles::SceneFiles(const Registry& registry, std::string assetsDir, const Audio* audio)
    : registry_(registry), assets_(std::move(assetsDir)), audio_(audio) {}

std::string SceneFiles::templatePath(const std::string& name) const {
    return assets_ + "/templates/" + name + ".json";
}

const json* SceneFiles::templateJson(const std::string& name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return &it->second;
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        error = "not a template name";
        return nullptr;
    }
    auto j = readJsonFile(templatePath(name), error);
    if (!j) return nullptr;
    return &templates_.emplace(name, std::move(*j)).first->second;
}

bool SceneFiles::loadScene(Scene& scene, std::string_view name, std::string& error) {
    std::string file = assets_ + "/scenes/" + std::string(name) + ".json";
    auto j = readJsonFile(file, error);
    if (!j) return false;
    return loadSceneJson(scene, *j, file, error);
}

bool SceneFiles::loadSceneJson(Scene& scene, const json& doc, const std::string& file, std::string& error) {
    forget(scene);  // a scene's prototypes belong to it alone
    Build b(*this, scene, error);
    Build::Ctx ctx{file, nullptr};
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = file + ": expected {\"objects\": [...]}";
        return false;
    }
    for (const json& o : doc["objects"])
        if (!b.buildObject(o, nullptr, ctx)) return false;
    if (!b.resolve()) return false;
    scene.awakePending();
    return true;
}

GameObject* SceneFiles::prototype(Scene& scene, const std::string& templateName, std::string& error) {
    Build b(*this, scene, error);
    GameObject* p = b.buildPrototype(templateName);
    if (!p || !b.resolve()) return nullptr;
    return p;
}

void SceneFiles::forget(const Scene& scene) {
    std::erase_if(prototypes_, [&](auto& kv) { return kv.first.first == &scene; });
}
