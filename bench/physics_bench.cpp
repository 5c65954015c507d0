// A level-sized physics world stepped for 10 s of game time, against bare Bullet stepping the same
// bodies and shapes with plain hinged wheel bodies and no trigger bookkeeping.
// Goals: median game step ≤ 0.3 ms on one core; ours ≤ 1.5 × bare Bullet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/bullet_include.h"
#include "core_level.h"

namespace {

using namespace rigs;
using physics::detail::toBt;

using namespace scene_level;
constexpr int kCellsZ = 100;  // 150 x 100 cells: 30,000 triangles
constexpr int kWarmUpSteps = 50;
constexpr int kMeasuredSteps = 500;           // 10 s of game time

// The same bodies and shapes straight on Bullet: wheels are cylinder bodies on hinges.
struct BareLevel {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostCallback;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    Shape meshData;
    std::vector<int> meshIndices;
    std::vector<btHingeConstraint*> drive;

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
    btRigidBody* add(float mass, btCollisionShape* shape, Vec3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(toBt(at));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        world.addRigidBody(b);
        if (mass == 0) b->forceActivationState(ISLAND_SLEEPING);
        return b;
    }
    void wheels(btRigidBody* chassis, Vec3 com, std::initializer_list<Vec3> centres, float radius, float mass,
                bool driven) {
        for (Vec3 c : centres) {
            shapes.push_back(std::make_unique<btCylinderShapeX>(btVector3(0.15f, radius, radius)));
            btRigidBody* w = add(mass, shapes.back().get(), toVec(chassis->getWorldTransform() * toBt(c - com)));
            auto hinge = std::make_unique<btHingeConstraint>(*chassis, *w, toBt(c - com), btVector3(0, 0, 0),
                                                             btVector3(1, 0, 0), btVector3(1, 0, 0));
            world.addConstraint(hinge.get(), true);
            if (driven) drive.push_back(hinge.get());
            constraints.push_back(std::move(hinge));
        }
    }
    static Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

    // With `withGhosts`, trigger volumes sit in the world as plain ghost objects, which Bullet by default
    // also runs narrowphase on; without, the comparison is bodies and joints only.
    BareLevel(const scene_level::Layout& l, bool withGhosts) {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setGravity(btVector3(0, -kGravity, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = 20;
        meshData = gridMesh(kExtentX, kCells, 0, kSwell, kCellsZ, kExtentZ);
        meshIndices.assign(meshData.indices.begin(), meshData.indices.end());
        meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(meshIndices.size() / 3), meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(meshData.vertices.size()), reinterpret_cast<btScalar*>(meshData.vertices.data()),
            static_cast<int>(sizeof(Vec3)));
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true));
        auto ground = std::make_unique<btCompoundShape>(false, 1);
        ground->addChildShape(btTransform::getIdentity(), shapes.back().get());
        add(0, ground.get(), {});
        shapes.push_back(std::move(ground));
        for (const Crate& b : l.crates) add(0, compound({{{0, 0, 0}, b.size}}, {}), b.position);

        const float r = 0.45f, wy = 0.45f;
        Vec3 truckCom{0, 1.1f, -0.4f};
        btRigidBody* truck = add(11000, compound({{{0, 1.1f, 0}, {2.4f, 0.6f, 9}}, {{0, 2.6f, 3.3f}, {2.4f, 1.8f, 2.2f}}}, truckCom),
                                 l.truck + truckCom);
        truck->setActivationState(DISABLE_DEACTIVATION);
        wheels(truck, truckCom, {{-1, wy, kTruckFrontAxle}, {1, wy, kTruckFrontAxle}}, r, 80, false);
        wheels(truck, truckCom,
               {{-1, wy, kTruckRearAxles[0]}, {1, wy, kTruckRearAxles[0]}, {-1, wy, kTruckRearAxles[1]}, {1, wy, kTruckRearAxles[1]}},
               r, 80, true);
        Vec3 trailerOrigin = l.truck + Vec3{0, 0, kFifthWheel.z};
        Vec3 trailerCom{0, 1.6f, -4.5f};
        btRigidBody* trailer = add(6000, compound({{{0, 1.85f, -4.0f}, {2.5f, 0.6f, 10}}}, trailerCom), trailerOrigin + trailerCom);
        wheels(trailer, trailerCom, {{-1, wy, -6.5f}, {1, wy, -6.5f}, {-1, wy, -7.9f}, {1, wy, -7.9f}}, r, 80, false);
        auto hitch = std::make_unique<btGeneric6DofSpring2Constraint>(
            *trailer, *truck, btTransform(btQuaternion::getIdentity(), toBt(Vec3{0, 1.5f, 0} - trailerCom)),
            btTransform(btQuaternion::getIdentity(), toBt(kFifthWheel - truckCom)), RO_YXZ);
        for (int i = 0; i < 3; ++i) hitch->setLimit(i, 0, 0);
        hitch->setLimit(3, -0.26f, 0.26f);
        hitch->setLimit(4, 1, -1);
        hitch->setLimit(5, -0.26f, 0.26f);
        world.addConstraint(hitch.get(), true);
        constraints.push_back(std::move(hitch));
        for (Vec3 c : l.cars) {
            Vec3 com{0, 0.55f, 0};
            btRigidBody* car = add(1400, compound({{{0, 0.75f, 0}, {1.8f, 0.7f, 4.2f}}}, com), c + com);
            wheels(car, com, {{-0.8f, 0.33f, 1.3f}, {0.8f, 0.33f, 1.3f}, {-0.8f, 0.33f, -1.3f}, {0.8f, 0.33f, -1.3f}}, 0.33f, 20, false);
        }
        for (Vec3 p : withGhosts ? l.triggers : std::vector<Vec3>{}) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(3, 1.5f, 3)));
            auto g = std::make_unique<btPairCachingGhostObject>();
            g->setCollisionShape(shapes.back().get());
            g->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p)));
            g->setCollisionFlags(g->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(g.get(), btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger);
            ghosts.push_back(std::move(g));
        }
        for (btHingeConstraint* h : drive) h->enableAngularMotor(true, kCruise / r, 3750 * physics::kSubstep);
    }
    ~BareLevel() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& g : ghosts) world.removeCollisionObject(g.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void step() {
        for (int i = 0; i < physics::kSubstepsPerGameStep; ++i) world.stepSimulation(physics::kSubstep, 0, physics::kSubstep);
    }
};

template <class F>
double seconds(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Both worlds stepped alternately for 10 s of game time, so they share the machine's state.
void BM_PhysicsLevelVsBareBullet(benchmark::State& state) {
    const scene_level::Layout layout = makeLayout();
    for (auto _ : state) {
        core_level::CoreLevel ours(layout, kCellsZ);
        BareLevel bare(layout, true);
        BareLevel bodiesOnly(layout, false);
        for (int i = 0; i < kWarmUpSteps; ++i) {
            ours.step();
            bare.step();
            bodiesOnly.step();
        }
        std::vector<double> tOurs, tBare, tBodies;
        tOurs.reserve(kMeasuredSteps);
        tBare.reserve(kMeasuredSteps);
        tBodies.reserve(kMeasuredSteps);
        double total = 0;
        for (int i = 0; i < kMeasuredSteps; ++i) {
            tOurs.push_back(seconds([&] { ours.step(); }));
            tBare.push_back(seconds([&] { bare.step(); }));
            tBodies.push_back(seconds([&] { bodiesOnly.step(); }));
            total += tOurs.back();
        }
        state.SetIterationTime(total);
        const double mOurs = median(tOurs), mBare = median(tBare), mBodies = median(tBodies);
        state.counters["ours_median_us"] = mOurs * 1e6;
        state.counters["bare_median_us"] = mBare * 1e6;
        state.counters["bare_no_ghosts_median_us"] = mBodies * 1e6;
        state.counters["ratio"] = mOurs / mBare;
        state.counters["ratio_no_ghosts"] = mOurs / mBodies;
        state.counters["truck_mps"] = ours.truck.body->velocity().length();
    }
}
BENCHMARK(BM_PhysicsLevelVsBareBullet)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PhysicsGameStep(benchmark::State& state) {
    core_level::CoreLevel level(makeLayout(), kCellsZ);
    for (int i = 0; i < kWarmUpSteps; ++i) level.step();
    for (auto _ : state) level.step();
}
BENCHMARK(BM_PhysicsGameStep)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

void BM_BareBulletGameStep(benchmark::State& state) {
    BareLevel level(makeLayout(), true);
    for (int i = 0; i < kWarmUpSteps; ++i) level.step();
    for (auto _ : state) level.step();
}
BENCHMARK(BM_BareBulletGameStep)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
