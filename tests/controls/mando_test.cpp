// A game controller drives through the same commands as the keyboard.
#include <gtest/gtest.h>

#include "controls/entrada.h"
#include "controls/mando_conduccion.h"
#include "level/game_fixture.h"
#include "platform/input.h"

TEST(LeerMando, ControllerJoinsTheKeyboard) {
    struct Case {
        PadAxes pad;
        bool botonA;  // the ignition button
        KeyCode held;
        bool acelerar, frenar;
        float girar;
        bool encender;
    } cases[] = {
        {{true, 0, 0.5f, 0}, false, KeyCode::Unknown, true, false, 0, false},
        {{true, 0, 0.2f, 0.9f}, false, KeyCode::Unknown, false, true, 0, false},
        {{true, 0.1f, 0, 0}, false, KeyCode::Unknown, false, false, 0, false},  // inside the dead zone
        {{true, -0.7f, 0, 0}, false, KeyCode::Unknown, false, false, -0.7f, false},
        {{true, 0.8f, 0, 0}, false, KeyCode::A, false, false, -1, false},  // a held key beats the stick
        {{true, 0, 0, 0}, true, KeyCode::W, true, false, 0, true},
        {{false, -1, 1, 1}, true, KeyCode::Unknown, false, false, 0, false},  // not attached: ignored
    };
    for (auto& c : cases) {
        // A new Input for each case, so that no key or button stays held from the case before.
        Input in;
        in.setPad(c.pad);
        if (c.botonA) in.pressPad(PadButton::A);
        in.setKey(c.held, true);
        MandoConduccion m = leerMando(in);
        EXPECT_EQ(m.acelerar, c.acelerar);
        EXPECT_EQ(m.frenar, c.frenar);
        EXPECT_FLOAT_EQ(m.girar, c.girar);
        EXPECT_EQ(m.encender, c.encender);
    }
}

class MandoEntradaTest : public GameFixture {};

TEST_F(MandoEntradaTest, ControllerButtonsPressTheCockpit) {
    load(R"({"objects":[{"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada"}]}]})");
    step();
    Entrada& e = comp<Entrada>("Escenario");
    int pausas = 0;
    // The hook is replaced by a counter, so the test sees one pause call for one press.
    e.ganchos.pausa = [&] { ++pausas; };
    MandoConduccion m;
    m.encender = true;
    m.pausa = true;
    // The commands are handed over directly, with no pad attached, which keeps reading and
    // applying apart.
    e.aplicarMando(m);
    EXPECT_EQ(e.estado, 1);
    EXPECT_EQ(pausas, 1);
}
