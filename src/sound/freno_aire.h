#pragma once
// The air brakes' hiss when the truck comes to rest: once the body has run faster than
// `velocidadMinima`, the step its speed falls under `velocidadParada` plays the clip once; it sounds
// again only after the truck has moved off once more, so a truck standing still never hisses twice.
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"

class FrenoAire : public Component {
public:
    static constexpr const char* kTypeName = "FrenoAire";
    static void describe(TypeBuilder<FrenoAire>& t);

    AudioSource* RecursoFreno = nullptr;
    const AudioClip* Sonido = nullptr;
    RigidBody* CuerpoRigido = nullptr;
    float velocidadMinima = 1.5f;  // m/s the truck must have reached since it last stopped
    float velocidadParada = 0.25f; // m/s under which it has stopped
    bool enMarcha = false;         // moving since the last hiss

    void start() override;
    void fixedUpdate() override;
};
