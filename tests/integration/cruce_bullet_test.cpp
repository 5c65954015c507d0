// The crossing car on real Bullet: it sees every part of every rig standing across its lap (low
// bumper, drawbar, chassis, boxes) and waits short of it, never striking or shoving it; and its
// lap is led round the parking zone.
#include "integration/bullet_fixture.h"
#include "othervehicles/cruce_carro.h"
#include "platform/physics.h"

namespace {
struct Caso {
    const char* que;
    const char* plantilla;
    float z;  // where along the rig (its own z) the car's lap crosses it
};
}  // namespace

class CruceBullet : public BulletFixture {};

TEST_F(CruceBullet, TheCarWaitsShortOfEveryPartOfAStandingRig) {
    const Caso casos[] = {
        {"truck 0's chassis behind its cab", "camiones/camion0", -1.0f},
        {"truck 1's box", "camiones/camion1", -2.0f},
        {"truck 2's chassis", "camiones/camion2", 0.0f},
        {"the tractor's low rear bumper", "camiones/camion3", -2.45f},
        {"the drawbar trailer's drawbar", "remolques/remolque0", 4.5f},
        {"the semi-trailer's box", "remolques/remolque1", -2.0f},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The rig lies along z at the origin; the car drives along +x towards it from 14 m off.
        load(R"({"objects":[)" + groundJson() + R"(,
          {"template":")" + std::string(c.plantilla) + R"(","name":"Rig","position":[0,0.3,)" + std::to_string(-c.z) + R"(]},
          {"template":"coches/coche_cruce","name":"Coche","position":[-14,0.3,0],"rotation":[0,90,0],
           "overrides":{".":{"CruceCarro":{"Ruta":[[30,0.5,0],[30,0.5,40],[-30,0.5,40],[-30,0.5,0]],
                                           "velocidad":16,"retraso":0,"puntoActual":0}}}}]})");
        frames(2);
        GameObject* rig = scene().find("Rig");
        ASSERT_NE(rig, nullptr);
        // Settled on its wheels (a trailer on its legs) before the car sets off.
        seconds(1.5);
        const Vec3 antes = rig->position();
        seconds(8);
        const Vec3 despues = rig->position();
        EXPECT_LT((despues - antes).length(), 0.03f) << "the car shoved the rig";
        const Vec3 coche = scene().find("Coche")->position();
        EXPECT_LT(coche.x, -2.5f) << "the car drove into the rig";
        EXPECT_GT(coche.x, -12.0f) << "the car never set off";
        EXPECT_TRUE(comp<CruceCarro>("Coche").cediendo);
        // No contact between them at any time of the wait.
        ContactHit hits[16];
        const int n = scene().find("Coche")->getComponent<RigidBody>()->contacts(hits, 16);
        for (int i = 0; i < n; ++i) EXPECT_NE(hits[i].collider->layer, layers::kRig) << hits[i].collider->gameObject().path();
    }
}

// A stretch of the lap through the zone is led round it, on the side that strays least.
TEST(CruceRuta, AStretchThroughTheZoneGoesRoundItsCorners) {
    CruceCarro::Rectangulo zona{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 3, 10};
    struct {
        const char* que;
        std::vector<Vec3> ruta;
        std::size_t puntos;
    } casos[] = {
        {"a lap clear of the zone", {{-20, 0, 20}, {20, 0, 20}, {20, 0, 30}, {-20, 0, 30}}, 4},
        {"a stretch clipping the zone's end", {{-20, 0, 8}, {20, 0, 8}, {20, 0, 30}, {-20, 0, 30}}, 6},
        {"a point inside the zone", {{-20, 0, 8}, {0, 0, 0}, {20, 0, 8}, {20, 0, 30}, {-20, 0, 30}}, 6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        const std::vector<Vec3> r = CruceCarro::rodear(c.ruta, zona);
        EXPECT_EQ(r.size(), c.puntos);
        for (std::size_t i = 0; i < r.size(); ++i) {
            const Vec3 a = r[i], b = r[(i + 1) % r.size()];
            for (float t = 0; t <= 1.0f; t += 0.01f) {
                const Vec3 p = a + (b - a) * t;
                EXPECT_FALSE(std::fabs(p.x) < 2.99f && std::fabs(p.z) < 9.99f)
                    << "stretch " << i << " enters the zone at " << p.x << ", " << p.z;
            }
        }
        if (r.size() == 6) {
            // Round the near end (z = +10), not the far one.
            for (const Vec3& p : r) EXPECT_GT(p.z, 0) << p.x << ", " << p.z;
        }
    }
}
