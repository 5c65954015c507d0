// The scene loader on arbitrary scene files (seeds: assets/scenes). Whatever the stream builds, the
// document path must build too, object for object and field for field.
#include "engine/scene/field_ops.h"
#include "fuzz_loader.h"

namespace {

nlohmann::json dump(const GameObject& o) {
    auto v = [](Vec3 x) { return nlohmann::json{x.x, x.y, x.z}; };
    const Quat q = o.localRotation();
    nlohmann::json j{{"name", o.name()}, {"tag", o.tag()}, {"shown", o.shown()}, {"position", v(o.localPosition())},
                     {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", v(o.localScale())}};
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.component(i);
        nlohmann::json cj{{"type", c->type().name}, {"enabled", c->enabled()}};
        for (const FieldInfo& f : c->type().fields)
            if (!f.isProperty()) cj[f.name] = fieldops::fieldToJson(f, c);
        j["components"].push_back(cj);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) j["children"].push_back(dump(*o.child(i)));
    return j;
}

nlohmann::json dump(Scene& s) {
    nlohmann::json roots = nlohmann::json::array();
    for (std::size_t i = 0; i < s.rootCount(); ++i) roots.push_back(dump(*s.root(i)));
    return roots;
}

// The loader caches prototypes per scene address; a scene going away takes its entries along.
struct Forget {
    void operator()(Scene* s) const {
        fuzzing::platform().engine().files().forget(*s);
        delete s;
    }
};

std::unique_ptr<Scene, Forget> freshScene() {
    std::unique_ptr<Scene, Forget> s(new Scene("Fuzz", fuzzing::platform().engine().services()));
    s->internals().registry = &fuzzing::platform().registry();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::assets().write("scenes/Fuzz.json", data, size);
    fuzzing::loadScratchScene();

    SceneFiles& files = fuzzing::platform().engine().files();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto streamed = freshScene();
    if (!files.streamScene(*streamed, text, "Fuzz.json")) return 0;
    std::string error;
    auto doc = parseJsonText(text, "Fuzz.json", error);
    auto documented = freshScene();
    if (!doc || !files.loadSceneJson(*documented, *doc, "Fuzz.json", error)) std::abort();  // streamed, not documented
    if (dump(*streamed) != dump(*documented)) std::abort();
    return 0;
}
