/*
 * Builds a level-sized scene in two stages: makeLayout picks the positions as plain data from a
 * fixed seed, and levelScene turns that data into scene JSON. groundHeight sets the crates, cars
 * and truck on the swell, whose amplitude is also handed to the ground mesh. References between
 * objects are paths made of names, so a name given to wheels, a driver or a joint must match the
 * object it is meant for.
 */
#pragma once
// A level-sized world as a scene: the layout bench/physics_bench.cpp steps on the bare core (a
// 300 x 200 m swell, 300 crates, ten parked cars, twelve trigger zones, a tractor and semi-trailer
// driving a circle), with the rigs of physics/vehicle_rigs.h written as components.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "physics_scene/scene_rigs.h"

namespace scene_level {

using scene_rigs::json;
using scene_rigs::object;

constexpr float kExtentX = 300, kExtentZ = 200;
constexpr int kCells = 150;
constexpr float kSwell = 0.3f;
constexpr float kSteer = 10;  // about a 35 m circle
constexpr float kCruise = 6;  // m/s
constexpr float kCarParkBrake = 500;  // N·m per wheel

// The mesh collider is given kSwell alone, so objects placed by this height meet the ground only
// while the collider's wave has the same shape. The height is 0 wherever x or z is 0.
inline float groundHeight(float x, float z) { return kSwell * std::sin(x * 0.05f) * std::sin(z * 0.043f); }

// Position is the centre of the box and size its full edge lengths.
struct Crate {
    Vec3 position;
    Vec3 size;
};

struct Layout {
    std::vector<Crate> crates;
    std::vector<Vec3> cars;
    std::vector<Vec3> triggers;
    Vec3 truck;
};

// Deterministic scatter that keeps the truck's circle clear.
inline Layout makeLayout() {
    Layout l;
    l.truck.y = groundHeight(0, 0) + 0.05f;
    std::uint32_t seed = 12345;
    // A linear congruential generator modulo 2^32. Dropping the low 8 bits, the least random ones,
    // leaves 24, which a float holds exactly, so the result lies in [0, 1) and never rounds up to
    // 1.
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Runs until 300 crates are accepted. A rejected spot has already used two numbers, so a
    // change to any limit or to the order of draws moves the crates that follow.
    while (l.crates.size() < 300) {
        float x = (next() - 0.5f) * (kExtentX - 20), z = (next() - 0.5f) * (kExtentZ - 20);
        float dx = x - 34, dz = z;
        // The circle is centred on (34, 0) with a radius of about 34 m, so 50 m leaves some 16 m
        // beyond the path. The strip below z = -70 is kept for the cars parked at z = -85.
        if (dx * dx + dz * dz < 50 * 50 || z < -70) continue;
        // Braced initializers are evaluated left to right, which fixes the order of the three
        // draws; function arguments would not promise that.
        Vec3 size{1 + 3 * next(), 1 + 2 * next(), 1 + 3 * next()};
        // Sunk 0.1 m so no edge hangs over the swell: slopes stay under 0.015, and a crate reaches
        // at most 2 m from its centre along each axis, about 0.06 m in all.
        l.crates.push_back({{x, groundHeight(x, z) + size.y / 2 - 0.1f, z}, size});
    }
    for (int i = 0; i < 10; ++i) {
        float x = -100 + 8.0f * static_cast<float>(i), z = -85;
        l.cars.push_back({x, groundHeight(x, z) + 0.1f, z});
    }
    for (int i = 0; i < 12; ++i) {
        float a = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 6;
        // The first six lie 60 degrees apart on the truck's circle: i = 0 gives (0, 0), where it
        // starts, and i = 3 gives (68, 0), the far side. The other six form a row at z = -60, from
        // x = -48 to 12, off the circle.
        l.triggers.push_back(i < 6 ? Vec3{34 - 34 * std::cos(a), 1.5f, 34 * std::sin(a)}
                                   : Vec3{-120.0f + 12.0f * static_cast<float>(i), 1.5f, -60});
    }
    return l;
}

// Appends one wheel object per mount to `children` and returns their scene paths, such as
// "Camion/Delantera0". Numbering restarts at 0 on each call, so two calls for the same owner need
// different prefixes.
inline json wheels(const std::string& owner, std::initializer_list<Vec3> mounts, const scene_rigs::WheelSetup& setup,
                   json& children, const char* prefix = "Rueda") {
    json paths = json::array();
    int i = 0;
    for (Vec3 m : mounts) {
        std::string n = prefix + std::to_string(i++);
        children.push_back(object(n, m, json::array({scene_rigs::wheel(setup)})));
        paths.push_back(owner + "/" + n);
    }
    return paths;
}

inline json levelScene(const Layout& l) {
    using scene_rigs::body;
    using scene_rigs::box;
    json objects = json::array();
    objects.push_back(object("Suelo", {}, json::array({{{"type", "MeshCollider"}, {"layer", layers::kGround},
                                                        {"extent", {kExtentX, kExtentZ}}, {"cells", kCells},
                                                        {"undulation", kSwell}}})));
    for (std::size_t i = 0; i < l.crates.size(); ++i)
        objects.push_back(object("Caja" + std::to_string(i), l.crates[i].position,
                                 json::array({box(l.crates[i].size, layers::kDefault)})));

    scene_rigs::WheelSetup truckWheel{0.45f, 80, 0.3f, 350000, 45000};
    json parts = json::array();
    parts.push_back(object("Chasis", {0, 1.1f, 0}, json::array({box({2.4f, 0.6f, 9}, layers::kRig)}), json::array(), "Cuerpo"));
    parts.push_back(object("Cabina", {0, 2.6f, 3.3f}, json::array({box({2.4f, 1.8f, 2.2f}, layers::kRig)}), json::array(), "Cuerpo"));
    json steered = wheels("Camion", {{-1, 0.7f, 3.6f}, {1, 0.7f, 3.6f}}, truckWheel, parts, "Delantera");
    json driven = wheels("Camion", {{-1, 0.7f, -1.7f}, {1, 0.7f, -1.7f}, {-1, 0.7f, -3.1f}, {1, 0.7f, -3.1f}}, truckWheel,
                         parts, "Trasera");
    json driver{{"type", "CruiseDriver"}, {"body", "Camion"}, {"driven", driven}, {"steered", steered},
                {"cruise", kCruise}, {"steer", kSteer}, {"maxTorque", 15000}};
    objects.push_back(object("Camion", l.truck, json::array({body(11000, {0, 1.1f, -0.4f}, 0, 0), driver}), parts, "Player"));

    json trailerParts = json::array();
    trailerParts.push_back(object("Plataforma", {0, 1.85f, -4.0f}, json::array({box({2.5f, 0.6f, 10}, layers::kRig)}),
                                  json::array(), "Remolque"));
    // The returned paths are dropped because no driver steers or powers the trailer's wheels.
    wheels("Remolque", {{-1, 0.72f, -6.5f}, {1, 0.72f, -6.5f}, {-1, 0.72f, -7.9f}, {1, 0.72f, -7.9f}}, truckWheel, trailerParts);
    json joint{{"type", "Joint"}, {"connectedBody", "Camion"}, {"anchor", scene_rigs::vec({0, 1.5f, 0})}};
    objects.push_back(object("Remolque", l.truck + Vec3{0, 0, -2.2f}, json::array({body(6000, {0, 1.6f, -4.5f}, 0, 0), joint}),
                             trailerParts));

    scene_rigs::WheelSetup carWheel{0.33f, 20, 0.2f, 40000, 4000};
    for (std::size_t i = 0; i < l.cars.size(); ++i) {
        std::string n = "Carro" + std::to_string(i);
        json carParts = json::array();
        wheels(n, {{-0.8f, 0.48f, 1.3f}, {0.8f, 0.48f, 1.3f}, {-0.8f, 0.48f, -1.3f}, {0.8f, 0.48f, -1.3f}}, carWheel, carParts);
        // Parked on their parking brakes, as the core's level world parks them.
        for (json& w : carParts) w["components"][0]["brakeTorque"] = kCarParkBrake;
        json car = object(n, l.cars[i], json::array({body(1400, {0, 0.55f, 0}, 0, 0), box({1.8f, 0.7f, 4.2f}, layers::kVehicle)}),
                          carParts, "Carro");
        // Index 1 is the box, after the body in the array above, so the order there matters here.
        // box() takes no centre, so it is added afterwards.
        car["components"][1]["center"] = scene_rigs::vec({0, 0.75f, 0});
        objects.push_back(car);
    }
    for (std::size_t i = 0; i < l.triggers.size(); ++i)
        objects.push_back(scene_rigs::zone("Zona" + std::to_string(i), l.triggers[i], {6, 3, 6}, "TriggerCounter"));
    return scene_rigs::scene(objects);
}

}  // namespace scene_level
