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
    Camera& cab() { return comp<Camera>("Cabina"); }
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

TEST_F(ControlCamaraTest, SwitchesCycleChaseOverviewCabAndTheChaseRunsExactlyWithTheMainCamera) {
    seconds(0.3);
    EXPECT_FALSE(cab().enabled());
    // From the overview the cycle goes on to the cab, the chase camera and the overview again.
    for (int expected : {2, 0, 1, 2, 0}) {
        control()._SiguienteCamara();
        EXPECT_EQ(control().camaraActual, expected);
        EXPECT_EQ(main().enabled(), expected == 0);
        EXPECT_EQ(second().enabled(), expected == 1);
        EXPECT_EQ(cab().enabled(), expected == 2);
        EXPECT_EQ(chase().enabled(), expected == 0);
        EXPECT_EQ(chaseRuns(), expected == 0);
        EXPECT_EQ(prefs().getInt("camara"), expected + 1) << "the choice is kept in the save";
    }
}

TEST_F(ControlCamaraTest, TheSavedChoiceOpensTheDriveAndAnUnknownOneOpensTheOverview) {
    struct Case {
        int saved, opens;
    } cases[] = {{1, 0}, {3, 2}, {2, 1}, {0, 1}, {9, 1}, {-4, 1}};
    for (Case c : cases) {
        prefs().setInt("camara", c.saved);
        loadCameras(false, true);
        seconds(0.3);
        EXPECT_EQ(control().camaraActual, c.opens) << "saved " << c.saved;
        EXPECT_EQ(main().enabled(), c.opens == 0) << "saved " << c.saved;
        EXPECT_EQ(cab().enabled(), c.opens == 2) << "saved " << c.saved;
    }
}

TEST_F(ControlCamaraTest, ASceneWithoutACabCameraCyclesTheOtherTwo) {
    std::string scene = cameraScene(false, true);
    scene.replace(scene.find("CamaraCabina"), 12, "SinCabina");
    load(scene, "Escenario");
    seconds(0.3);
    for (int expected : {0, 1, 0}) {
        control()._SiguienteCamara();
        EXPECT_EQ(control().camaraActual, expected);
    }
}

TEST_F(ControlCamaraTest, TheNextCameraKeySwitchesThroughTheDriverInput) {
    seconds(0.3);
    Input& in = engine().input();
    for (int expected : {2, 0}) {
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
