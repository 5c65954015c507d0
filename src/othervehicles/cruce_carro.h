#pragma once
// A car that drives its own lap: after a wait it follows a closed loop of points at a steady speed,
// steering its front wheels towards the next point, so it crosses the player's lane on a fixed
// timetable. It waits while the player's rig stands just ahead of it. Only the car's own controls
// (throttle, brake, front-wheel angle) move it, so a rig that drives into it strikes it.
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

    void start() override;
    void fixedUpdate() override;

private:
    Vehiculo* vehiculo_ = nullptr;
    double inicio_ = 0;
};
