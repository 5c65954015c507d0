// The 12 t truck as a scene on Bullet: it settles on either kind of ground, drives forward on its
// rear wheels with its object following, freezes when made kinematic, and template copies of it
// get bodies of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/rotation.h"
#include "physics_scene/scene_rigs.h"

using namespace scene_rigs;

namespace {

// Leaves height out, since suspension travel moves things up and down.
float planar(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Sets wheels 2 to 5, the driven ones in truck(). The torque lasts only while the truck's cruise
// is 0: with a positive cruise, CruiseDriver overwrites it on every fixed update.
void setDrive(SceneWorld& w, const std::string& truck, float perWheel) {
    for (int i = 2; i < 6; ++i) w.get<Wheel>(truck + "/Rueda" + std::to_string(i))->motorTorque = perWheel;
}

}  // namespace

class SceneTruckOnGround : public ::testing::TestWithParam<Ground> {};

TEST_P(SceneTruckOnGround, SettlesOnItsWheelsAndStaysPut) {
    SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(scene({ground(GetParam()), truck({})}), err)) << err;
    w.seconds(3);
    GameObject& camion = *w.find("Camion");
    RigidBody& rb = *camion.getComponent<RigidBody>();
    EXPECT_LT(rb.velocity().length(), 0.05f);
    EXPECT_NEAR(camion.position().y, 0.0f, 0.1f) << "the frame rests at ground level on compressed springs";
    EXPECT_GT(dot(camion.up(), Vec3::up()), 0.999f);

    const Collider* suelo = w.find("Suelo")->getComponent<Collider>();
    // The suspension forces have to add up to the body's weight, 12000 * 9.81 = 117720 N, within 3
    // %. The six 90 kg wheels would add 4.5 %, so the expected load is the body's alone.
    float load = 0;
    for (int i = 0; i < 6; ++i) {
        Wheel& rueda = *w.get<Wheel>("Camion/Rueda" + std::to_string(i));
        WheelHit hit;
        ASSERT_TRUE(rueda.groundHit(hit)) << "wheel " << i;
        EXPECT_EQ(hit.collider, suelo);
        EXPECT_GT(hit.normal.y, 0.99f);
        EXPECT_GT(hit.force, 0.0f);
        load += hit.force;
        EXPECT_EQ(rueda.attachedRigidBody(), &rb);
    }
    EXPECT_NEAR(load, 12000 * 9.81f, 12000 * 9.81f * 0.03f) << "the wheels carry the truck";

    // Three more seconds without input show up slow creep that a low speed alone would not reveal.
    Vec3 rest = camion.position();
    w.seconds(3);
    EXPECT_LT((camion.position() - rest).length(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, SceneTruckOnGround, ::testing::Values(Ground::Mesh, Ground::Box),
                         [](const auto& row) { return row.param == Ground::Mesh ? "Mesh" : "Box"; });

TEST(SceneTruckDriving, RearWheelTorqueMovesItForwardAndItsObjectFollows) {
    SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(scene({ground(Ground::Mesh), truck({})}), err)) << err;
    // Lets the truck drop the 0.05 m onto its springs before the start is taken.
    w.seconds(1);
    GameObject& camion = *w.find("Camion");
    GameObject& frontal = *w.find("Camion/Frontal");
    Vec3 start = camion.position();
    // Four wheels at 2000 N·m and 0.5 m radius push with 16000 N, about 1.3 m/s² for 12 t. Without
    // losses that is 6 m and 4 m/s after 3 s, so the limits below ask for about half.
    setDrive(w, "Camion", 2000);
    w.seconds(3);

    Vec3 moved = camion.position() - start;
    EXPECT_GT(moved.z, 3.0f);
    EXPECT_LT(std::fabs(moved.x), 0.3f);
    EXPECT_GT(camion.getComponent<RigidBody>()->velocity().z, 2.0f);
    // Children ride on the object the body writes to.
    EXPECT_NEAR(frontal.position().z - camion.position().z, 4.6f, 0.05f);

    Wheel& trasera = *w.get<Wheel>("Camion/Rueda2");
    EXPECT_GT(trasera.rpm(), 0.0f) << "driven wheels roll forward";
    Vec3 p;
    Quat q;
    // The pose is that of the wheel itself, which hangs below its mount at 0.75 m, so only the
    // horizontal distance to the mount is compared.
    trasera.worldPose(p, q);
    EXPECT_LT(planar(p, w.find("Camion/Rueda2")->position()), 0.02f) << "the wheel centre sits under its mount";
    EXPECT_NEAR(p.y, 0.5f, 0.1f) << "the wheel centre is a radius above the ground";
}

TEST(SceneTruckDriving, KinematicFreezesTheBodyUntilCodeMovesIt) {
    SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(scene({ground(Ground::Box), truck({})}), err)) << err;
    GameObject& camion = *w.find("Camion");
    RigidBody& rb = *camion.getComponent<RigidBody>();
    w.seconds(0.5f);
    setDrive(w, "Camion", 2000);
    w.seconds(2);
    // The truck must really be moving, or the zero velocity checked next would prove nothing.
    ASSERT_GT(rb.velocity().length(), 1.0f);

    rb.setKinematic(true);
    // Checked before any step: the velocity has to be gone as soon as the switch is made.
    EXPECT_EQ(rb.velocity(), Vec3{});
    Vec3 frozen = camion.position();
    w.seconds(1);
    EXPECT_LT((camion.position() - frozen).length(), 1e-4f) << "motor torque does not move a kinematic body";

    // A kinematic body goes where its object is put.
    camion.setPosition(frozen + Vec3{8, 0, 0});
    // One step lets the new object position reach the physics world before the rays are cast.
    w.step();
    RaycastHit hit;
    ASSERT_TRUE(w.physics().rayCast(frozen + Vec3{8, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider->attachedRigidBody(), &rb);
    // From 10 m up, a 9.5 m ray ends about 0.5 m above the ground, so it cannot hit the ground. At
    // z -1 it would cross the cargo box had the body stayed.
    EXPECT_FALSE(w.physics().rayCast(frozen + Vec3{0, 10, -1}, {0, -1, 0}, 9.5f, hit)) << "nothing left behind";

    // The wheels still hold the 2000 N·m set earlier, so no new torque is needed for it to drive
    // on.
    rb.setKinematic(false);
    Vec3 released = camion.position();
    w.seconds(2);
    EXPECT_GT(camion.position().z - released.z, 0.5f) << "dynamic again, it drives on";
}

TEST(SceneTruckTemplate, EachCopyGetsItsOwnBodies) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("rigpark_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    TruckSetup setup;
    setup.position = {};
    // References are written relative to the truck's own root, "." and "Rueda0", so they can
    // resolve within each copy instead of to one named object in the scene.
    setup.asTemplate = true;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(dir / "templates" / "camion.json") << truck(setup).dump();

    SceneWorld w(dir.string());
    std::string err;
    ASSERT_TRUE(w.load(scene({ground(Ground::Box)}), err)) << err;
    GameObject* original = w.engine().files().prototype(w.scene(), "camion", err);
    ASSERT_NE(original, nullptr) << err;
    const std::size_t groundOnly = w.physics().world().bodies().size();
    w.step();
    EXPECT_EQ(w.physics().world().bodies().size(), groundOnly) << "a prototype builds no bodies";

    GameObject* a = w.scene().instantiate(*original, {-8, 0.05f, 0}, {});
    GameObject* b = w.scene().instantiate(*original, {8, 0.05f, 0}, fromEuler(0, 90, 0));
    // Checked with no step in between, so the bodies must exist as soon as instantiate returns.
    // One per copy: the wheels and child colliders add none.
    EXPECT_EQ(w.physics().world().bodies().size(), groundOnly + 2);
    w.seconds(1);
    RigidBody* rbA = a->getComponent<RigidBody>();
    RigidBody* rbB = b->getComponent<RigidBody>();
    ASSERT_NE(rbA, rbB);
    EXPECT_EQ(a->findChild("Rueda3")->getComponent<Wheel>()->attachedRigidBody(), rbA);
    EXPECT_EQ(b->findChild("Rueda3")->getComponent<Wheel>()->attachedRigidBody(), rbB);

    Vec3 startA = a->position(), startB = b->position();
    // Reaches the wheels through the copy's own object, not by scene path as setDrive does, so
    // only this copy gets torque.
    for (int i = 2; i < 6; ++i) a->findChild("Rueda" + std::to_string(i))->getComponent<Wheel>()->motorTorque = 2000;
    w.seconds(3);
    EXPECT_GT(a->position().z - startA.z, 3.0f);
    EXPECT_LT(planar(b->position(), startB), 0.05f) << "driving one copy leaves the other parked";
    // The 90 degree yaw given at instantiate turns forward from +z to +x.
    EXPECT_GT(b->forward().x, 0.99f) << "the copy keeps the pose it was made at";

    // Saved first because `a` must not be used once it is destroyed.
    const Vec3 lastA = a->position();
    a->destroy();
    w.step();
    EXPECT_EQ(w.physics().world().bodies().size(), groundOnly + 1);
    RaycastHit hit;
    // Cast where the copy stood: any collider left there would be hit before the ground.
    ASSERT_TRUE(w.physics().rayCast(lastA + Vec3{0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, w.find("Suelo")->getComponent<Collider>()) << "the destroyed copy's colliders are gone";
    std::filesystem::remove_all(dir);
}
