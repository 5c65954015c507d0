/*
 * Implements the object tree, component life cycle, sequences and per-frame passes of a scene. An
 * attached component waits in pendingAwake; awakePending wakes it, refreshLive works out whether
 * it is live and queues its first start, and runStarts calls start, after which the update passes
 * accept it. Objects own their children and components, while the lists and queues in
 * SceneInternals hold raw component pointers, so flushDestroys has to purge those before it frees
 * the objects. Destroys and stopped sequences are first marked and later swept, because the call
 * may come from inside a hook or a running sequence.
 */
#include "platform/scene.h"

#include <algorithm>

#include "common/rotation.h"
#include "engine/scene/scene_internals.h"
#include "platform/services.h"
#include "platform/time.h"

// ---- Component ----

Component::~Component() = default;

// Usable only once attach has set object_, so a component's constructor is too early for this and
// for services().
Scene& Component::scene() const { return object_->scene(); }
Services& Component::services() const { return object_->scene().services(); }

// Unlike live_, this does not depend on awake, and it gives false while object_ is null.
bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->active();
}

// Needs an attached component, since the change goes through the object's refreshLive. Before
// awake only the flag changes, because refreshLive counts a component that has not awoken as not
// live.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    object_->refreshLive();
}

SequenceId Component::startSequence(Sequence s, std::string_view name) {
    if (!s.valid() || destroyed_) return {};
    SceneInternals& in = scene().internals();
    SequenceId id{in.nextSequenceId++};
    // The handle is taken before s is moved into the list, as it is needed again after the resume.
    auto h = s.handle();
    // The entry goes in before the first resume, so the sequence's own body can already be stopped
    // by name or by stopAllSequences.
    in.sequences.push_back({this, id, std::string(name), std::move(s), 0, 0, false});
    // Runs at once up to its first wait, as a started sequence does.
    ++in.sequenceDepth;
    h.resume();
    --in.sequenceDepth;
    // The body may have started further sequences and made the vector reallocate, so the entry is
    // looked up again by id. New entries sit at the back, hence the reverse search.
    SequenceEntry* e = nullptr;
    for (auto it = in.sequences.rbegin(); it != in.sequences.rend(); ++it)
        if (it->id == id) {
            e = &*it;
            break;
        }
    // Without an entry the list no longer holds the sequence, so the handle is not touched again.
    if (!e) return id;
    if (h.done()) {
        e->dead = true;
        in.sequencesNeedSweep = true;
    } else if (h.promise().wait == Sequence::Wait::Seconds) {
        e->wakeTime = services().time.time() + h.promise().seconds;
    } else {
        // A frame wait begun in frame 10 is due from frame 11, so a runSequences pass still to
        // come in frame 10 leaves it alone.
        e->wakeFrame = services().time.frameCount() + 1;
    }
    return id;
}

// Marks the entry dead instead of erasing it: the caller may be the sequence itself, and erasing
// would pull a running coroutine out of the list and shift the indices runSequences works with. An
// id that belongs to another component is ignored.
void Component::stopSequence(SequenceId id) {
    SceneInternals& in = scene().internals();
    for (auto& e : in.sequences)
        if (e.id == id && e.owner == this) {
            e.dead = true;
            in.sequencesNeedSweep = true;
        }
}

// Names need not be unique, so this stops all sequences of this component that carry the name.
void Component::stopSequence(std::string_view name) {
    SceneInternals& in = scene().internals();
    for (auto& e : in.sequences)
        if (e.owner == this && !e.dead && e.name == name) {
            e.dead = true;
            in.sequencesNeedSweep = true;
        }
}

void Component::stopAllSequences() {
    SceneInternals& in = scene().internals();
    for (auto& e : in.sequences)
        if (e.owner == this) {
            e.dead = true;
            in.sequencesNeedSweep = true;
        }
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
GameObject::~GameObject() = default;

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// findWithTag keeps its answers, so a new tag has to be reported as a tree change.
void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    tag_ = std::move(t);
    scene_->internals().treeChanged();
}

GameObject* GameObject::findChild(std::string_view n) const {
    for (auto& c : children_)
        if (c->name_ == n) return c.get();
    return nullptr;
}

// Moves ownership of this object from one list to another. With keepWorldPose the position and
// rotation are kept, but localScale_ stays as it is, so the world scale can change under a
// differently scaled parent.
void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose depends on the parent chain, so it is read before parent_ changes.
    Vec3 wp = position();
    Quat wr = rotation();
    std::unique_ptr<GameObject> self;
    // A parentless object sits in prototypes_ or roots_ depending on prototype_, so the list is
    // chosen before that flag is cleared below.
    auto& from = parent_ ? parent_->children_ : (prototype_ ? scene_->prototypes_ : scene_->roots_);
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    if (!self) return;
    scene_->internals().treeChanged();
    parent_ = newParent;
    auto& to = newParent ? newParent->children_ : scene_->roots_;
    if (!newParent) prototype_ = false;
    to.push_back(std::move(self));
    if (keepWorldPose) setPose(wp, wr);
    refreshActive(parent_ ? parent_->active_ : true);
}

void GameObject::setShown(bool s) {
    if (shown_ == s) return;
    shown_ = s;
    refreshActive(parent_ ? parent_->active_ : !prototype_);
}

// Recomputes active_ from here down. An object's components are told before its children are
// visited, so parents switch on and off ahead of their descendants.
void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && shown_ && !prototype_ && !destroyed_;
    if (now != active_) {
        active_ = now;
        scene_->internals().treeChanged();
        refreshLive();
    }
    for (auto& c : children_) c->refreshActive(active_);
}

// Brings live_ in line with the flags it depends on and calls a hook only when the value changes,
// so calling this again without a change notifies nobody.
void GameObject::refreshLive() {
    SceneInternals& in = scene_->internals();
    for (auto& c : components_) {
        Component& k = *c;
        bool effective = k.awoken_ && k.enabled_ && active_ && !k.destroyed_;
        if (effective == k.live_) continue;
        // Set before the hook runs, so a hook that leads back into refreshLive finds the state
        // settled and does not fire again.
        k.live_ = effective;
        if (effective) {
            // startQueued_ keeps a component that is switched off and on again before runStarts
            // from being queued twice; started_ keeps it from being queued once start has run.
            if (!k.started_ && !k.startQueued_) {
                k.startQueued_ = true;
                in.pendingStarts.push_back(&k);
            }
            k.onActivated();
        } else {
            k.onDeactivated();
        }
    }
}

Vec3 GameObject::localEulerAngles() const { return toEuler(localRotation_); }
void GameObject::setLocalEulerAngles(Vec3 d) { localRotation_ = fromEuler(d); }

// Multiplies axis by axis up the chain and leaves rotation out: a local x scale of 3 under a
// parent with 2 gives 6.
Vec3 GameObject::lossyScale() const {
    return parent_ ? scaleEach(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Quat GameObject::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

Vec3 GameObject::eulerAngles() const { return toEuler(rotation()); }

Vec3 GameObject::transformPoint(Vec3 local) const {
    return position() + rotation() * scaleEach(lossyScale(), local);
}

// Undoes transformPoint in reverse order: with x position 2, x scale 2 and no rotation, world x 6
// becomes (6 - 2) / 2 = 2. An axis scaled to zero cannot be undone and yields 0.
Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = inverse(rotation()) * (world - position());
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void GameObject::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

void GameObject::setRotation(Quat world) {
    // Normalized so that rounding errors do not build up when poses are set again and again.
    localRotation_ = parent_ ? normalized(inverse(parent_->rotation()) * world) : world;
}

void GameObject::setPose(Vec3 world, Quat rot) {
    setPosition(world);
    setRotation(rot);
}

Vec3 GameObject::forward() const { return rotation() * Vec3::forward(); }
Vec3 GameObject::right() const { return rotation() * Vec3::right(); }
Vec3 GameObject::up() const { return rotation() * Vec3::up(); }

// Moves along the object's own axes within the parent's space; the offset is turned by the local
// rotation but not multiplied by the local scale.
void GameObject::translate(Vec3 offset) { localPosition_ += localRotation_ * offset; }

// Takes ownership and files the component in the lists its hooks call for, so within a list the
// order of attaching is the order of updating. awake is not called here, which leaves the caller
// time to fill in fields before the next awakePending.
Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type, unsigned hooks) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = &type;
    raw->hooks_ = hooks;
    components_.push_back(std::move(c));
    SceneInternals& in = scene_->internals();
    in.treeChanged();
    if (hooks & kHookUpdate) (hooks & kHookUpdateFirst ? in.firstUpdateList : in.updateList).push_back(raw);
    if (hooks & kHookFixedUpdate) in.fixedList.push_back(raw);
    in.pendingAwake.push_back(raw);
    return raw;
}

// Gives the first match in attach order, so a second component of the same type is not reached
// this way.
Component* GameObject::findComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && type.isInstance(c.get())) return c.get();
    return nullptr;
}

Component* GameObject::findComponentInParent(const TypeInfo& type) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (Component* c = o->findComponent(type)) return c;
    return nullptr;
}

void GameObject::findComponentsInChildren(const TypeInfo& type, bool includeHidden,
                                          std::vector<Component*>& out) const {
    // As getComponentsInChildren: shown only means active (a prototype counts its own shown flags).
    if (!includeHidden && !active_ && !prototype_) return;
    if (!includeHidden && !shown_) return;
    for (auto& c : components_)
        if (!c->destroyed_ && type.isInstance(c.get())) out.push_back(c.get());
    for (auto& ch : children_) ch->findComponentsInChildren(type, includeHidden, out);
}

void GameObject::destroy() {
    if (destroyed_) return;
    scene_->internals().pendingDestroy.push_back(this);
    destroyed_ = true;  // found no more as a destroy target; hooks run to the end of the frame
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (auto& c : children_) c->collectSubtree(out);
}

// ---- Scene ----

Scene::Scene(std::string name, Services& services)
    : name_(std::move(name)), services_(&services), impl_(std::make_unique<SceneInternals>()) {
    // Room set aside up front, not a limit; the vectors still grow beyond it.
    impl_->updateList.reserve(1024);
    impl_->fixedList.reserve(1024);
    impl_->sequences.reserve(256);
}

// Cleared here while impl_ still exists, since the destroy hooks and flushDestroys work through
// it.
Scene::~Scene() { clear(); }

GameObject* Scene::createObject(std::string n, GameObject* parent) {
    impl_->treeChanged();
    auto o = std::make_unique<GameObject>(*this, std::move(n));
    GameObject* raw = o.get();
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(o));
        // A child takes over its parent's prototype and active state, so what is built under a
        // prototype stays asleep as well.
        raw->prototype_ = parent->prototype_;
        raw->active_ = parent->active_;
    } else {
        roots_.push_back(std::move(o));
        raw->active_ = true;
    }
    return raw;
}

// Kept in prototypes_ and not in roots_, so find and findWithTag do not reach it.
GameObject* Scene::createPrototype(std::string n) {
    auto o = std::make_unique<GameObject>(*this, std::move(n));
    GameObject* raw = o.get();
    raw->prototype_ = true;
    raw->active_ = false;
    prototypes_.push_back(std::move(o));
    return raw;
}

// An inactive object ends the search of its whole subtree. Otherwise a parent is tested before its
// children, and the first match wins.
static GameObject* findTagIn(GameObject* o, std::string_view tag) {
    if (!o->active()) return nullptr;
    if (o->tag() == tag) return o;
    for (std::size_t i = 0; i < o->childCount(); ++i)
        if (GameObject* f = findTagIn(o->child(i), tag)) return f;
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    // Components ask for the same few tags every step; walking the whole tree each time was a
    // large share of a headless frame.
    auto& lookups = impl_->tagLookups;
    for (const TagLookup& l : lookups)
        if (l.tag == tag) return l.found;
    GameObject* found = nullptr;
    for (auto& r : roots_)
        if ((found = findTagIn(r.get(), tag))) break;
    // A miss is kept too, as null, so asking again for an absent tag does not walk the tree.
    lookups.push_back({std::string(tag), found});
    return found;
}

std::uint64_t Scene::treeVersion() const { return impl_->treeVersion; }

// The first part is a root name or #tag and the rest are child names: #door/handle looks up the
// tag door, then its child handle. Empty parts and "." are skipped, so /A//B equals A/B, and a
// path with nothing else gives null.
GameObject* Scene::find(std::string_view path) const {
    GameObject* cur = nullptr;
    bool first = true;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (first) {
            first = false;
            if (part.front() == '#') {
                cur = findWithTag(part.substr(1));
            } else {
                cur = nullptr;
                for (auto& r : roots_)
                    if (r->name() == part) {
                        cur = r.get();
                        break;
                    }
            }
        } else {
            cur = cur->findChild(part);
        }
        if (!cur) return nullptr;
    }
    return cur;
}

void Scene::awakePending() {
    SceneInternals& in = *impl_;
    // Awake in creation order; awake may create more components, which join the queue.
    for (std::size_t i = 0; i < in.pendingAwake.size(); ++i) {
        Component* c = in.pendingAwake[i];
        if (c->destroyed_ || c->awoken_) continue;
        if (c->object_->prototype_) continue;  // prototypes never run
        c->awoken_ = true;
        c->awake();
    }
    // Report activity only after every component of the batch is awake.
    for (std::size_t i = 0; i < in.pendingAwake.size(); ++i) {
        Component* c = in.pendingAwake[i];
        if (c->awoken_) c->object_->refreshLive();
    }
    in.pendingAwake.clear();
}

void Scene::runStarts() {
    awakePending();
    SceneInternals& in = *impl_;
    for (std::size_t i = 0; i < in.pendingStarts.size(); ++i) {
        Component* c = in.pendingStarts[i];
        // Cleared before the check, so that refreshLive can queue a skipped component again later.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when switched on
        c->started_ = true;
        c->start();
        // Components made by start are awoken at once. Their starts join the end of this same
        // loop, which reads the queue's size anew on each round.
        awakePending();
    }
    in.pendingStarts.clear();
}

void Scene::runFixedUpdate() {
    auto& list = impl_->fixedList;
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (c && c->live_ && c->started_) c->fixedUpdate();
    }
}

void Scene::runUpdate() {
    for (auto* list : {&impl_->firstUpdateList, &impl_->updateList}) {
        // By index and to the size at the start: components added now wait for the next frame.
        for (std::size_t i = 0, n = list->size(); i < n; ++i) {
            Component* c = (*list)[i];
            if (c && c->live_ && c->started_) c->update();
        }
    }
}

// Resumes the sequences whose wait is over. The owner's live state is not looked at here, so
// switching a component off does not by itself hold back its sequences.
void Scene::runSequences() {
    SceneInternals& in = *impl_;
    double now = services_->time.time();
    long frame = services_->time.frameCount();
    const std::size_t count = in.sequences.size();  // sequences started now wait for the next pass
    for (std::size_t i = 0; i < count; ++i) {
        SequenceEntry& e = in.sequences[i];
        if (e.dead) continue;
        auto h = e.sequence.handle();
        Sequence::Wait w = h.promise().wait;
        // The margin lets through a wait that rounding leaves just short of its time: a wake time
        // of 2.0 is already due at 1.9999995.
        bool due = w == Sequence::Wait::Frame ? frame >= e.wakeFrame : now + 1e-6 >= e.wakeTime;
        if (!due) continue;
        h.promise().wait = Sequence::Wait::None;
        // While the depth is above zero, neither this pass nor flushDestroys sweeps entries, which
        // keeps index i valid across the resume.
        ++in.sequenceDepth;
        h.resume();
        --in.sequenceDepth;
        SequenceEntry& after = in.sequences[i];  // the vector may have grown
        if (h.done()) {
            after.dead = true;
            in.sequencesNeedSweep = true;
        } else if (h.promise().wait == Sequence::Wait::Seconds) {
            after.wakeTime = now + h.promise().seconds;
        } else {
            after.wakeFrame = frame + 1;
        }
    }
    if (in.sequencesNeedSweep && in.sequenceDepth == 0) {
        std::erase_if(in.sequences, [](const SequenceEntry& e) { return e.dead; });
        in.sequencesNeedSweep = false;
    }
}

void Scene::dispatchTrigger(GameObject& trigger, TriggerPhase phase, Collider& other) {
    // Indexed, since onTrigger may attach a component and make the vector reallocate.
    for (std::size_t i = 0; i < trigger.components_.size(); ++i) {
        Component* c = trigger.components_[i].get();
        if ((c->hooks_ & kHookTrigger) && c->live_ && c->started_) c->onTrigger(phase, other);
    }
}

void Scene::dispatchPointer(GameObject& target, int kind, const PointerEvent& e) {
    // Input is routed before the frame's starts run; a widget switched on since must start first.
    if (!impl_->pendingAwake.empty() || !impl_->pendingStarts.empty()) runStarts();
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        Component* c = target.components_[i].get();
        if (!(c->hooks_ & kHookPointer) || !c->live_) continue;
        if (kind == 0) c->onPointerDown(e);
        else if (kind == 1) c->onPointerDrag(e);
        else c->onPointerUp(e);
    }
}

static bool ancestorDestroyed(const GameObject* o) {
    for (const GameObject* p = o->parent(); p; p = p->parent())
        if (p->destroyed()) return true;
    return false;
}

// Works in batches: destroys requested by hooks fill pendingDestroy again and are taken in a
// further round.
void Scene::flushDestroys() {
    SceneInternals& in = *impl_;
    while (!in.pendingDestroy.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(in.pendingDestroy);
        in.treeChanged();
        // An object whose ancestor goes too is removed with the ancestor's subtree.
        std::erase_if(batch, [](GameObject* o) { return ancestorDestroyed(o); });
        in.scratchObjects.clear();
        for (GameObject* o : batch) o->collectSubtree(in.scratchObjects);
        for (GameObject* s : in.scratchObjects) {
            s->destroyed_ = true;
            for (auto& c : s->components_) {
                if (c->destroyed_) continue;
                // A live component gets onDeactivated before onDestroy. onDestroy also reaches
                // components that never awoke, such as those of prototypes.
                if (c->live_) {
                    c->live_ = false;
                    c->onDeactivated();
                }
                c->onDestroy();
                c->stopAllSequences();
                c->destroyed_ = true;
            }
        }
        // The raw pointers have to leave the lists and queues before the owning pointers are
        // erased below.
        auto gone = [](Component* c) { return c && c->destroyed_; };
        std::erase_if(in.firstUpdateList, gone);
        std::erase_if(in.updateList, gone);
        std::erase_if(in.fixedList, gone);
        std::erase_if(in.pendingStarts, gone);
        std::erase_if(in.pendingAwake, gone);
        // Each owner's list is swept once however many of its objects go: a scene's thousands of
        // roots going together would otherwise cost the square of their number.
        auto& owners = in.scratchOwners;
        owners.clear();
        for (GameObject* o : batch) {
            o->leaving_ = true;
            owners.push_back(&(o->parent_ ? o->parent_->children_ : (o->prototype_ ? prototypes_ : roots_)));
        }
        // Three roots in one batch give three equal pointers to roots_; sorting puts them side by
        // side, so unique leaves one.
        std::sort(owners.begin(), owners.end());
        owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
        for (auto* owner : owners) std::erase_if(*owner, [](const std::unique_ptr<GameObject>& p) { return p->leaving_; });
    }
    if (in.sequencesNeedSweep && in.sequenceDepth == 0) {
        std::erase_if(in.sequences, [](const SequenceEntry& e) { return e.dead; });
        in.sequencesNeedSweep = false;
    }
}

// destroy only marks and queues, so both lists keep their contents while they are looped over.
void Scene::clear() {
    for (auto& r : roots_) r->destroy();
    for (auto& p : prototypes_) p->destroy();
    flushDestroys();
    impl_->sequences.clear();
    impl_->pendingAwake.clear();
}
