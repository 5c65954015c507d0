#pragma once
// What the views need to know about the player's rig: whether it is in reverse, the trailer it
// tows, its back end (the trailer's when coupled) and the corners of its bodies, as seen from
// outside. The scene's truck is the object tagged "Player"; the trailer is the one its hitch holds,
// or before coupling the level's trailer standing where it waits.
#include <vector>

#include "platform/scene.h"

class ControlVehiculo;

struct PiezasRig {
    GameObject* camion = nullptr;
    ControlVehiculo* control = nullptr;
    GameObject* remolque = nullptr;  // coupled or waiting; null on a level without one
    bool acoplado = false;

    static PiezasRig de(Scene& s);
    bool enReversa() const;
    // The object at the back of what the truck pulls: the trailer's tail when coupled, else the
    // truck's own.
    GameObject* cola() const;
    // The eight corners of the truck's body and of the trailer's box, world space.
    void esquinas(std::vector<Vec3>& out) const;
};

// The eight corners of a box renderer on `o` (its size and offset, the object's pose and scale).
void esquinasCaja(const GameObject& o, std::vector<Vec3>& out);
