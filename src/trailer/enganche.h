#pragma once
// The truck's hitch: couples a trailer as soon as its coupling collider (tag "enganche") is inside
// the hitch's trigger volume, by attaching the trailer's joint to the truck and locking its linear
// axes. Leaving the volume only re-arms the hitch; the joint stays attached.
#include "platform/physics.h"
#include "platform/scene.h"

class Remolque;

class Enganche : public Component {
public:
    static constexpr const char* kTypeName = "Enganche";
    static void describe(TypeBuilder<Enganche>& t);

    Joint* Conexion = nullptr;
    RigidBody* CuerpoRigido = nullptr;
    Remolque* _Remolque = nullptr;
    bool enganchado = false;

    void start() override;
    void onTrigger(TriggerPhase phase, Collider& other) override;
    // Asks the last coupled trailer to lower its legs; the trailer lets go once they are down.
    void _SoltarTrailer();
    // The trailer's joint holds on to this truck. Unlike `enganchado`, this stays true while the
    // coupling collider strays out of the trigger, and turns false as soon as the trailer is let go.
    bool acoplado() const;

private:
    void acoplar(Collider& other);
    void salir(Collider& other);
};
