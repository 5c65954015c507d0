#pragma once
// A map's air: the sky tint and distance fog of the driving views, applied to the cameras tagged
// "MainCamera" and "Camara1" when the map is shown, so the port's sea haze, the yard's clear sky
// and the estate's smog each read as their own place.
#include "platform/scene.h"

class AmbienteMapa : public Component {
public:
    static constexpr const char* kTypeName = "AmbienteMapa";
    static void describe(TypeBuilder<AmbienteMapa>& t);

    Color cielo{0.55f, 0.75f, 0.95f, 1};
    float niebla = 0.0045f;

    void start() override;
};
