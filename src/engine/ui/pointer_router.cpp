/*
 * Finds the widget under a new press and stores it as that pointer's capture, so later drags and
 * the release reach it without another hit test. The capture also keeps the last position, from
 * which the motion in each event is computed. Targets are plain pointers that own nothing, so
 * forgetDestroyed has to run before destroyed objects are freed.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>

#include "platform/widgets.h"

namespace {

bool handlesPointer(const GameObject& o) {
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.component(i);
        if ((c->hooks() & kHookPointer) && c->isActiveAndEnabled()) return true;
    }
    return false;
}

struct Hit {
    GameObject* object = nullptr;
    int sortOrder = -1 << 30;
};

// Walks depth first, parent before children. An enabled Canvas replaces the inherited order for
// its whole subtree, and an inactive object rules its subtree out. Children are tested even when
// the parent's rectangle misses the point.
void visit(GameObject& o, Vec2 p, int sortOrder, Hit& best) {
    if (!o.active()) return;
    if (const Canvas* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) sortOrder = c->sortOrder;
    if (const Layout* l = o.getComponent<Layout>();
        l && l->isActiveAndEnabled() && l->raycastTarget && l->screenRect().contains(p)) {
        // Later in the tree is on top within a canvas; a higher canvas order beats any lower one.
        if (sortOrder >= best.sortOrder) best = {&o, sortOrder};
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), p, sortOrder, best);
}

// An object counts as gone once it or any ancestor is marked destroyed.
bool alive(const GameObject* o) {
    for (; o; o = o->parent())
        if (o->destroyed()) return false;
    return true;
}

}  // namespace

GameObject* PointerRouter::hitTest(Scene& scene, Vec2 p) const {
    Hit best;
    for (std::size_t i = 0; i < scene.rootCount(); ++i) visit(*scene.root(i), p, 0, best);
    for (GameObject* o = best.object; o; o = o->parent())
        if (handlesPointer(*o)) return o;
    return nullptr;
}

void PointerRouter::down(Scene& scene, int id, Vec2 p) {
    // A capture left over from an earlier press would otherwise be found first by drag and up.
    std::erase_if(captures_, [id](const Capture& c) { return c.id == id; });
    GameObject* target = hitTest(scene, p);
    if (!target) return;
    captures_.push_back({id, target, p});
    scene.dispatchPointer(*target, 0, PointerEvent{id, p, {}});
}

void PointerRouter::drag(Scene& scene, int id, Vec2 p) {
    for (auto& c : captures_)
        if (c.id == id) {
            Vec2 d = p - c.last;
            c.last = p;
            if (alive(c.target)) scene.dispatchPointer(*c.target, 1, PointerEvent{id, p, d});
            return;
        }
}

void PointerRouter::up(Scene& scene, int id, Vec2 p) {
    for (auto it = captures_.begin(); it != captures_.end(); ++it)
        if (it->id == id) {
            // Copied and erased before the dispatch, so a handler that calls back into the router
            // cannot invalidate what is used here.
            Capture c = *it;
            captures_.erase(it);
            if (alive(c.target)) scene.dispatchPointer(*c.target, 2, PointerEvent{id, p, p - c.last});
            return;
        }
}

void PointerRouter::forgetDestroyed() {
    std::erase_if(captures_, [](const Capture& c) { return !alive(c.target); });
}

bool PointerRouter::captured(int id) const {
    return std::any_of(captures_.begin(), captures_.end(), [id](const Capture& c) { return c.id == id; });
}
