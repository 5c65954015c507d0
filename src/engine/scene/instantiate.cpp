// Run-time copies: a fresh subtree whose references into the original point into the copy.
#include "engine/scene/field_ops.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_internals.h"

namespace {

// An original object and its copy, kept in the order of creation so that later passes can walk
// both trees side by side.
struct Pair {
    const GameObject* from;
    GameObject* to;
};

// Creates the objects and components of the copy, parents before children, and records each match
// in remap. Described component fields are not copied yet, because they may refer to objects
// further on in the walk.
void cloneTree(Scene& scene, const GameObject& from, GameObject* parent,
               std::vector<Pair>& pairs, Remap& remap) {
    GameObject* to = scene.createObject(from.name(), parent);
    to->setTag(from.tag());
    to->setLocalPosition(from.localPosition());
    to->setLocalRotation(from.localRotation());
    to->setLocalScale(from.localScale());
    pairs.push_back({&from, to});
    remap.objects[&from] = to;
    const Registry* reg = scene.internals().registry;
    for (std::size_t i = 0; i < from.componentCount(); ++i) {
        const Component* c = from.component(i);
        const Registry::Entry* e = reg ? reg->find(c->type().name) : nullptr;
        if (!e) continue;  // a type the running back end does not provide
        Component* copy = reg->create(*to, *e);
        copy->setEnabled(c->enabled());
        remap.components[c] = copy;
    }
    for (std::size_t i = 0; i < from.childCount(); ++i) cloneTree(scene, *from.child(i), to, pairs, remap);
}

}  // namespace

GameObject* Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    std::vector<Pair> pairs;
    Remap remap;
    cloneTree(*this, original, parent, pairs, remap);
    // Runs once remap is complete, so references may point up, down or sideways in the tree.
    for (auto& [from, to] : pairs) {
        for (std::size_t i = 0; i < from->componentCount(); ++i) {
            const Component* src = from->component(i);
            auto it = remap.components.find(src);
            // Components that cloneTree skipped have no copy to fill.
            if (it == remap.components.end()) continue;
            Component* dst = it->second;
            for (const FieldInfo& f : src->type().fields)
                if (!f.isProperty())
                    fieldops::copy(f.type, f.address(dst), f.address(const_cast<Component*>(src)), remap);
        }
    }
    // Shown flags last, so that nothing goes live before every field is in place.
    for (auto& [from, to] : pairs) to->setShown(from->shown());
    // cloneTree records an object before its children, so the first pair is the root.
    GameObject* root = pairs.front().to;
    root->setPose(position, rotation);
    // Comes last, when fields, shown flags and the root's pose are all set.
    awakePending();
    return root;
}
