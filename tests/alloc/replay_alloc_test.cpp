// Recording a run costs no allocation per frame: the log writes into storage reserved when the
// level starts, whatever the frames bring (a changing clock, steering, cockpit events).
#include <gtest/gtest.h>

#include "alloc/alloc_counter.h"
#include "app/game_components.h"
#include "controls/entrada.h"
#include "engine/headless/headless_platform.h"
#include "replay/repeticion.h"
#include "support/truck_test_scene.h"

TEST(ReplayAllocation, RecordingFramesAllocatesNothing) {
    HeadlessPlatform juego{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    juego.prefs().setInt("control", 1);
    std::string err;
    ASSERT_TRUE(loadTruckTestScene(juego.engine(), err)) << err;
    Engine& motor = juego.engine();
    Scene& s = *motor.scene();
    Repeticion* grabacion = s.find("Escenario")->add<Repeticion>();
    motor.frame(1 / 60.f);
    Entrada* e = s.find("Escenario")->getComponent<Entrada>();
    ASSERT_NE(e, nullptr);
    e->_Encendido();
    for (int i = 0; i < 300; ++i) motor.frame(1 / 60.f);
    auto frame = [&](int i) {
        if (i % 7 == 0) e->_Volante(i % 2 == 0);
        if (i % 7 == 3) e->_SoltarVolante();
        if (i % 11 == 0) e->_Acelerador();
        if (i % 11 == 5) e->_Freno(true), e->_Freno(false);
        motor.frame(0.012f + float(i % 9) * 0.001f);
    };
    for (int i = 0; i < 60; ++i) frame(i);  // warm-up: one of every kind of frame

    const std::size_t bytesAntes = grabacion->registro().bytes().size();
    AllocationScope alloc;
    for (int i = 0; i < 600; ++i) frame(i);
    EXPECT_EQ(alloc.count(), 0);
    EXPECT_FALSE(grabacion->reproduciendo);
    EXPECT_GE(grabacion->cuadro, 900);
    EXPECT_GT(grabacion->registro().bytes().size(), bytesAntes + 600 * 5) << "every counted frame was written";
}
