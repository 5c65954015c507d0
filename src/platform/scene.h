#pragma once
// The scene graph: objects with a name, a tag, a parent, ordered children, a local pose and a shown
// flag, carrying components. An object is active when it and all its ancestors are shown.
//
// Component lifecycle: awake once after its scene (or template copy) is built; start once, the first
// time it is enabled on an active object, before its first frame or physics-step hook; then, while
// enabled on an active object, the hooks it overrides. Destroys take effect at the end of the frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "common/sequence.h"
#include "common/vec.h"
#include "platform/reflect.h"

class Scene;
class Collider;
struct Services;

struct PointerEvent {
    int pointerId = 0;  // mouse buttons are negative, touches 0 and up
    Vec2 position;      // screen pixels, origin bottom-left, y up
    Vec2 delta;         // since the previous event of this pointer
};

enum class TriggerPhase { Enter, Stay, Leave };

// Which hooks a component type overrides; found at compile time so untouched hooks cost nothing.
enum HookFlags : unsigned {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookTrigger = 1u << 2,
    kHookPointer = 1u << 3,
    // Updates before every other component in the frame: set by a type that declares
    // `static constexpr bool kUpdatesFirst = true`, so that it takes the presses it answers (see
    // Input::takeKey) before the rest of the scene reads them.
    kHookUpdateFirst = 1u << 4,
};

struct SequenceId {
    unsigned value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(SequenceId, SequenceId) = default;
};

class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Scene& scene() const;
    Services& services() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    unsigned hooks() const { return hooks_; }

    // Timed sequences run on this component and end with it.
    SequenceId startSequence(Sequence s, std::string_view name = {});
    void stopSequence(SequenceId id);
    void stopSequence(std::string_view name);
    void stopAllSequences();

    template <class T> T* getComponent() const;

    // Why the component's fields cannot run as they are, or empty. Values loaded from a file are
    // checked where the component starts; a value set while it runs (the simulator's "set") is
    // checked here, and refused when it breaks a rule that held before.
    virtual std::string fieldFault() const { return {}; }

    // Hooks. Override only what the component needs.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onTrigger(TriggerPhase, Collider&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Platform back ends follow the effective on/off state (active object and enabled).
    virtual void onActivated() {}
    virtual void onDeactivated() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    unsigned hooks_ = 0;
    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    bool awoken_ = false;
    bool live_ = false;  // effective state last reported through onActivated/onDeactivated
    bool destroyed_ = false;
};

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    // Path from the scene root ("Escenario/VentanaCarga"); prototypes start with their own name.
    std::string path() const;

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    GameObject* findChild(std::string_view name) const;
    // Re-parents keeping the world pose (or the local pose when keepWorldPose is false).
    void setParent(GameObject* newParent, bool keepWorldPose = true);
    bool isPrototype() const { return prototype_; }

    // Shown flag and activity.
    bool shown() const { return shown_; }
    void setShown(bool s);
    bool active() const { return active_; }

    // Pose. Local values are relative to the parent; world values are derived.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const;
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setPose(Vec3 world, Quat rotation);
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    // Moves along the object's own axes.
    void translate(Vec3 localOffset);
    Vec3 lossyScale() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    // Components.
    std::size_t componentCount() const { return components_.size(); }
    Component* component(std::size_t i) const { return components_[i].get(); }
    // Adds a component of a concrete type (back ends name the described base in `DescribedAs`).
    template <class T, class... A> T* add(A&&... args);
    // Adds a component built elsewhere (the scene loader); `hooks` are the HookFlags of its class.
    Component* attach(std::unique_ptr<Component> c, const TypeInfo& type, unsigned hooks);
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInParent() const;  // this object or the nearest ancestor
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeHidden) const;
    Component* findComponent(const TypeInfo& type) const;
    Component* findComponentInParent(const TypeInfo& type) const;
    void findComponentsInChildren(const TypeInfo& type, bool includeHidden,
                                  std::vector<Component*>& out) const;

    // Removed, with its subtree, at the end of the frame.
    void destroy();
    bool destroyed() const { return destroyed_; }

private:
    friend class Scene;
    friend class Component;
    void refreshActive(bool parentActive);
    void refreshLive();
    void collectSubtree(std::vector<GameObject*>& out);

    Scene* scene_;
    std::string name_;
    std::string tag_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    bool shown_ = true;
    bool active_ = false;
    bool prototype_ = false;
    bool destroyed_ = false;
    bool leaving_ = false;  // taken out of its owner's list by the destroy sweep under way
};

template <class T> unsigned hookFlagsOf() {
    unsigned f = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) f |= kHookUpdate;
    if constexpr (requires { T::kUpdatesFirst; })
        if constexpr (T::kUpdatesFirst) f |= kHookUpdateFirst;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) f |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onTrigger), void (Component::*)(TriggerPhase, Collider&)>)
        f |= kHookTrigger;
    if constexpr (!std::is_same_v<decltype(&T::onPointerDown), void (Component::*)(const PointerEvent&)> ||
                  !std::is_same_v<decltype(&T::onPointerDrag), void (Component::*)(const PointerEvent&)> ||
                  !std::is_same_v<decltype(&T::onPointerUp), void (Component::*)(const PointerEvent&)>)
        f |= kHookPointer;
    return f;
}

namespace scene_detail {
template <class T> concept HasDescribedAs = requires { typename T::DescribedAs; };
template <class T> const TypeInfo& describedType() {
    if constexpr (HasDescribedAs<T>) return typeOf<typename T::DescribedAs>();
    else return typeOf<T>();
}
}  // namespace scene_detail

template <class T, class... A> T* GameObject::add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c), scene_detail::describedType<T>(), hookFlagsOf<T>());
    return raw;
}

namespace scene_detail {
// The component as a T, or null. Every component's most-derived class has one type record (its
// `typeid`); whether that class is a T, and where the T sits inside it, is found once per class
// with a dynamic_cast and remembered, so a lookup costs a table scan instead of a hierarchy walk.
template <class T> T* asKind(Component* c) {
    const std::type_info* kind = &typeid(*c);
    if constexpr (std::is_base_of_v<Component, T>)
        if (kind == &typeid(T)) return static_cast<T*>(c);
    struct Known {
        const std::type_info* kind;
        std::ptrdiff_t offset;  // from the Component to the T; kNot when the class is no T
    };
    constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
    thread_local std::vector<Known> known;
    for (const Known& k : known)
        if (k.kind == kind)
            return k.offset == kNot ? nullptr
                                    : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset);
    T* t = dynamic_cast<T*>(c);
    known.push_back({kind, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNot});
    return t;
}
}  // namespace scene_detail

template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (T* t = scene_detail::asKind<T>(c.get())) return t;
    return nullptr;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeHidden) const {
    if (!includeHidden && !active_ && !prototype_) return;
    if (!includeHidden && !shown_) return;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (T* t = scene_detail::asKind<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->getComponentsInChildren(out, includeHidden);
}

template <class T> T* Component::getComponent() const { return object_->getComponent<T>(); }

struct SceneInternals;

// One loaded scene: its root objects, the prototypes its templates were built into, and the
// bookkeeping of hooks, starts, sequences and destroys that the engine's loop drives.
class Scene {
public:
    Scene(std::string name, Services& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Services& services() const { return *services_; }

    // Objects.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // A hidden object outside the scene's roots, used as the original of run-time copies.
    GameObject* createPrototype(std::string name);
    std::size_t rootCount() const { return roots_.size(); }
    GameObject* root(std::size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    // First active object with the tag, in scene order.
    GameObject* findWithTag(std::string_view tag) const;
    // Changes whenever an object or component is added or removed, or an object is re-parented,
    // re-tagged or switches activity: what a component found in the tree holds until then.
    std::uint64_t treeVersion() const;
    // "A/B/C" from the roots; "#Tag/B" starts at the first active object with the tag.
    GameObject* find(std::string_view path) const;
    // Copies the original's subtree; references inside it are remapped into the copy.
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);

    // Engine side: the phases of one frame.
    void awakePending();
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runSequences();
    void dispatchTrigger(GameObject& trigger, TriggerPhase phase, Collider& other);
    void dispatchPointer(GameObject& target, int kind, const PointerEvent& e);  // 0 down, 1 drag, 2 up
    void flushDestroys();
    // Ends every object and sequence, as a scene change does.
    void clear();

    SceneInternals& internals() const { return *impl_; }

private:
    friend class GameObject;
    friend class Component;
    std::string name_;
    Services* services_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> prototypes_;
    std::unique_ptr<SceneInternals> impl_;
};
