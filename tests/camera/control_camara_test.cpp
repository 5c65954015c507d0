/*
 * Checks how the switcher hands the view between the main and second cameras and turns the chase
 * component on or off. Start-up has two stages: slot 0 is filled at once, slot 1 only after a
 * wait, and then the second camera shows while the chase already runs. From there each switch ties
 * the chase to the main camera.
 */
#include "camera/camera_fixture.h"
#include "platform/input.h"

namespace {

class ControlCamaraTest : public CameraFixture {
protected:
    void SetUp() override {
        loadCameras(/*chase*/ false, /*switcher*/ true);
        step();
    }
    ControlCamara& control() { return comp<ControlCamara>("Escenario"); }
    Camera& main() { return *cameraObject().getComponent<Camera>(); }
    Camera& second() { return comp<Camera>("Camara1"); }
    // Whether the chase camera really runs: a physics step casts only when it does.
    bool chaseRuns() {
        std::size_t n = physics().casts.size();
        step();
        return physics().casts.size() > n;
    }
};

TEST_F(ControlCamaraTest, StartUpShowsTheSecondCameraAfterAFifthOfASecondWithTheChaseBehind) {
    EXPECT_EQ(control().camaraActual, 1);
    EXPECT_EQ(control().Camara[0], &main());
    EXPECT_EQ(control().Camara[1], nullptr);
    EXPECT_TRUE(main().enabled() && second().enabled());  // untouched until the wait is over
    // SetUp has already used 0.02 s, so this reaches 0.18 s, short of the 0.2 s wait; the next
    // 0.06 s passes it.
    seconds(0.16);
    EXPECT_EQ(control().Camara[1], nullptr);
    EXPECT_FALSE(chase().enabled());
    seconds(0.06);
    EXPECT_EQ(control().Camara[1], &second());
    EXPECT_TRUE(second().enabled());
    EXPECT_FALSE(main().enabled());
    EXPECT_TRUE(chase().enabled());
    EXPECT_TRUE(chaseRuns());
}

TEST_F(ControlCamaraTest, SwitchesAlternateAndTheChaseRunsExactlyWithTheMainCamera) {
    seconds(0.3);
    struct State {
        int actual;
        bool mainOn;
    } after[] = {{0, true}, {1, false}, {0, true}, {1, false}};
    for (auto& s : after) {
        control()._SiguienteCamara();
        EXPECT_EQ(control().camaraActual, s.actual);
        EXPECT_EQ(main().enabled(), s.mainOn);
        EXPECT_EQ(second().enabled(), !s.mainOn);
        EXPECT_EQ(chase().enabled(), s.mainOn);
        EXPECT_EQ(chaseRuns(), s.mainOn);
    }
}

TEST_F(ControlCamaraTest, TheNextCameraKeySwitchesThroughTheDriverInput) {
    seconds(0.3);
    Input& in = engine().input();
    // The step with the key up lets the second press count as a new one.
    for (int expected : {0, 1}) {
        in.setKey(KeyCode::C, true);
        step();
        in.setKey(KeyCode::C, false);
        step();
        EXPECT_EQ(control().camaraActual, expected);
    }
}

TEST_F(ControlCamaraTest, SwitchBeforeTheStartUpHasFilledBothSlotsDoesNothing) {
    // Slot 1 is still empty here. The call must leave camaraActual at 1 so that start-up can
    // finish as usual.
    control()._SiguienteCamara();
    EXPECT_EQ(control().camaraActual, 1);
    EXPECT_TRUE(main().enabled() && second().enabled());
    EXPECT_FALSE(chase().enabled());
    seconds(0.3);
    EXPECT_TRUE(second().enabled());
    EXPECT_FALSE(main().enabled());
    EXPECT_TRUE(chase().enabled());
}

}  // namespace
