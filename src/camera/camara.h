#pragma once
// The orbiting chase camera: circles the truck's pivot at a yaw, pitch and distance the player
// changes with the touch fields, and pulls in before obstacles between it and the truck. While the
// truck is in reverse it swings round to look the way the rig travels, over its back end (the
// trailer's when coupled), so the dock is in view while backing in; out of reverse it swings back.
#include <cstdint>
#include <vector>

#include "camera/piezas_rig.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"

class Camara : public Component {
public:
    static constexpr const char* kTypeName = "Camara";
    static void describe(TypeBuilder<Camara>& t);

    // The rig's own colliders and the trigger volumes never count as obstacles, so the camera does
    // not pull in onto the truck or its trailer.
    static constexpr std::uint32_t kCapasObstaculo = layers::kAll & ~layers::bit(layers::kRig);

    float sensibilidad = 10;
    GameObject* Objetivo = nullptr;
    Vec3 MouseDelta;
    Vec3 Monto;  // x yaw value (camera yaw is -x), y pitch, z ten times the distance
    Vec3 AñadePosicion{0, 1.63f, 0};
    float montoMinimo = 40;
    float montoMaximo = 70;
    RaycastHit impacto;  // not described: a hit is no authored value
    float distanciaImpacto = 0;
    float tanFov = 0;
    Camera* _Camara = nullptr;
    Vec3 MiraA;
    Vec3 PosicionCamara;
    Vec3 PosicionCamaraSinOclusion;
    Quat RotacionCamara;
    Vec3 CentroPantalla;
    Vec3 Arriba;
    Vec3 Derecha;
    std::vector<Vec3> Esquinas = std::vector<Vec3>(5);
    RigidBody* CuerpoRigido = nullptr;
    float reversa = 0;          // 0 the player's orbit, 1 swung round behind the back end
    float rapidezReversa = 1.5f;  // of that swing, fraction per second
    float giroReversa = 0;      // degrees added to the orbit's yaw, at full swing
    Vec3 colaReversa;           // the back end the swing looks over

    void start() override;
    void fixedUpdate() override;

    // The two halves of a physics step, kept apart so a step of any length can be driven.
    void buscarObstaculos();
    void colocar(float paso);
    // Eases the reverse swing in or out and aims it at the rig's back end.
    void seguirReversa(float paso);
    // The look-at point: the pivot plus the world-space offset, moved over the back end by the swing.
    Vec3 puntoMira() const;
    // How far the swung camera must back off from its placement for the truck's body to fit its
    // picture, in metres (at most kRetrocesoMaximo).
    float retrocesoParaCamion() const;
    static constexpr float kRetrocesoMaximo = 30;

private:
    RecuerdoRig rig_;
};
