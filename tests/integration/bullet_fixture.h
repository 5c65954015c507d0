#pragma once
// A headless game on the real Bullet back end, for integration tests of the truck, the trailer and
// the cameras with real wheels, joints, triggers and casts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/game_components.h"
#include "app/physics_choice.h"
#include "controls/entrada.h"
#include "engine/headless/headless_platform.h"

class BulletFixture : public ::testing::Test {
protected:
    HeadlessPlatform game{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents, makeSimPhysics()};

    Scene& load(const std::string& json) {
        std::string err;
        bool ok = game.engine().loadSceneJsonNow("Escenario", nlohmann::json::parse(json), "test", err);
        EXPECT_TRUE(ok) << err;
        return *game.engine().scene();
    }
    Scene& scene() { return *game.engine().scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.engine().frame(1.0f / 60);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // Steps the selector towards `marcha`, a shift a frame; four steps reach any position.
    void selectGear(Entrada& e, int marcha) {
        for (int i = 0; i < 4 && e.marchaActual != marcha; ++i) {
            if (e.marchaActual < marcha) e._MarchaArriba();
            else e._MarchaAbajo();
            frames(1);
        }
    }
    // One frame of pedalling to hold `target` km/h from `kmh` now, with a margin so it does not hunt.
    void holdSpeed(Entrada& e, float kmh, float target) {
        if (kmh < target - 0.5f) e._Acelerador();
        else e._SueltaAcelerador();
        e._Freno(kmh > target + 1.5f);
        frames(1);
    }
    template <class T> T& comp(const std::string& path) {
        GameObject* o = scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
};

// A flat static ground; `slopePercent` tilts it so the truck faces uphill.
inline std::string groundJson(double slopePercent = 0) {
    double angle = -std::atan(slopePercent / 100) * 180 / M_PI;
    return R"({"name":"Suelo","rotation":[)" + std::to_string(angle) +
           R"(,0,0],"components":[{"type":"BoxCollider","layer":1,"size":[400,1,400]}],"position":[0,-0.5,0]})";
}
