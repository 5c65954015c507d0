#pragma once
// What a knock and a slide feel like: when the rig's speed changes faster in one physics step than
// any brake can do it, it has struck something; a crash sounds, louder for a harder knock, and
// above a second threshold the chase camera shakes for a moment. Tyres sliding hard (slip ratio or
// slip angle past their limits, at more than walking pace) squeal, louder the more they slide.
#include <vector>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"

class Impacto : public Component {
public:
    static constexpr const char* kTypeName = "Impacto";
    static void describe(TypeBuilder<Impacto>& t);

    AudioSource* RecursoGolpe = nullptr;
    AudioSource* RecursoChirrido = nullptr;
    std::vector<Wheel*> Ruedas;
    float umbralGolpe = 1.5f;    // m/s lost or gained within one step
    float golpeFuerte = 8;       // m/s: full volume
    float umbralTemblor = 3;     // m/s: the camera shakes
    float limiteDeslice = 0.35f; // slip ratio, and slip angle in radians, at which tyres squeal
    float velocidadChirrido = 2; // m/s below which nothing squeals
    // Run-time state, public so tests and the simulator can read it.
    Vec3 velocidadAnterior;
    float ultimoGolpe = 0;       // speed change of the last impact
    float espera = 0;            // seconds before another impact may sound
    float temblor = 0;           // seconds of shake left
    float amplitud = 0;          // metres
    float chirrido = 0;          // 0..1, the squeal's loudness
    RigidBody* CuerpoRigido = nullptr;
    GameObject* _Camara = nullptr;

    void start() override;
    void fixedUpdate() override;
    void update() override;

private:
    bool primerPaso_ = true;
    Vec3 desplazado_;  // the shake offset the camera carries now
    float fase_ = 0;
};
