#pragma once
// What the views need to know about the player's rig: whether it is in reverse, the trailer it
// tows, its back end (the trailer's when coupled) and the corners of its bodies, as seen from
// outside. The scene's truck is the object tagged "Player"; the trailer is the one its hitch holds,
// or before coupling the level's trailer standing where it waits.
#include <cstdint>
#include <vector>

#include "platform/scene.h"

class ControlVehiculo;
class Enganche;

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

// PiezasRig::de, for a view that asks every step: the lookups in the tree are kept until the tree
// changes; only whether the hitch holds a trailer is read afresh.
class RecuerdoRig {
public:
    const PiezasRig& de(Scene& s);

private:
    PiezasRig rig_;
    Enganche* enganche_ = nullptr;
    GameObject* esperando_ = nullptr;  // the level's trailer where it stands, before coupling
    std::uint64_t arbol_ = 0;
    Scene* escena_ = nullptr;
};

// The eight corners of a box renderer on `o` (its size and offset, the object's pose and scale).
void esquinasCaja(const GameObject& o, std::vector<Vec3>& out);
