#pragma once
// Scenes on the Bullet back end, written as scene-file JSON: grounds, a 12 t six-wheel truck, a
// tractor and semi-trailer, cars, boxes and trigger zones, plus the test-only components that drive
// and watch them. Shared by the scene tests, the allocation test and the scene benchmark.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/headless/headless_platform.h"
#include "engine/physics/bullet_backend.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "platform/time.h"

namespace scene_rigs {

using nlohmann::json;

inline json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// ---- Test-only components ----

// Holds a cruise speed on its driven wheels: torque in proportion to the shortfall, capped.
class CruiseDriver final : public Component {
public:
    static constexpr const char* kTypeName = "CruiseDriver";
    static void describe(TypeBuilder<CruiseDriver>& t) {
        t.field<&CruiseDriver::body>("body")
            .field<&CruiseDriver::driven>("driven")
            .field<&CruiseDriver::steered>("steered")
            .field<&CruiseDriver::cruise>("cruise")
            .field<&CruiseDriver::steer>("steer")
            .field<&CruiseDriver::maxTorque>("maxTorque");
    }
    RigidBody* body = nullptr;
    std::vector<Wheel*> driven;
    std::vector<Wheel*> steered;
    float cruise = 0;  // m/s; 0 leaves the wheels alone
    float steer = 0;
    float maxTorque = 15000;  // N·m over all driven wheels

    void fixedUpdate() override {
        if (!body || driven.empty()) return;
        for (Wheel* w : steered) w->steerAngle = steer;
        if (cruise <= 0) return;
        float speed = dot(body->velocity(), body->gameObject().forward());
        float total = std::clamp(12000.0f * (cruise - speed), 0.0f, maxTorque);
        for (Wheel* w : driven) w->motorTorque = total / static_cast<float>(driven.size());
    }
};

// Every trigger report, in order, with the game step it came in.
class TriggerRecorder final : public Component {
public:
    static constexpr const char* kTypeName = "TriggerRecorder";
    static void describe(TypeBuilder<TriggerRecorder>&) {}
    struct Call {
        long frame;
        TriggerPhase phase;
        const Collider* other;  // compared only: it may be gone by the time a test looks
        std::string tag;
    };
    std::vector<Call> calls;
    void onTrigger(TriggerPhase phase, Collider& other) override {
        calls.push_back({services().time.frameCount(), phase, &other, other.tag()});
    }
};

// Counts reports without touching the heap, for the allocation test and the benchmark.
class TriggerCounter final : public Component {
public:
    static constexpr const char* kTypeName = "TriggerCounter";
    static void describe(TypeBuilder<TriggerCounter>&) {}
    long enters = 0, stays = 0, leaves = 0;
    void onTrigger(TriggerPhase phase, Collider&) override {
        (phase == TriggerPhase::Enter ? enters : phase == TriggerPhase::Stay ? stays : leaves) += 1;
    }
};

inline void registerTestComponents(Registry& r) {
    r.add<CruiseDriver>();
    r.add<TriggerRecorder>();
    r.add<TriggerCounter>();
}

// ---- Scene pieces ----

inline json object(const std::string& name, Vec3 position, json components = json::array(),
                   json children = json::array(), const std::string& tag = "") {
    json o{{"name", name}, {"position", vec(position)}, {"components", std::move(components)}};
    if (!children.empty()) o["children"] = std::move(children);
    if (!tag.empty()) o["tag"] = tag;
    return o;
}

inline json box(Vec3 size, int layer, bool trigger = false) {
    return {{"type", "BoxCollider"}, {"size", vec(size)}, {"layer", layer}, {"isTrigger", trigger}};
}

inline json body(float mass, Vec3 centerOfMass, float linearDamping = 0.02f, float angularDamping = 0.05f) {
    return {{"type", "RigidBody"}, {"mass", mass}, {"centerOfMass", vec(centerOfMass)},
            {"linearDamping", linearDamping}, {"angularDamping", angularDamping}};
}

struct WheelSetup {
    float radius = 0.5f;
    float mass = 90;
    float travel = 0.3f;
    float spring = 350000;
    float damper = 45000;
};

inline json wheel(const WheelSetup& w) {
    return {{"type", "Wheel"}, {"radius", w.radius}, {"mass", w.mass}, {"suspensionDistance", w.travel},
            {"spring", w.spring}, {"damper", w.damper}};
}

enum class Ground { Mesh, Box };

inline json ground(Ground kind, float extent = 400) {
    if (kind == Ground::Box) return object("Suelo", {0, -0.5f, 0}, json::array({box({extent, 1, extent}, layers::kGround)}));
    return object("Suelo", {}, json::array({{{"type", "MeshCollider"}, {"layer", layers::kGround},
                                             {"extent", {extent, extent}}, {"cells", 20}}}));
}

inline json zone(const std::string& name, Vec3 position, Vec3 size, const std::string& watcher = "TriggerRecorder") {
    return object(name, position, json::array({box(size, layers::kTrigger, true), {{"type", watcher}}}));
}

// The 12 t six-wheeler: body colliders tagged "Cuerpo", the two ends "Frontal" and "Reversa";
// wheels 0 and 1 steer, 2 to 5 drive. Its frame sits on the ground at rest.
struct TruckSetup {
    std::string name = "Camion";
    Vec3 position{0, 0.05f, 0};
    Vec3 rotation;  // Euler degrees
    bool withBox = true;  // a tractor for a semi-trailer has none
    float cruise = 0;
    float steer = 0;
    bool asTemplate = false;  // references from its own root rather than the scene's
};

inline json truck(const TruckSetup& s) {
    json parts = json::array();
    auto part = [&](const char* name, const char* tag, Vec3 at, Vec3 size) {
        parts.push_back(object(name, at, json::array({box(size, layers::kRig)}), json::array(), tag));
    };
    part("Chasis", "Cuerpo", {0, 1.15f, -0.2f}, {2.3f, 0.5f, 9.2f});
    part("Cabina", "Cuerpo", {0, 2.35f, 3.35f}, {2.5f, 2.2f, 2.3f});
    if (s.withBox) part("Caja", "Cuerpo", {0, 2.85f, -1.55f}, {2.55f, 2.6f, 6.1f});
    part("Frontal", "Frontal", {0, 1.6f, 4.6f}, {2.0f, 0.8f, 0.2f});
    part("Reversa", "Reversa", {0, 1.6f, -4.75f}, {2.0f, 0.8f, 0.2f});
    const float axles[3] = {2.9f, -1.9f, -3.25f};
    json driven = json::array(), steered = json::array();
    for (int i = 0; i < 6; ++i) {
        std::string n = "Rueda" + std::to_string(i);
        float x = i % 2 == 0 ? -1.05f : 1.05f;
        parts.push_back(object(n, {x, 0.75f, axles[i / 2]}, json::array({wheel({})})));
        (i < 2 ? steered : driven).push_back(s.asTemplate ? n : s.name + "/" + n);
    }
    json driver{{"type", "CruiseDriver"}, {"body", s.asTemplate ? "." : s.name}, {"driven", driven}, {"steered", steered},
                {"cruise", s.cruise}, {"steer", s.steer}};
    json o = object(s.name, s.position, json::array({body(12000, {0, 1.0f, 0.3f}), driver}), parts);
    o["rotation"] = vec(s.rotation);
    return o;
}

// A 6.5 t semi-trailer hitched at its frame's (0, 1.5, 0) to the fifth wheel of a truck built with
// `withBox = false`: place it at the truck's position + (0, 0, -2.2). `connectedBody` may be null.
inline json trailer(Vec3 position, const json& connectedBody, JointMotion linear = JointMotion::Locked) {
    const char* motion = linear == JointMotion::Locked ? "Locked" : linear == JointMotion::Free ? "Free" : "Limited";
    json joint{{"type", "Joint"}, {"connectedBody", connectedBody}, {"anchor", vec({0, 1.5f, 0})},
               {"xMotion", motion}, {"yMotion", motion}, {"zMotion", motion}};
    json parts = json::array();
    parts.push_back(object("Plataforma", {0, 1.85f, -4.0f}, json::array({box({2.5f, 0.6f, 10}, layers::kRig)}),
                           json::array(), "Remolque"));
    WheelSetup w;
    w.spring = 250000;
    w.damper = 25000;
    int i = 0;
    for (float z : {-6.5f, -7.9f})
        for (float x : {-1.05f, 1.05f})
            parts.push_back(object("Rueda" + std::to_string(i++), {x, 0.75f, z}, json::array({wheel(w)})));
    return object("Remolque", position, json::array({body(6500, {0, 1.6f, -4.5f}), joint}), parts);
}

inline json scene(json objects) { return {{"objects", std::move(objects)}}; }
// Braces hold the objects themselves, one or many (clang reads a lone json in braces as a copy of it).
inline json scene(std::initializer_list<json> objects) { return {{"objects", json::array_t(objects)}}; }

// ---- A headless engine on Bullet ----

class SceneWorld {
public:
    explicit SceneWorld(const std::string& assetsDir = "", std::uint64_t seed = 1)
        : physics_(new BulletPhysics()),
          platform_(HeadlessOptions{assetsDir, "", true, seed}, registerTestComponents,
                    std::unique_ptr<PhysicsBackend>(physics_)) {}

    bool load(const json& doc, std::string& error) {
        return platform_.engine().loadSceneJsonNow("Prueba", doc, "test", error);
    }
    // One frame of exactly one game step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) platform_.engine().frame(GameTime::kFixedDeltaTime);
    }
    void seconds(float s) { step(static_cast<int>(s / GameTime::kFixedDeltaTime + 0.5f)); }

    Engine& engine() { return platform_.engine(); }
    Registry& registry() { return platform_.registry(); }
    Scene& scene() { return *platform_.engine().scene(); }
    BulletPhysics& physics() { return *physics_; }
    CaptureLog& log() { return platform_.log(); }
    GameObject* find(const std::string& path) { return scene().find(path); }
    template <class T> T* get(const std::string& path) {
        GameObject* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }

private:
    BulletPhysics* physics_;  // owned by the platform
    HeadlessPlatform platform_;
};

}  // namespace scene_rigs
