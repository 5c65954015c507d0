#pragma once
// A car that drives its own lap: after a wait it follows a closed loop of points at a steady speed,
// steering its front wheels towards the next point, so it crosses the player's lane on a fixed
// timetable. Only the car's own controls (throttle, brake, front-wheel angle) move it, so a rig
// that drives into it strikes it. It drives as a careful driver would:
// - it looks ahead at the rig's every part, low bumper and drawbar to the top of a box, and waits
//   for a rig standing or crossing in its way; a rig right at its bumper it backs away from, so it
//   never pins one;
// - its lap never runs through the parking zone: a stretch of it that would is driven round the
//   zone instead;
// - it slows for its turns, and when a prop stops it, it backs off and tries again.
#include <vector>

#include "common/vec.h"
#include "platform/scene.h"

class Vehiculo;

class CruceCarro : public Component {
public:
    static constexpr const char* kTypeName = "CruceCarro";
    static void describe(TypeBuilder<CruceCarro>& t);

    std::vector<Vec3> Ruta;       // world points, driven in order and round again
    float velocidad = 18;         // km/h
    float retraso = 6;            // seconds of the scene before it sets off
    float giroMaximo = 35;        // degrees of front-wheel angle
    int puntoActual = 0;
    bool cediendo = false;        // waiting for the rig (read-only: for checks from the simulator)

    void start() override;
    void fixedUpdate() override;

    // A rectangle in the ground plane: centre, unit axes and half sizes.
    struct Rectangulo {
        Vec3 centro, ejeX, ejeZ;
        float medioX = 0, medioZ = 0;
    };
    // The lap with every stretch that crosses `zona` (or has a point inside it) led round its
    // corners on the side that strays least from the stretch. Pure, so the rule is plain to test.
    static std::vector<Vec3> rodear(const std::vector<Vec3>& ruta, const Rectangulo& zona);

private:
    bool rigDelante(float alcance, float& distancia) const;
    bool obstaculoDelante(float alcance) const;
    void rodearZona();
    Vehiculo* vehiculo_ = nullptr;
    double inicio_ = 0;
    bool zonaVista_ = false;
    float atascado_ = 0;   // seconds held up by a prop
    float reversa_ = 0;    // seconds left of backing off
};
