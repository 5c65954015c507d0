#pragma once
// Where every pointer comes in, whoever produces it (SDL's mouse and finger events, a script's
// pointer lines): it routes down / drag / up to the widgets and keeps the positions the game reads
// from Input (touches with their motion since the last frame, the mouse and its buttons), so a
// scripted touch looks to the game exactly like a finger.
//
// Ids: touches are 0 .. kTouchSlots-1, mouse buttons -1 left, -2 right, -3 middle.
#include <array>

#include "common/vec.h"

class Engine;

enum class PointerPhase { Down, Drag, Up };

class PointerFeed {
public:
    static constexpr int kTouchSlots = 10;
    static bool validId(int id) { return id >= -3 && id < kTouchSlots; }

    void down(Engine& engine, int id, Vec2 position);
    // A drag of a pointer that is not down moves the mouse (hovering) or does nothing (a touch).
    void drag(Engine& engine, int id, Vec2 position);
    void up(Engine& engine, int id, Vec2 position);
    void apply(Engine& engine, PointerPhase phase, int id, Vec2 position);
    // Every held pointer goes up where it is, and Input forgets keys and buttons held.
    void releaseAll(Engine& engine);
    // Hands this frame's touches to Input; the motion of each is measured from the previous call.
    void publishTouches(Engine& engine);

    bool held(int id) const;
    // The lowest touch id not down, or -1 when every slot is taken.
    int freeTouch() const;

private:
    struct Slot {
        bool used = false;
        Vec2 position, last;
    };
    std::array<Slot, kTouchSlots> touches_{};
    unsigned mouseButtons_ = 0;  // bit 0 left, 1 right, 2 middle
    Vec2 mouse_;
};
