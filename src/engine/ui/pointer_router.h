#pragma once
// Routes raw pointer input to widgets: a pointer going down is given to the topmost widget under it
// (later in the tree draws on top; canvases by sort order) that handles pointer events, or its
// nearest ancestor that does; that widget then gets the drags and the release of the same pointer.
#include <vector>

#include "platform/scene.h"

class PointerRouter {
public:
    void down(Scene& scene, int pointerId, Vec2 position);
    void drag(Scene& scene, int pointerId, Vec2 position);
    void up(Scene& scene, int pointerId, Vec2 position);
    // The widget that would receive a press at this position, or null.
    GameObject* hitTest(Scene& scene, Vec2 position) const;
    // Forgets captures whose objects are about to go (call before the scene flushes destroys).
    void forgetDestroyed();
    void clear() { captures_.clear(); }
    bool captured(int pointerId) const;

private:
    struct Capture {
        int id;
        GameObject* target;
        Vec2 last;
    };
    std::vector<Capture> captures_;
};
