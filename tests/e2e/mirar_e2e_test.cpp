// Touch look and zoom on the real driving scene through the simulator's pointer lines, which reach
// the game as the window's fingers and mouse do: a drag on the view turns the chase camera, a drag
// on the zoom strip moves it in or out, a mouse drag turns it as a finger does, and a finger that
// keeps dragging after another one lifts keeps the camera following it.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/sim_process.h"

using nlohmann::json;

namespace {

const std::string kCamara = "#Player/PivotCamara/MainCamera";

class Vista {
public:
    Vista() : sim_({"--memory-prefs"}) {
        sim_.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2}}}});
        sim_.send({{"scene", "Escenario"}});
        sim_.send({{"seconds", 1.5}});
    }
    SimProcess& sim() { return sim_; }
    // Yaw, pitch and ten times the distance, as the camera keeps them.
    json monto() { return sim_.ask({{"get", kCamara}, {"component", "Camara"}, {"field", "Monto"}}); }
    double yaw() { return sim_.ask({{"pose", kCamara}})["angles"][1].get<double>(); }
    void pointer(const char* phase, int id, double x, double y) {
        sim_.send({{"pointer", phase}, {"id", id}, {"x", x}, {"y", y}});
    }
    // A drag in a few steps, a frame each, the way a hand moves.
    void drag(int id, double x0, double y0, double dx, double dy, bool lift = true) {
        pointer("down", id, x0, y0);
        sim_.send({{"frames", 1}});
        for (int i = 1; i <= 4; ++i) {
            pointer("drag", id, x0 + dx * i / 4, y0 + dy * i / 4);
            sim_.send({{"frames", 1}});
        }
        if (lift) pointer("up", id, x0 + dx, y0 + dy);
        sim_.send({{"frames", 30}});  // the camera settles
    }

private:
    SimProcess sim_;
};

double angleBetween(double a, double b) { return std::remainder(a - b, 360.0); }

TEST(MirarE2E, AFingerOrTheMouseDraggedAcrossTheViewTurnsTheCamera) {
    double turned[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "finger" : "mouse");
        Vista v;
        const json before = v.monto();
        const double yaw0 = v.yaw();
        v.drag(which == 0 ? 0 : -1, 400, 500, 120, 0);
        const json after = v.monto();
        EXPECT_LT(after[0].get<double>(), before[0].get<double>() - 10) << after;
        EXPECT_EQ(after[2], before[2]) << "a look drag changed the distance";
        turned[which] = angleBetween(v.yaw(), yaw0);
        EXPECT_GT(std::abs(turned[which]), 10) << "the camera did not turn";
        EXPECT_EQ(v.sim().finish(), 0) << v.sim().errors();
    }
    EXPECT_NEAR(turned[0], turned[1], 0.5) << "the mouse and a finger turn the view differently";
}

TEST(MirarE2E, ADragOnTheZoomStripMovesTheCameraInAndOut) {
    Vista v;
    const json before = v.monto();
    // The zoom strip sits at the right edge, a little below the middle (1280x720 screen, 300 to
    // 380 pixels up from the bottom).
    v.drag(0, 1220, 305, 0, 70);
    const json up = v.monto();
    EXPECT_NE(up[2], before[2]) << "the zoom drag did not change the distance";
    EXPECT_EQ(up[0], before[0]) << "the zoom drag turned the view";
    v.drag(0, 1220, 375, 0, -70);
    EXPECT_NEAR(v.monto()[2].get<double>(), before[2].get<double>(), 1e-3) << "down again is back where it was";
    EXPECT_EQ(v.sim().finish(), 0) << v.sim().errors();
}

TEST(MirarE2E, TheViewFollowsItsFingerWhenAnEarlierFingerLifts) {
    Vista v;
    // Finger 0 holds the throttle pedal; finger 1 drags the view; finger 0 lets go mid-drag.
    v.sim().send({{"press", "Interfaz/VentanaMando/Acelerador"}});
    v.drag(1, 400, 500, 60, 0, false);
    const double mid = v.monto()[0].get<double>();
    v.sim().send({{"release", "Interfaz/VentanaMando/Acelerador"}});
    v.sim().send({{"frames", 1}});
    for (int i = 1; i <= 4; ++i) {
        v.pointer("drag", 1, 460 + 15 * i, 500);
        v.sim().send({{"frames", 1}});
    }
    const double end = v.monto()[0].get<double>();
    v.pointer("up", 1, 520, 500);
    // The second half of the drag turned the view as far again as the first.
    EXPECT_LT(end, mid - 10) << "the view stopped following the finger still down";
    EXPECT_EQ(v.sim().finish(), 0) << v.sim().errors();
}

}  // namespace
