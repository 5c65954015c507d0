// Scene files built from the parser's events build exactly what the document path builds: the real
// scenes, and small files in every key order (the ones the stream leaves to the document path too).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/headless/headless_platform.h"
#include "engine/scene/field_ops.h"
#include "engine/scene/scene_files.h"
#include "engine/scene/scene_internals.h"
#include "support/probe_components.h"
#include "support/temp_assets.h"

using nlohmann::json;

namespace {

// A braced list of plain numbers becomes a JSON array, so vectors compare element by element.
json vec(Vec3 v) { return {v.x, v.y, v.z}; }

// Everything a load decides about an object, its components' fields and its children.
json dump(const GameObject& o) {
    // Walks the object and then its children recursively. Components and children go into arrays,
    // so a difference in their order counts as a difference in the scene.
    const Quat q = o.localRotation();
    // The outer braces hold key and value pairs and make an object; the inner rotation list holds
    // four numbers and makes an array.
    json j{{"name", o.name()},       {"tag", o.tag()},
           {"shown", o.shown()},     {"position", vec(o.localPosition())},
           {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", vec(o.localScale())}};
    json comps = json::array();
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.component(i);
        json cj{{"type", c->type().name}, {"enabled", c->enabled()}};
        // Properties are passed over; the plain fields are written under their own names beside
        // type and enabled.
        for (const FieldInfo& f : c->type().fields)
            if (!f.isProperty()) cj[f.name] = fieldops::fieldToJson(f, c);
        comps.push_back(cj);
    }
    j["components"] = comps;
    json children = json::array();
    for (std::size_t i = 0; i < o.childCount(); ++i) children.push_back(dump(*o.child(i)));
    j["children"] = children;
    return j;
}

// Builds scenes through one shared platform, so two builds differ in the path they took and not in
// their types or assets. Each build gets its own new scene and comes back as plain JSON, which
// stays valid after the scene is gone.
class StreamedScenes {
public:
    StreamedScenes(const std::string& assets, const std::function<void(Registry&)>& types)
        : platform_(HeadlessOptions{assets, "", true, 1}, types) {}

    // The loader caches prototypes per scene address; a scene going away takes its entries along.
    struct Forget {
        SceneFiles* files;
        void operator()(Scene* s) const {
            // Must come before the delete: a later scene may be allocated at the same address and
            // would otherwise find this one's prototypes.
            files->forget(*s);
            delete s;
        }
    };
    // The returned pointer carries the loader it must report to, so it may not outlive platform_.
    // The methods here keep these scenes local and hand out dumps instead.
    std::unique_ptr<Scene, Forget> fresh() {
        std::unique_ptr<Scene, Forget> s(new Scene("Prueba", platform_.engine().services()),
                                         Forget{&platform_.engine().files()});
        // The scene is made by hand, so the registry that maps type names to components has to be
        // set here before any load.
        s->internals().registry = &platform_.registry();
        return s;
    }
    static json dump(Scene& s) {
        json roots = json::array();
        // The leading :: is needed because this class's own dump hides the one that takes an
        // object.
        for (std::size_t i = 0; i < s.rootCount(); ++i) roots.push_back(::dump(*s.root(i)));
        return roots;
    }
    // The scene the stream builds (null when it leaves the text to the document path) and the one
    // the document path builds, as dumps.
    std::pair<json, json> both(const std::string& text) {
        SceneFiles& files = platform_.engine().files();
        auto streamed = fresh();
        json fromStream;
        // Stays null on refusal, which differs from the empty array that a scene without objects
        // gives.
        if (files.streamScene(*streamed, text, "x.json")) fromStream = dump(*streamed);
        // A second scene, because a refused stream may already have built part of the first.
        auto documented = fresh();
        std::string err;
        EXPECT_TRUE(files.loadSceneJson(*documented, json::parse(text), "x.json", err)) << err;
        return {fromStream, dump(*documented)};
    }

    // Goes in by name as the game does and lets the loader choose the path.
    json loaded(const std::string& name) {
        auto scene = fresh();
        std::string err;
        EXPECT_TRUE(platform_.engine().files().loadScene(*scene, name, err)) << err;
        return dump(*scene);
    }

private:
    HeadlessPlatform platform_;
};

// Real scenes have to stream as well as match: a quiet fall back to the document path would build
// the same scene and hide the loss.
TEST(SceneStream, TheRealScenesStreamToWhatTheirDocumentsBuild) {
    StreamedScenes s(RIGPARK_ASSETS, registerGameComponents);
    for (const char* name : {"Escenario", "Menu", "Demo"}) {
        SCOPED_TRACE(name);
        std::string text, err;
        // Stops the test on an unreadable file, since there would be no text to compare.
        ASSERT_TRUE(readTextFile(std::string(RIGPARK_ASSETS) + "/scenes/" + name + ".json", text, err)) << err;
        auto [streamed, documented] = s.both(text);
        EXPECT_FALSE(streamed.is_null()) << "the stream left a real scene to the document path";
        EXPECT_EQ(streamed, documented);
    }
}

TEST(SceneStream, EveryKeyOrderBuildsTheSameScene) {
    TempAssets assets;
    // The template has a child, Tapa, with its own component, so the instance cases have something
    // below the root to override.
    assets.templ("caja", R"({"name": "Caja", "components": [{"type": "Probe"}],
                             "children": [{"name": "Tapa", "components": [{"type": "AllFields", "whole": 1}]}]})");
    StreamedScenes s(assets.dir(), probes::registerAll);
    struct Case {
        const char* name;
        // The inside of the "objects" array without its brackets; the loop wraps it into a whole
        // scene.
        std::string objects;
        bool streams;  // false: left to the document path, which must still build it
    } cases[] = {
        {"authored order",
         R"({"name": "A", "tag": "T", "position": [1, 2, 3], "components": [{"type": "AllFields", "whole": 4,
             "object": "B", "objects": ["A", "B/C"], "pair": {"count": 2}}], "children": [{"name": "Hijo"}]},
            {"name": "B", "children": [{"name": "C", "shown": false}]})",
         true},
        {"type after the fields", R"({"name": "A", "components": [{"whole": 3, "enabled": false, "type": "AllFields"}]})",
         true},
        {"name and pose after the children",
         R"({"components": [{"type": "Probe"}], "children": [{"name": "H"}], "scale": [2, 2, 2], "name": "A"})", true},
        {"instance in order",
         R"({"template": "caja", "name": "Mia", "rotation": [0, 90, 0],
             "overrides": {"Tapa": {"AllFields": {"whole": 9}}}, "children": [{"name": "Extra"}]})",
         true},
        {"template-valued field", R"({"name": "A", "components": [{"type": "AllFields", "object": {"template": "caja"}}]})",
         true},
        {"empty objects", R"({}, {"name": "B", "components": [], "children": []})", true},
        {"template named last (sorted keys)",
         R"({"children": [{"name": "Extra"}], "name": "Mia", "overrides": {"Tapa": {"shown": false}}, "template": "caja"})",
         false},
        {"children before components", R"({"name": "A", "children": [{"name": "H"}], "components": [{"type": "Probe"}]})",
         false},
        {"overrides after children",
         R"({"template": "caja", "children": [{"name": "Tapa"}], "overrides": {"Tapa": {"shown": false}}})", false},
        {"repeated key", R"({"name": "A", "name": "B"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [streamed, documented] = s.both(R"({"objects": [)" + c.objects + "]}");
        // Checked both ways: refusing a text that should stream fails, and so does streaming one
        // marked for the document path.
        EXPECT_EQ(!streamed.is_null(), c.streams);
        // A refused text leaves null on the stream side, so there is nothing to compare.
        if (c.streams) {
            EXPECT_EQ(streamed, documented);
        }
        // Loaded by name, whichever path it takes, the file builds what its document builds.
        assets.scene("Orden", R"({"objects": [)" + c.objects + "]}");
        // For the refused cases this is the check that the loader really falls back, starting from
        // a file on disk. The file is rewritten under the same name for each case.
        EXPECT_EQ(s.loaded("Orden"), documented);
    }
}

}  // namespace
