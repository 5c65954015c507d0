#pragma once
// Driving-scene colours: paints the spawned truck's body and rims from the colours saved for it in
// the garage. The turntable and sky rotations of the menu live here too: small looks, no rules.
#include <string>
#include <vector>

#include "platform/scene.h"

struct Services;

class Personalizacion : public Component {
public:
    static constexpr const char* kTypeName = "Personalizacion";
    static void describe(TypeBuilder<Personalizacion>& t);

    std::string MaterialCuerpo;  // shared material names
    std::string MaterialRin;
    std::vector<Color> _Color;  // the garage's table, in the same order

    void start() override;
    // What the shared materials show now (red, green, blue), for checks from the simulator.
    Vec3 colorCuerpo() const;
    Vec3 colorRin() const;
};

// The red, green and blue of a shared material; black for an unnamed one.
Vec3 colorDeMaterial(Services& s, const std::string& material);

// Turns the sky: its "_Rotation" follows scaled game time.
class Rotacion : public Component {
public:
    static constexpr const char* kTypeName = "Rotacion";
    static void describe(TypeBuilder<Rotacion>& t);

    float velRotacion = 1;  // degrees per game second

    void update() override;
};

// Turns its object about the vertical axis: the garage's turntable.
class Giratorio : public Component {
public:
    static constexpr const char* kTypeName = "Giratorio";
    static void describe(TypeBuilder<Giratorio>& t);

    float velocidad = 20;  // degrees per game second

    void start() override { base_ = gameObject().localEulerAngles(); }
    void update() override;

private:
    Vec3 base_;
    float angulo_ = 0;
};
