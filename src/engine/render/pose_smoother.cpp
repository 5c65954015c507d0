/*
 * Keeps each tracked object's world pose after the last two physics steps and turns them into a
 * rigid motion for drawing. An entry is born in motionFor, when a draw first meets the object;
 * afterStep updates only objects already known. A draw runs beginDraw, motionFor for each object,
 * then endDraw, which drops the entries not asked for.
 */
#include "engine/render/pose_smoother.h"

#include "platform/physics.h"
#include "platform/rendering.h"

bool PoseSmoother::tracked(const GameObject& o) {
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const TypeInfo* t = &o.component(i)->type();
        if (t == &typeOf<RigidBody>() || t == &typeOf<Camera>()) return true;
    }
    return false;
}

PoseSmoother::Entry* PoseSmoother::find(const GameObject* o) {
    // Walks visit objects in the same order every time, so the next entry is nearly always it.
    for (std::size_t n = 0, size = entries_.size(); n < size; ++n) {
        // The search starts after the last hit and wraps round; hint_ may equal size, which the
        // modulo brings back to 0.
        std::size_t i = (hint_ + n) % size;
        if (entries_[i].object == o) {
            hint_ = i + 1;
            return &entries_[i];
        }
    }
    return nullptr;
}

void PoseSmoother::switchScene(const Scene& scene) {
    if (scene_ == &scene) return;
    entries_.clear();
    scene_ = &scene;
}

void PoseSmoother::recordStep(const GameObject& o, const WorldPose& pose) {
    if (Entry* e = find(&o)) {
        e->prevPosition = e->postPosition;
        e->prevRotation = e->postRotation;
        e->postPosition = pose.position;
        e->postRotation = pose.rotation;
        // Equal poses make motionFor return no motion; blending a 20 m jump would show the object
        // in places it never was.
        if ((e->postPosition - e->prevPosition).length() > kTeleportDistance) {
            e->prevPosition = e->postPosition;
            e->prevRotation = e->postRotation;
        }
    }
}

void PoseSmoother::walkStep(const GameObject& o, const WorldPose& parent) {
    if (!o.active()) return;
    // Poses build on the parent's, so untracked objects are walked too.
    WorldPose pose = parent.child(o);
    if (tracked(o)) recordStep(o, pose);
    for (std::size_t i = 0; i < o.childCount(); ++i) walkStep(*o.child(i), pose);
}

void PoseSmoother::afterStep(const Scene& scene) {
    switchScene(scene);
    if (entries_.empty()) return;
    WorldPose root;
    for (std::size_t i = 0; i < scene.rootCount(); ++i) walkStep(*scene.root(i), root);
}

void PoseSmoother::beginDraw(const Scene& scene) {
    switchScene(scene);
    for (Entry& e : entries_) e.seen = false;
}

RigidMotion PoseSmoother::motionFor(const GameObject& o, const WorldPose& now, float alpha) {
    Entry* e = find(&o);
    if (!e) {
        entries_.push_back({&o, now.position, now.position, now.rotation, now.rotation, true});
        return {};
    }
    e->seen = true;
    if (e->prevPosition == e->postPosition && e->prevRotation == e->postRotation) return {};
    if (alpha < 0) alpha = 0;
    if (alpha > 1) alpha = 1;
    Vec3 p = e->prevPosition + (e->postPosition - e->prevPosition) * alpha;
    Quat q = nlerp(e->prevRotation, e->postRotation, alpha);
    RigidMotion m;
    m.identity = false;
    m.rotation = q * inverse(e->postRotation);
    // This takes postPosition exactly to p. With x going from 0 to 2, alpha 0.25 and no turn, p is
    // 0.5 and the translation -1.5, so an object since moved to 2.1 is drawn at 0.6.
    m.translation = p - m.rotation * e->postPosition;
    return m;
}

void PoseSmoother::endDraw() {
    std::erase_if(entries_, [](const Entry& e) { return !e.seen; });
    hint_ = 0;
}
