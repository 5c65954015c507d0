#include "level/game_fixture.h"
#include "othervehicles/carro.h"

namespace {

// Two test cars: "Sensor" facing +x at (10, 0, 20), "Delante" ahead of it; a wall and an untagged
// part of the car ahead.
const char* kScene = R"({"objects":[
  {"template":"test/car_prueba","name":"Sensor","position":[10,0,20],"rotation":[0,90,0]},
  {"template":"test/car_prueba","name":"Delante","position":[16,0,20],"rotation":[0,90,0],
   "children":[{"name":"Parachoques","tag":"Untagged","components":[{"type":"BoxCollider"}]}]},
  {"name":"Muro","components":[{"type":"BoxCollider"}]}
]})";

class CarroTest : public GameFixture {
protected:
    void SetUp() override {
        load(kScene);
        step();
    }
    Carro& sensor() { return comp<Carro>("Sensor"); }
    Carro& ahead() { return comp<Carro>("Delante"); }
    void queue(Collider* c) {
        RaycastHit h;
        h.collider = c;
        h.distance = 2;
        physics().castResults.push_back(h);
    }
};

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Nothing in the game runs the sensor: a car with something right ahead casts nothing and stays
// a normal dynamic body, whatever its flag says.
TEST_F(CarroTest, SensorNeverRunsOnItsOwn) {
    sensor().freno = true;
    queue(&comp<BoxCollider>("Delante"));
    step(10);
    EXPECT_TRUE(physics().casts.empty());
    EXPECT_FALSE(comp<RigidBody>("Sensor").isKinematic);
    EXPECT_TRUE(sensor().freno);
    EXPECT_FALSE(ahead().freno);
}

TEST_F(CarroTest, SensorRoutineCastsThreeRaysAheadAndTellsTheCarItHits) {
    enum Other { None, Car, CarPart, Wall };
    struct Case {
        int hitOn;  // 1-based ray that hits, 0 for none
        Other what;
        bool ownFreno;
        std::size_t casts;
        bool aheadFreno;  // what the car ahead holds afterwards (it starts true when a part is hit)
    } cases[] = {
        {0, None, true, 3, false},   // nothing ahead: the car stops braking
        {1, Car, false, 1, true},    // the first hit ends the tests
        {2, Car, true, 2, true},
        {3, CarPart, true, 3, false},  // a hit part not tagged "Carro" tells its car false
        {2, Wall, true, 2, false},
    };
    for (auto& k : cases) {
        physics().casts.clear();
        physics().castResults.clear();
        sensor().freno = k.ownFreno;
        ahead().freno = k.what == CarPart;
        Collider* target = k.what == Car       ? &comp<BoxCollider>("Delante")
                           : k.what == CarPart ? &comp<BoxCollider>("Delante/Parachoques")
                           : k.what == Wall    ? &comp<BoxCollider>("Muro")
                                               : nullptr;
        for (int r = 1; r <= 3; ++r) queue(r == k.hitOn ? target : nullptr);
        sensor()._Sensor();

        // Front of the box (4.4 long) plus the world-axis offsets; the side rays one unit either way.
        const Vec3 f{12.3f, 0.5f, 20.1f}, right{0, 0, -1}, dir{1, 0, 0};
        expectNear(sensor().VectorF, f);
        expectNear(sensor().VectorL, f);
        const Vec3 origins[3] = {f, f - right, f + right};
        ASSERT_EQ(physics().casts.size(), k.casts) << k.hitOn;
        for (std::size_t i = 0; i < k.casts; ++i) {
            expectNear(physics().casts[i].from, origins[i]);
            expectNear(physics().casts[i].to, origins[i] + dir * sensor().rango);
        }
        const bool own = k.hitOn == 0 ? false : k.ownFreno;
        EXPECT_EQ(sensor().freno, own);
        EXPECT_EQ(comp<RigidBody>("Sensor").isKinematic, own);
        EXPECT_EQ(ahead().freno, k.aheadFreno) << k.hitOn;
    }
}

}  // namespace
