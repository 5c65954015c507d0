// A trailer level played through the real simulator on the real scenes and physics: back onto the
// trailer, couple, tow it a little, release it at rest, drive away and leave it standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "e2e/sim_process.h"

using nlohmann::json;

namespace {

const std::string kMando = "Interfaz/VentanaMando/";
const std::string kRemolque = kMando + "Remolque/";

class RemolqueE2E : public ::testing::Test {
protected:
    SimProcess sim{{"--memory-prefs"}};

    json get(const std::string& path, const std::string& type, const std::string& field) {
        return sim.ask({{"get", path}, {"component", type}, {"field", field}});
    }
    bool active(const std::string& path) { return sim.ask({{"active", path}}); }
    void click(const std::string& path) {
        sim.send({{"press", path}});
        sim.send({{"release", path}});
    }
    void hold(const std::string& control, bool down) {
        bool& state = held_[control];
        if (state == down) return;
        state = down;
        sim.send({{down ? "press" : "release", kMando + control}});
    }
    void seconds(double s) { sim.send({{"seconds", s}}); }
    double kmh() { return get("#Player", "ControlVehiculo", "velocidadActual"); }
    bool coupled() { return get("#Player/Quinta", "Enganche", "enganchado"); }
    // Whether the trailer's joint holds on to a body (the truck) rather than the ground.
    bool attached() { return !get(trailer_, "Joint", "connectedBody").is_null(); }
    json pose(const std::string& path) { return sim.ask({{"pose", path}}); }
    double z(const std::string& path) { return pose(path)["position"][2]; }
    double footHeight() { return pose(trailer_ + "/Patas/Soporte/Pie")["position"][1]; }
    // Nose up or down, degrees.
    double pitch() { return std::remainder(pose(trailer_)["angles"][0].get<double>(), 360.0); }
    std::vector<std::string> log() { return sim.ask({{"log", true}}).get<std::vector<std::string>>(); }
    static long count(const std::vector<std::string>& l, const std::string& s) { return std::count(l.begin(), l.end(), s); }

    void loadTrailerLevel() {
        sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 8}, {"nivelDisponible", 9},
                              {"control", 1}, {"marcha", 0}}}});
        sim.send({{"scene", "Escenario"}});
        seconds(1.5);
        json t = sim.ask({{"find", "Remolque"}});
        ASSERT_TRUE(t.is_string()) << "level 8 has no trailer";
        trailer_ = t.get<std::string>();
    }
    void startEngine() {
        click(kMando + "Encendido");
        seconds(4.2);
        ASSERT_TRUE(get("Escenario", "Entrada", "encendido"));
    }
    // Holds a low speed with the pedals until `done`, or gives up after `limit` seconds.
    template <class Done> bool creep(double target, double limit, Done done) {
        for (double t = 0; t < limit; t += 0.05) {
            if (done()) return true;
            double v = kmh();
            hold("Acelerador", v < target);
            hold("Freno", v > target + 2);
            seconds(0.05);
        }
        return done();
    }
    void stop() {
        hold("Acelerador", false);
        hold("Freno", true);
        for (int i = 0; i < 100 && kmh() > 0.1; ++i) seconds(0.1);
        seconds(0.5);
    }

    std::string trailer_;
    std::map<std::string, bool> held_;
};

TEST_F(RemolqueE2E, CoupleTowReleaseAtRestAndDriveAway) {
    loadTrailerLevel();
    // Waiting on its legs: level, feet on the ground, and no release button to press.
    EXPECT_NEAR(pitch(), 0, 1.0);
    EXPECT_NEAR(footHeight(), 0, 0.08);
    EXPECT_FALSE(active(kRemolque + "Soltar"));
    log();

    startEngine();
    click(kMando + "PanelCajaMarcha/Abajo");  // N -> R
    ASSERT_TRUE(creep(3, 20, [&] { return coupled(); })) << "the hitch never reached the trailer";
    // The cue: a notice and the coupling clunk; the release button waits for the legs.
    seconds(0.1);
    EXPECT_TRUE(active(kRemolque + "Enganchado"));
    EXPECT_EQ(get("Interfaz/VentanaMando/Remolque", "AudioSource", "clip"), "enganche");
    EXPECT_FALSE(active(kRemolque + "Soltar"));
    stop();
    seconds(1.5);  // the legs go up
    std::vector<std::string> l = log();
    EXPECT_EQ(count(l, "ENGANCHADO"), 1);
    EXPECT_TRUE(attached());
    EXPECT_TRUE(active(kRemolque + "Soltar"));
    EXPECT_GT(footHeight(), 0.3);

    // Tow it a few metres: it follows, level.
    hold("Freno", false);
    click(kMando + "PanelCajaMarcha/Arriba");  // R -> N
    click(kMando + "PanelCajaMarcha/Arriba");  // N -> 1
    const double from = z(trailer_);
    ASSERT_TRUE(creep(5, 20, [&] { return z(trailer_) > from + 6; }));
    stop();
    EXPECT_NEAR(pitch(), 0, 1.5);
    EXPECT_TRUE(attached());
    EXPECT_FALSE(active(kRemolque + "Enganchado"));  // the notice has gone

    // Release at rest: the legs come down, then the trailer is let go where it stands.
    click(kRemolque + "Soltar");
    seconds(0.3);
    EXPECT_TRUE(active(kRemolque + "Bajando"));
    EXPECT_FALSE(active(kRemolque + "Soltar"));
    EXPECT_TRUE(attached());
    seconds(2.0);
    l = log();
    EXPECT_EQ(count(l, "DES - ENGANCHANDO"), 1);
    EXPECT_EQ(count(l, "DES - ENGANCHADO"), 1);
    EXPECT_FALSE(attached());
    EXPECT_TRUE(active(kRemolque + "Suelto"));
    EXPECT_FALSE(active(kRemolque + "Bajando"));
    EXPECT_EQ(get("Interfaz/VentanaMando/Remolque", "AudioSource", "clip"), "suelta");
    EXPECT_FALSE(active(kRemolque + "Soltar"));
    EXPECT_NEAR(footHeight(), 0, 0.08);
    EXPECT_NEAR(pitch(), 0, 1.0);

    // Drive away: the trailer stays where it was left, level, and does not couple again.
    const json left = pose(trailer_);
    hold("Freno", false);
    ASSERT_TRUE(creep(8, 20, [&] { return z("#Player") > left["position"][2].get<double>() + 20; }));
    stop();
    l = log();
    EXPECT_EQ(count(l, "ENGANCHADO"), 0);
    EXPECT_EQ(count(l, "PUEDE ENGANCHARSE"), 1);
    EXPECT_FALSE(coupled());
    EXPECT_FALSE(attached());
    EXPECT_FALSE(active(kRemolque + "Soltar"));
    const json now = pose(trailer_);
    for (int i : {0, 1, 2}) EXPECT_NEAR(now["position"][i].get<double>(), left["position"][i].get<double>(), 0.05) << i;
    EXPECT_NEAR(pitch(), 0, 1.0);
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

// Reversing on full lock folds the rig until the drawbar's stop holds it: the trailer never swings
// through the truck (the two bodies do not collide with each other).
TEST_F(RemolqueE2E, JackknifeStopsAtTheDrawbarLimit) {
    loadTrailerLevel();
    startEngine();
    click(kMando + "PanelCajaMarcha/Abajo");  // N -> R
    ASSERT_TRUE(creep(3, 20, [&] { return coupled(); }));
    hold("PanelFlecha/Izquierda", true);
    double widest = 0;
    for (int i = 0; i < 80; ++i) {
        double v = kmh();
        hold("Acelerador", v < 5);
        seconds(0.1);
        const double truck = pose("#Player")["angles"][1], trailer = pose(trailer_)["angles"][1];
        widest = std::max(widest, std::abs(std::remainder(truck - trailer, 360.0)));
    }
    EXPECT_GT(widest, 60) << "the rig never folded";
    EXPECT_LT(widest, 80);
    EXPECT_TRUE(attached());
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

}  // namespace
