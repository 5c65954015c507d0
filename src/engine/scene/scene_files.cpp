#include "engine/scene/scene_files.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unordered_map>

#include "common/json_depth.h"
#include "engine/scene/scene_build.h"

using nlohmann::json;

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // In large blocks: a stream-to-stream copy goes a character at a time, which the browser build
    // pays for dearly (a scene file is megabytes).
    text.clear();
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, std::size_t(in.gcount()));
    return true;
}

std::optional<json> parseJsonText(std::string_view text, const std::string& path, std::string& error) {
    // Checked before parsing, so text nested 201 levels never reaches the parser, while 200 levels
    // still pass.
    if (jsonNesting(text, kMaxFileNesting + 1) > kMaxFileNesting) {
        error = path + ": nested deeper than " + std::to_string(kMaxFileNesting) + " levels";
        return std::nullopt;
    }
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        // Parse again with exceptions switched on only to learn where it broke.
        try {
            json again = json::parse(text);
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

std::optional<json> readJsonFile(const std::string& path, std::string& error) {
    std::string text;
    if (!readTextFile(path, text, error)) return std::nullopt;
    return parseJsonText(text, path, error);
}


SceneFiles::SceneFiles(const Registry& registry, std::string assetsDir, const Audio* audio)
    : registry_(registry), assets_(std::move(assetsDir)), audio_(audio) {}

std::string SceneFiles::scenePath(std::string_view name) const {
    return assets_ + "/scenes/" + std::string(name) + ".json";
}

std::string SceneFiles::templatePath(const std::string& name) const {
    return assets_ + "/templates/" + name + ".json";
}

// "trucks/Camion0" passes; "/a" and "../a" fail, and so does "a..b", since two dots are refused
// anywhere. A name of 200 bytes passes, 201 fails.
bool SceneFiles::isAssetName(std::string_view name) {
    // A name stays inside its folder: no parent steps, no absolute paths, nothing a file system
    // refuses outright.
    return !name.empty() && name.size() <= kMaxAssetName && name.find("..") == std::string_view::npos &&
           name.front() != '/' && name.find('\0') == std::string_view::npos;
}

// The pointer leads into the templates_ map, whose nodes don't move on insertion, so it holds
// until forgetTemplates. A failed read isn't cached and is tried again on the next call.
const json* SceneFiles::templateJson(const std::string& name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return &it->second;
    if (!isAssetName(name)) {
        error = "not a template name";
        return nullptr;
    }
    auto j = readJsonFile(templatePath(name), error);
    if (!j) return nullptr;
    return &templates_.emplace(name, std::move(*j)).first->second;
}

bool SceneFiles::loadScene(Scene& scene, std::string_view name, std::string& error) {
    if (!isAssetName(name)) {
        error = "\"" + std::string(name.substr(0, 80)) + "\" is not a scene name";
        return false;
    }
    const std::string file = scenePath(name);
    std::string text;
    // An unreadable file returns here, before the scene or its cached prototypes are touched.
    if (!readTextFile(file, text, error)) return false;
    forget(scene);
    if (streamScene(scene, text, file)) return true;
    // The document path words the fault, or takes the key order the stream left to it.
    scene.clear();
    // The abandoned stream may have cached prototypes for this scene, which must not outlive the
    // clear.
    forget(scene);
    auto j = parseJsonText(text, file, error);
    if (!j) return false;
    return loadSceneJson(scene, *j, file, error);
}

bool SceneFiles::loadSceneJson(Scene& scene, const json& doc, const std::string& file, std::string& error) {
    forget(scene);  // a scene's prototypes belong to it alone
    Build b(*this, scene, error);
    Build::Ctx ctx{&file, nullptr};
    // The order matters: indexing a const document requires the key to exist.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = file + ": expected {\"objects\": [...]}";
        return false;
    }
    for (const json& o : doc["objects"])
        if (!b.buildObject(o, nullptr, ctx)) return false;
    // Runs only after the whole list is built; a failing object ends the load earlier and leaves
    // those before it in the scene.
    return b.resolve();
}

GameObject* SceneFiles::prototype(Scene& scene, const std::string& templateName, std::string& error) {
    Build b(*this, scene, error);
    static const std::string kByCode;  // asked for by code, not by a file
    GameObject* p = b.buildPrototype(templateName, Build::Ctx{&kByCode, nullptr}, {});
    if (!p || !b.resolve()) return nullptr;
    return p;
}

void SceneFiles::forget(const Scene& scene) {
    // Entries are keyed by scene address and template name, so other scenes keep theirs. Only the
    // cache entries go, not the objects they point to.
    std::erase_if(prototypes_, [&](auto& kv) { return kv.first.first == &scene; });
}
