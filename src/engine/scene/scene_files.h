#pragma once
// Scene and template files (JSON). A scene file is {"objects": [...]}; a template file is one
// object. An object is
//   {"name", "tag", "shown", "position", "rotation" (angles), "scale",
//    "components": [{"type": "Name", "enabled": bool, <field>: <value>...}],
//    "children": [...]}
// or an instance of a template: {"template": "trucks/Camion0", "name", pose..., "overrides":
//   {"<path in the template>": {"shown": bool, "tag": ..., "<ComponentType>": {<field>: <value>}}}}.
// References are paths: from the scene's roots in scene files, from the template's root in template
// files ("." is the root itself). A field holding {"template": "name"} gets a prototype of that
// template, the original of run-time copies. Any fault fails the load with one message naming the
// file, the object path and the field.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/registry.h"

class Audio;

class SceneFiles {
public:
    SceneFiles(const Registry& registry, std::string assetsDir, const Audio* audio);

    // Builds assets/scenes/<name>.json into the (empty) scene. Nothing is awoken: the engine does
    // that once the old scene has ended.
    bool loadScene(Scene& scene, std::string_view name, std::string& error);
    // Builds a scene file's text into the (empty) scene without a document. False on any fault or
    // on a key order it leaves to the document path, with whatever it built still in the scene;
    // loadScene then clears it and builds from a document instead.
    bool streamScene(Scene& scene, std::string_view text, const std::string& file);
    // Builds already-parsed scene content; `file` names it in messages.
    bool loadSceneJson(Scene& scene, const nlohmann::json& doc, const std::string& file,
                       std::string& error);
    // Builds a template as a prototype of the scene (cached per scene by name).
    GameObject* prototype(Scene& scene, const std::string& templateName, std::string& error);

    // Drops the prototypes cached for a scene that is going away.
    void forget(const Scene& scene);
    // Drops every template file read so far, so the next use reads them again (they changed on disk).
    void forgetTemplates() { templates_.clear(); }

    // Scene and template names are paths below their folder; anything reaching outside it (or too
    // long for a file name) is refused before the file system sees it.
    static constexpr std::size_t kMaxAssetName = 200;
    static bool isAssetName(std::string_view name);
    std::string scenePath(std::string_view name) const;

    const Registry& registry() const { return registry_; }
    const std::string& assetsDir() const { return assets_; }

private:
    struct Build;
    friend class SceneStream;
    const nlohmann::json* templateJson(const std::string& name, std::string& error);
    std::string templatePath(const std::string& name) const;

    const Registry& registry_;
    std::string assets_;
    const Audio* audio_;
    std::map<std::string, nlohmann::json, std::less<>> templates_;
    std::map<std::pair<const Scene*, std::string>, GameObject*> prototypes_;
};

// Scene and template files nest a dozen levels; far deeper is a broken or hostile file.
inline constexpr std::size_t kMaxFileNesting = 200;
// Reads a JSON file; on failure the message names the file and the position.
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string& error);
// The whole of a file; on failure the message names it.
bool readTextFile(const std::string& path, std::string& text, std::string& error);
// Parses a file's text; `path` names it in messages.
std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& path, std::string& error);
