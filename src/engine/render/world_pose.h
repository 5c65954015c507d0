#pragma once
// World poses composed down the tree the way GameObject derives them (rotation and lossy scale, no
// shear), so a walk from the roots gets every object's pose in one pass.
#include "common/rotation.h"
#include "platform/scene.h"

struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();

    WorldPose child(const GameObject& o) const {
        return {position + rotation * scaleEach(scale, o.localPosition()), rotation * o.localRotation(),
                scaleEach(scale, o.localScale())};
    }
};

// A rigid motion applied on top of a drawn pose (the smoothing of physics steps).
struct RigidMotion {
    Vec3 translation;
    Quat rotation;
    bool identity = true;

    WorldPose apply(const WorldPose& p) const {
        if (identity) return p;
        return {rotation * p.position + translation, rotation * p.rotation, p.scale};
    }
};
