/*
 * Turns raw down, drag and up calls into per-pointer state, Input updates and router calls. The
 * down, drag and up methods check the recorded state before they route anything, store the change
 * first, and call the router last and only while the engine has a scene. publishTouches is a
 * separate step that turns the touch slots into the list Input gets.
 */
#include "engine/ui/pointer_feed.h"

#include "engine/core/engine.h"

namespace {

// Maps ids -1, -2 and -3 to bits 0, 1 and 2. The id must be negative, or the shifts built on this
// get a negative count.
int mouseBit(int id) { return -1 - id; }

}  // namespace

bool PointerFeed::held(int id) const {
    if (!validId(id)) return false;
    if (id >= 0) return touches_[std::size_t(id)].used;
    return (mouseButtons_ & (1u << mouseBit(id))) != 0;
}

int PointerFeed::freeTouch() const {
    for (int i = 0; i < kTouchSlots; ++i)
        if (!touches_[std::size_t(i)].used) return i;
    return -1;
}

void PointerFeed::down(Engine& engine, int id, Vec2 p) {
    if (!validId(id) || held(id)) return;
    if (id >= 0) {
        // The last position starts at p too, so a reused slot reports no jump from its previous
        // touch.
        touches_[std::size_t(id)] = {true, p, p};
    } else {
        mouse_ = p;
        mouseButtons_ |= 1u << mouseBit(id);
        engine.input().setMouse(p);
        engine.input().setMouseButton(mouseBit(id), true);
    }
    if (Scene* s = engine.scene()) engine.router().down(*s, id, p);
}

void PointerFeed::drag(Engine& engine, int id, Vec2 p) {
    if (!validId(id)) return;
    if (id >= 0) {
        if (!touches_[std::size_t(id)].used) return;
        touches_[std::size_t(id)].position = p;
    } else {
        mouse_ = p;
        engine.input().setMouse(p);
        if (!held(id)) return;
    }
    if (Scene* s = engine.scene()) engine.router().drag(*s, id, p);
}

void PointerFeed::up(Engine& engine, int id, Vec2 p) {
    if (!held(id)) return;
    if (id >= 0) {
        touches_[std::size_t(id)].used = false;
    } else {
        mouse_ = p;
        mouseButtons_ &= ~(1u << mouseBit(id));
        engine.input().setMouse(p);
        engine.input().setMouseButton(mouseBit(id), false);
    }
    if (Scene* s = engine.scene()) engine.router().up(*s, id, p);
}

void PointerFeed::apply(Engine& engine, PointerPhase phase, int id, Vec2 p) {
    if (phase == PointerPhase::Down) down(engine, id, p);
    else if (phase == PointerPhase::Drag) drag(engine, id, p);
    else up(engine, id, p);
}

void PointerFeed::releaseAll(Engine& engine) {
    // up ignores ids that are not held, so trying every id releases just the held ones.
    for (int id = -1; id >= -3; --id) up(engine, id, mouse_);
    for (int i = 0; i < kTouchSlots; ++i) up(engine, i, touches_[std::size_t(i)].position);
    engine.input().releaseAll();
}

void PointerFeed::publishTouches(Engine& engine) {
    std::array<Touch, Input::kMaxTouches> list{};
    int n = 0;
    for (int i = 0; i < kTouchSlots && n < Input::kMaxTouches; ++i) {
        Slot& t = touches_[std::size_t(i)];
        if (!t.used) continue;
        // Drags between two calls add up: a touch published at x 10, then dragged to 14 and on to
        // 20, reports a motion of 10.
        list[std::size_t(n++)] = {i, t.position, t.position - t.last};
        t.last = t.position;
    }
    engine.input().setTouches(list.data(), n);
}
