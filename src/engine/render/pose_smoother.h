#pragma once
// Smooth motion between physics steps. Objects that the steps move (those with a rigid body, and
// cameras, which the chase camera places every step) are drawn between their poses at the last two
// steps, `alpha` of the way from the older one: one step behind, never ahead. Whatever a frame update
// moved since the last step rides on top, so a camera turned by touch stays live.
//
// The smoother only compares object addresses it was given in this frame's walks; it never keeps a
// pointer it would follow later, so destroyed objects and scene changes cannot trip it.
#include <vector>

#include "engine/render/world_pose.h"

class PoseSmoother {
public:
    // A jump longer than this in one step is a teleport (a spawn, a reset) and is drawn at once.
    static constexpr float kTeleportDistance = 5;

    PoseSmoother() { entries_.reserve(64); }

    // Call after every physics step: records the step poses of every tracked object in the scene.
    void afterStep(const Scene& scene);
    // Call once per draw before looking up any object.
    void beginDraw(const Scene& scene);
    // The motion from this tracked object's current pose to the pose to draw it at.
    RigidMotion motionFor(const GameObject& o, const WorldPose& now, float alpha);
    // Forgets the objects this draw did not look up.
    void endDraw();

    // Which objects are tracked: a rigid body or a camera on them.
    static bool tracked(const GameObject& o);
    std::size_t trackedCount() const { return entries_.size(); }

private:
    struct Entry {
        const GameObject* object;
        Vec3 prevPosition, postPosition;
        Quat prevRotation, postRotation;
        bool seen;
    };
    Entry* find(const GameObject* o);
    void switchScene(const Scene& scene);
    void recordStep(const GameObject& o, const WorldPose& pose);
    void walkStep(const GameObject& o, const WorldPose& parent);

    std::vector<Entry> entries_;
    std::size_t hint_ = 0;
    const Scene* scene_ = nullptr;
};
