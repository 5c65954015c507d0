#pragma once
// The physics benchmarks' baseline: core_level's world written the standard way on stock Bullet.
// Same ground mesh, crates, masses, shapes, centres of mass, wheel layout, springs and dampers,
// 200 Hz, 20 solver iterations and sleeping thresholds; wheels are btRaycastVehicle's, the hitch
// the same 6-dof joint. Trigger ghosts are in the world but filtered out of the narrowphase and the
// wheel rays, and a sleeping vehicle's action is skipped, as any careful Bullet game would do.
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "core_level.h"
#include "engine/physics/bullet_include.h"

namespace raycast_level {

using namespace rigs;
using core_level::Cars;
using physics::detail::toBt;

// Ghosts only gather overlaps; no contact manifolds for them.
inline void skipGhosts(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // Returning early skips only contact generation. The pair stays in the broadphase cache, and
    // the ghost pair callback fills the ghosts' overlap lists from there.
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
        b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet's default vehicle raycaster, minus the chassis itself and trigger ghosts.
class Raycaster final : public btVehicleRaycaster {
public:
    Raycaster(btDynamicsWorld& world, const btRigidBody* chassis) : world_(world), chassis_(chassis) {}
    // A null return tells the vehicle that the wheel is off the ground. Only the closest hit is
    // examined: if that is not a rigid body with contact response, nothing behind it is tried.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {
                m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger;
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                // Wheel rays can start inside their own chassis. A car's mounts are at y 0.48
                // while its box spans 0.4 to 1.1, so the chassis must never count as ground.
                return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to, chassis_);
        world_.rayTest(from, to, cb);
        const btRigidBody* body = cb.hasHit() ? btRigidBody::upcast(cb.m_collisionObject) : nullptr;
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btDynamicsWorld& world_;
    const btRigidBody* chassis_;
};

// A vehicle whose chassis sleeps costs nothing until something wakes it.
class Vehicle final : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    // Skipping is sound for a driven vehicle because drive() activates the chassis whenever the
    // torque is positive, before the substeps run.
    void updateAction(btCollisionWorld* world, btScalar step) override {
        if (getRigidBody()->isActive()) btRaycastVehicle::updateAction(world, step);
    }
};

// Lengths are in metres, and spring and damper are totals per wheel, not per kilogram. Mounts are
// listed front axle first, because steering and drive pick wheels by index.
struct WheelLayout {
    std::vector<Vec3> mounts;  // body space
    float radius, travel, spring, damper;
};

struct RaycastLevel {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostCallback;
    // These vectors own what the world, bodies and vehicles refer to by raw pointer. Growing a
    // vector moves only the unique_ptrs, so the objects keep their addresses.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<Raycaster>> raycasters;
    std::vector<std::unique_ptr<Vehicle>> vehicles;  // truck, then trailer when coupled, then cars
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    Shape meshData;
    std::vector<int> meshIndices;
    core_level::Config cfg;
    Vehicle* truck = nullptr;
    std::vector<Vehicle*> cars;

    // Takes boxes as centre and full size in body space. Bullet puts a body's origin at its centre
    // of mass, so each child is shifted by -com: the truck's upper box at (0, 2.6, 3.3) with com
    // (0, 1.1, -0.4) ends up at (0, 1.5, 3.7).
    btCompoundShape* compound(std::initializer_list<std::pair<Vec3, Vec3>> boxes, Vec3 com) {
        auto c = std::make_unique<btCompoundShape>(false, static_cast<int>(boxes.size()));
        for (auto& [pos, size] : boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(toBt(size * 0.5f)));
            c->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(pos - com)), shapes.back().get());
        }
        auto* raw = c.get();
        shapes.push_back(std::move(c));
        return raw;
    }
    // `position` is the body-space origin, not the centre of mass. The start transform adds the
    // rotated com, which cancels the shift made in compound(), so both must be given the same com.
    // Mass 0 makes a static body with zero inertia.
    btRigidBody* add(float mass, btCollisionShape* shape, Vec3 position, Quat rotation, Vec3 com) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(toBt(rotation), toBt(position)) * btTransform(btQuaternion::getIdentity(), toBt(com));
        info.m_friction = 0.6f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        b->setSleepingThresholds(0.05f, 0.05f);
        world.addRigidBody(b);
        if (mass == 0) b->forceActivationState(ISLAND_SLEEPING);
        return b;
    }
    Vehicle* vehicle(btRigidBody* chassis, float mass, Vec3 com, const WheelLayout& w, int frontWheels) {
        raycasters.push_back(std::make_unique<Raycaster>(world, chassis));
        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet's springs and dampers are per kilogram of chassis.
        tuning.m_suspensionStiffness = w.spring / mass;
        // Bullet multiplies by the chassis mass again when it computes the force, so a car's 4000
        // / 1400 ≈ 2.86 acts as 4000 at the wheel. Equal compression and damping values make the
        // damper symmetric.
        tuning.m_suspensionCompression = w.damper / mass;
        tuning.m_suspensionDamping = w.damper / mass;
        // This field is in centimetres: 0.2 m becomes 20. As the rest length is also `travel`, the
        // suspension can compress down to zero length.
        tuning.m_maxSuspensionTravelCm = w.travel * 100;
        // Limits a tyre's grip to 1.0 times its suspension load.
        tuning.m_frictionSlip = 1.0f;
        // High enough to keep the clamp out of play. Bullet's default of 6000 N per wheel would
        // give the four trailer wheels 24 kN, against about 59 kN of weight at earth gravity.
        tuning.m_maxSuspensionForce = 1e7f;
        vehicles.push_back(std::make_unique<Vehicle>(tuning, chassis, raycasters.back().get()));
        Vehicle* v = vehicles.back().get();
        // Right is x, up is y and forward is z, the same forward axis that forwardSpeed() reads.
        v->setCoordinateSystem(0, 1, 2);
        for (std::size_t i = 0; i < w.mounts.size(); ++i) {
            // The ray runs from the mount down by rest length plus radius. For a car that is 0.2 +
            // 0.33 = 0.53 m, from y 0.48 to 0.05 below the body origin.
            btWheelInfo& info = v->addWheel(toBt(w.mounts[i] - com), btVector3(0, -1, 0), btVector3(-1, 0, 0), w.travel,
                                            w.radius, tuning, static_cast<int>(i) < frontWheels);
            // Side forces act at the real contact height, so cornering rolls the body fully. A
            // smaller value would shorten that lever arm.
            info.m_rollInfluence = 1.0f;
        }
        world.addVehicle(v);
        return v;
    }

    RaycastLevel(const scene_level::Layout& l, int cellsZ, const core_level::Config& c) : cfg(c) {
        using namespace scene_level;
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        dispatcher.setNearCallback(&skipGhosts);
        world.setGravity(btVector3(0, -kGravity, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = 20;
        meshData = gridMesh(kExtentX, kCells, 0, kSwell, cellsZ, kExtentZ);
        meshIndices.assign(meshData.indices.begin(), meshData.indices.end());
        meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(meshIndices.size() / 3), meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(meshData.vertices.size()), reinterpret_cast<btScalar*>(meshData.vertices.data()),
            static_cast<int>(sizeof(Vec3)));
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true));
        auto ground = std::make_unique<btCompoundShape>(false, 1);
        ground->addChildShape(btTransform::getIdentity(), shapes.back().get());
        add(0, ground.get(), {}, {}, {});
        shapes.push_back(std::move(ground));
        for (const Crate& b : l.crates) add(0, compound({{{0, 0, 0}, b.size}}, {}), b.position, {}, {});

        const TruckNumbers n;
        const Vec3 truckCom{0, 1.1f, -0.4f};
        btRigidBody* chassis = add(n.mass, compound({{{0, 1.1f, 0}, {2.4f, 0.6f, 9}}, {{0, 2.6f, 3.3f}, {2.4f, 1.8f, 2.2f}}}, truckCom),
                                   l.truck, {}, truckCom);
        WheelLayout truckWheels{{}, n.wheelRadius, n.travel, n.spring, n.damper};
        for (float z : {kTruckFrontAxle, kTruckRearAxles[0], kTruckRearAxles[1]})
            for (float x : {-1.0f, 1.0f}) truckWheels.mounts.push_back({x, n.mountHeight, z});
        truck = vehicle(chassis, n.mass, truckCom, truckWheels, 2);
        constexpr float kDegToRad = 3.14159265f / 180;
        for (int i = 0; i < 2; ++i) truck->setSteeringValue(kSteer * kDegToRad, i);

        if (c.trailer) {
            const Vec3 trailerCom{0, 1.6f, -4.5f};
            const Vec3 trailerOrigin = l.truck + Vec3{0, 0, kFifthWheel.z};
            btRigidBody* deck = add(6000, compound({{{0, 1.85f, -4.0f}, {2.5f, 0.6f, 10}}}, trailerCom), trailerOrigin, {}, trailerCom);
            WheelLayout trailerWheels{{}, n.wheelRadius, n.travel, n.spring, n.damper};
            for (float z : {-6.5f, -7.9f})
                for (float x : {-1.0f, 1.0f}) trailerWheels.mounts.push_back({x, 0.72f, z});
            vehicle(deck, 6000, trailerCom, trailerWheels, 0);
            // The core's hitch: locked in translation, free yaw, ±15° of pitch and roll.
            auto hitch = std::make_unique<btGeneric6DofSpring2Constraint>(
                *deck, *chassis, btTransform(btQuaternion::getIdentity(), toBt(Vec3{0, 1.5f, 0} - trailerCom)),
                btTransform(btQuaternion::getIdentity(), toBt(kFifthWheel - truckCom)), RO_YXZ);
            for (int i = 0; i < 3; ++i) hitch->setLimit(i, 0, 0);
            constexpr float kLimit = 15 * kDegToRad;
            hitch->setLimit(3, -kLimit, kLimit);
            hitch->setLimit(4, 1, -1);
            hitch->setLimit(5, -kLimit, kLimit);
            world.addConstraint(hitch.get(), true);
            constraints.push_back(std::move(hitch));
        }
        if (c.cars != Cars::None) {
            const Vec3 carCom{0, 0.55f, 0};
            WheelLayout carWheels{{{-0.8f, 0.48f, 1.3f}, {0.8f, 0.48f, 1.3f}, {-0.8f, 0.48f, -1.3f}, {0.8f, 0.48f, -1.3f}},
                                  0.33f, 0.2f, 40000, 4000};
            for (Vec3 p : l.cars) {
                btRigidBody* body = add(1400, compound({{{0, 0.75f, 0}, {1.8f, 0.7f, 4.2f}}}, carCom), p,
                                        core_level::carRotation(c.cars), carCom);
                Vehicle* car = vehicle(body, 1400, carCom, carWheels, 2);
                // Bullet's brake is an impulse per substep: the park brake's torque as a force at the tyre.
                if (c.cars == Cars::Parked)
                    for (int i = 0; i < 4; ++i) car->setBrake(core_level::kCarParkBrake / 0.33f * physics::kSubstep, i);
                cars.push_back(car);
            }
        }
        for (Vec3 p : l.triggers) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(3, 1.5f, 3)));
            auto g = std::make_unique<btPairCachingGhostObject>();
            g->setCollisionShape(shapes.back().get());
            g->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p)));
            g->setCollisionFlags(g->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(g.get(), btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger);
            // Free trigger volumes never move: asleep, as our core keeps them, Bullet does not refresh
            // their bounds every substep.
            g->forceActivationState(ISLAND_SLEEPING);
            ghosts.push_back(std::move(g));
        }
    }
    ~RaycastLevel() {
        for (auto& v : vehicles) world.removeVehicle(v.get());
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& g : ghosts) world.removeCollisionObject(g.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    static float forwardSpeed(const btRaycastVehicle& v) {
        return v.getRigidBody()->getLinearVelocity().dot(v.getRigidBody()->getWorldTransform().getBasis().getColumn(2));
    }
    static void drive(btRaycastVehicle& v, int firstDriven, float totalTorque, float radius) {
        const int driven = v.getNumWheels() - firstDriven;
        if (totalTorque > 0) v.getRigidBody()->activate(true);
        for (int i = firstDriven; i < v.getNumWheels(); ++i) v.applyEngineForce(totalTorque / radius / float(driven), i);
    }
    void step() {
        drive(*truck, 2, core_level::truckTorque(forwardSpeed(*truck)), TruckNumbers{}.wheelRadius);
        if (cfg.cars == Cars::Driving)
            for (Vehicle* car : cars) drive(*car, 2, core_level::carTorque(forwardSpeed(*car)), 0.33f);
        for (int i = 0; i < physics::kSubstepsPerGameStep; ++i) world.stepSimulation(physics::kSubstep, 0, physics::kSubstep);
    }
    int awakeCars() const {
        int n = 0;
        for (const Vehicle* car : cars) n += car->getRigidBody()->isActive() ? 1 : 0;
        return n;
    }
    float truckSpeed() const { return truck->getRigidBody()->getLinearVelocity().length(); }
};

}  // namespace raycast_level
