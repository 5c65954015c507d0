// The driver input: start-up, ignition, pedals and arrows, gear selector, frame order, read-outs
// and the keyboard mapping, with a hand-built truck and cockpit.
#include <cmath>
#include <string>

#include "parking/control_parqueo.h"
#include "platform/input.h"
#include "vehicle/camion_fixture.h"

namespace {

// Gives each test a truck and a cockpit whose Entrada has been through its start-up frame. Tests
// press controls by calling the handlers on e or by setting keys, let time pass with cuadros
// (frames) or segundos (seconds), then read the result from the cockpit widgets and the truck's
// wheels. The pointers are valid only after preparar has run.
class EntradaTest : public CamionFixture {
protected:
    Camion c;
    Cabina cab;
    Entrada* e = nullptr;
    ControlVehiculo* k = nullptr;
    // Counts completed engine starts, as reported by the arranqueCompletado hook.
    int arranques = 0;

    // control 0 on-screen wheel / 1 arrows; marcha 0 manual / 1 automatic.
    void preparar(int control = 1, int marcha = 0) {
        // The preferences have to be stored before the frame at the end of this method, because
        // Entrada takes its control scheme and gearbox mode from them when it starts.
        juego.prefs().setInt("control", control);
        juego.prefs().setInt("marcha", marcha);
        c = crearCamion();
        k = c.control;
        cab = crearCabina();
        e = cab.entrada;
        // The hook is handed the Entrada that finished starting, which must be the one under test.
        e->ganchos.arranqueCompletado = [this](Entrada& quien) {
            EXPECT_EQ(&quien, e);
            ++arranques;
        };
        cuadros(1);
    }
    // Call this only with the engine off and the key idle, because _Encendido is a toggle and
    // would stop a running engine. The wait is just over the four seconds a start takes. A failed
    // ASSERT returns from this helper only, so the calling test still carries on.
    void arrancarMotor() {
        e->_Encendido();
        segundos(4.02);
        ASSERT_TRUE(e->encendido);
    }
    // Reads the palette that Entrada colours its widgets from, so the tests compare palette
    // entries and not literal colours.
    Color color(int i) const { return e->_Color[std::size_t(i)]; }
    Input& teclado() { return juego.engine().input(); }
};

TEST_F(EntradaTest, StartReadsControlSchemeAndGearboxModeOnce) {
    struct {
        int control, marcha;
        bool volante, flecha, manual, automatico;
    } casos[] = {
        {0, 0, true, false, true, false},
        {1, 1, false, true, false, true},
        {2, 2, true, true, false, false},  // both panels as authored; neither mode
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.control);
        // Start-up happens once per Entrada, so each row needs a new set-up. preparar then points
        // c, cab, e and k at the new objects.
        SetUp();
        preparar(caso.control, caso.marcha);
        EXPECT_EQ(e->control, caso.control);
        EXPECT_EQ(cab.panelVolante->shown(), caso.volante);
        EXPECT_EQ(cab.panelFlecha->shown(), caso.flecha);
        EXPECT_EQ(e->manual, caso.manual);
        EXPECT_EQ(e->automatico, caso.automatico);
        EXPECT_EQ(e->_ControlVehiculo, k);
        EXPECT_EQ(e->_ControlParqueo, nullptr);
    }
    // The parking controller is found on the same object even while it is still switched off.
    SetUp();
    Cabina otra = crearCabina();
    // Added before the first frame of otra, so that its start-up can find it. The members e and
    // cab still refer to the cockpit from before SetUp, which is why the check goes through otra.
    ControlParqueo* parqueo = otra.entrada->gameObject().add<ControlParqueo>();
    parqueo->setEnabled(false);
    cuadros(1);
    EXPECT_EQ(otra.entrada->_ControlParqueo, parqueo);
}

TEST_F(EntradaTest, IgnitionStartsInFourSecondsAndStopsInThree) {
    preparar(1, 0);
    e->_Encendido();
    // estado changes with the switch, while encendido follows only when the start is complete. The
    // key's image tells the phases apart: color(3) starting, color(0) running, color(2) stopping
    // and color(1) off.
    EXPECT_EQ(e->estado, 1);
    EXPECT_TRUE(cab.panelMarcha->shown());
    EXPECT_EQ(e->marchaActual, 0);
    EXPECT_EQ(cab.indicador->text, "N");
    EXPECT_EQ(cab.imagen[0]->color, color(3));
    EXPECT_FALSE(cab.encendido->interactable);
    EXPECT_EQ(c.motor->clip, llave) << "the ignition sound starts with the switch";
    // 3.96 s and then 0.06 s more bracket the four-second mark, so a start that is slightly early
    // or late fails.
    segundos(3.96);
    EXPECT_FALSE(e->encendido);
    EXPECT_EQ(arranques, 0);
    segundos(0.06);
    EXPECT_TRUE(e->encendido);
    EXPECT_EQ(cab.imagen[0]->color, color(0));
    EXPECT_TRUE(cab.encendido->interactable);
    EXPECT_EQ(arranques, 1) << "the stopwatch hook runs at the end of the start";
    EXPECT_EQ(c.motor->clip, motor) << "drivable when the running-engine sound begins";

    e->_Encendido();
    // Stopping is not the mirror of starting: the engine counts as off immediately, but the key
    // stays locked for three more seconds.
    EXPECT_EQ(e->estado, 0);
    EXPECT_FALSE(e->encendido) << "off at once";
    EXPECT_FALSE(c.sonido->encendido);
    EXPECT_FALSE(cab.panelMarcha->shown());
    EXPECT_EQ(cab.indicador->text, "N");
    EXPECT_EQ(cab.imagen[0]->color, color(2));
    EXPECT_FALSE(cab.encendido->interactable);
    segundos(2.96);
    EXPECT_EQ(cab.imagen[0]->color, color(2));
    segundos(0.06);
    EXPECT_EQ(cab.imagen[0]->color, color(1));
    EXPECT_TRUE(cab.encendido->interactable);

    // The key is usable again at this point, so a whole second start can run.
    arrancarMotor();
    EXPECT_EQ(arranques, 2) << "every completed start; the stopwatch decides whether it cares";
}

TEST_F(EntradaTest, AutomaticModeSelectsDriveAndKeepsItWhenSwitchedOff) {
    preparar(1, 1);
    // A limit other than the 90 that the gear selector test expects shows whether selecting drive
    // overwrites it.
    k->limiteVelocidad = 80;
    e->_Encendido();
    EXPECT_EQ(e->marchaActual, 1);
    EXPECT_EQ(cab.indicador->text, "1");
    EXPECT_EQ(k->limiteVelocidad, 80) << "drive keeps the authored limit";
    segundos(4.02);
    // The second call switches off. The panel goes away, but the selector stays at 1.
    e->_Encendido();
    cuadros(1);
    EXPECT_EQ(e->marchaActual, 1);
    EXPECT_FALSE(cab.panelMarcha->shown());
}

TEST_F(EntradaTest, IgnitionButtonShownOnlyAtTwoKmhOrLess) {
    preparar();
    // 2 km/h in metres per second. The conversion back may round to either side of 2, so the loops
    // below nudge v one float at a time.
    float v = 2 / 3.6f;
    c.cuerpo->setVelocity({0, 0, v});
    // Land on exactly 2 km/h as the truck computes it.
    while (k->velocidadActual() < 2) c.cuerpo->setVelocity({0, 0, v = std::nextafter(v, 1.0f)});
    while (k->velocidadActual() > 2) c.cuerpo->setVelocity({0, 0, v = std::nextafter(v, 0.0f)});
    // An exact match is needed, since the test is about the boundary itself: at 2 the key is still
    // shown.
    ASSERT_EQ(k->velocidadActual(), 2.0f);
    cuadros(1);
    EXPECT_TRUE(cab.encendido->gameObject().shown());
    // One float step above the boundary is enough to hide the key.
    c.cuerpo->setVelocity({0, 0, std::nextafter(v, 1.0f)});
    cuadros(1);
    EXPECT_FALSE(cab.encendido->gameObject().shown());
    c.kmh(0);
    cuadros(1);
    EXPECT_TRUE(cab.encendido->gameObject().shown());
}

TEST_F(EntradaTest, ThrottleDrivesOnlyWhileTheEngineRuns) {
    preparar(1, 1);
    // The pedal stays held from here on. Its press is remembered while the engine is off or
    // starting, but no torque may reach the wheels.
    e->_Acelerador();
    cuadros(5);
    EXPECT_EQ(c.ruedas[2]->motorTorque, 0) << "engine off";
    e->_Encendido();
    e->_Acelerador();
    segundos(3.9);
    EXPECT_EQ(c.ruedas[2]->motorTorque, 0) << "still starting";
    segundos(0.2);
    // The start completes at 4 s and the held pedal takes effect without a new press: 3000 * 0.5 *
    // 6 = 9000.
    EXPECT_FLOAT_EQ(c.ruedas[2]->motorTorque, 3000 * 0.5f * 6.0f);
    // Switched off with the pedal still held: the torque of the last running frame must not stay.
    e->_Encendido();
    cuadros(1);
    for (FakeWheel* w : c.ruedas) EXPECT_EQ(w->motorTorque, 0) << "engine off, pedal held";
    e->_SueltaAcelerador();
    e->_Acelerador();
    cuadros(5);
    for (FakeWheel* w : c.ruedas) EXPECT_EQ(w->motorTorque, 0) << "engine off, pedal pressed again";

    // The brake works with the engine off.
    e->_Freno(true);
    cuadros(1);
    EXPECT_FLOAT_EQ(c.ruedas[0]->brakeTorque, 1000);
    e->_Freno(false);
    cuadros(1);
    EXPECT_FLOAT_EQ(c.ruedas[0]->brakeTorque, 0);
}

TEST_F(EntradaTest, PedalsSetCommandsAndColours) {
    preparar(1, 0);
    // No frames run from here to the end of the test, so what it sees is the direct effect of each
    // handler. The commands change even though the start has not finished.
    e->_Encendido();  // manual: neutral
    e->_Acelerador();
    EXPECT_EQ(e->acelerador, 0) << "neutral ignores the throttle";
    EXPECT_EQ(cab.imagen[1]->color, color(0)) << "but the pedal still lights";
    e->_SueltaAcelerador();
    EXPECT_EQ(cab.imagen[1]->color, color(4));

    e->_MarchaAbajo();  // reverse
    e->_Acelerador();
    // The throttle command carries the direction: -1 in reverse, 0 in neutral and 1 in drive.
    EXPECT_EQ(e->acelerador, -1);
    e->_Freno(true);
    EXPECT_EQ(e->acelerador, 0) << "the brake cancels the throttle";
    EXPECT_EQ(e->freno, 1);
    EXPECT_EQ(cab.imagen[2]->color, color(1));
    e->_Freno(false);
    // Letting go of the brake does not bring the throttle back, so the driver has to press the
    // pedal again.
    EXPECT_EQ(e->acelerador, 0) << "and it stays cancelled with the pedal still held";
    EXPECT_EQ(e->freno, 0);
    EXPECT_EQ(cab.imagen[2]->color, color(4));

    // From reverse, the first step reaches neutral and the second drive.
    e->_MarchaArriba();
    e->_MarchaArriba();  // drive
    e->_Acelerador();
    EXPECT_EQ(e->acelerador, 1);

    e->_Volante(true);
    // Left is -1 and right is 1. color(2) lights the arrow in use and color(4) is the resting
    // colour.
    EXPECT_EQ(e->volante, -1);
    EXPECT_EQ(cab.imagen[3]->color, color(2));
    e->_Volante(false);
    EXPECT_EQ(e->volante, 1);
    EXPECT_EQ(cab.imagen[4]->color, color(2));
    // One release handler serves both arrows, so it has to put out both lights.
    e->_SoltarVolante();
    EXPECT_EQ(e->volante, 0);
    EXPECT_EQ(cab.imagen[3]->color, color(4));
    EXPECT_EQ(cab.imagen[4]->color, color(4));
}

TEST_F(EntradaTest, GearSelectorStepsThroughParkReverseNeutralDrive) {
    struct Paso {
        const char* boton;  // "up" or "down"
        int selector;
        const char* texto;
        bool neutra, reversa, bloqueo, camionReversa;
        float limite;
        int color;
        bool arriba, abajo;  // buttons interactable afterwards
        bool pitido;
    };
    const Paso pasos[] = {
        {"down", -1, "R", false, true, false, true, 12, 1, true, true, true},
        {"down", -2, "P", false, false, true, false, 90, 1, true, false, false},
        {"down", -2, "P", false, false, true, false, 90, 1, true, false, false},
        {"up", -1, "R", false, true, false, true, 12, 1, true, true, true},
        {"up", 0, "N", true, false, false, false, 90, 3, true, true, false},
        {"up", 1, "1", false, false, false, false, 60, 0, false, true, false},
        {"up", 1, "1", false, false, false, false, 60, 0, false, true, false},
    };
    preparar(1, 0);
    k->limiteVelocidad = 60;  // the truck's own top speed, which drive gives back
    e->_Encendido();  // neutral, both buttons on
    for (const Paso& p : pasos) {
        SCOPED_TRACE(std::string(p.boton) + " to " + p.texto);
        if (std::string(p.boton) == "up") e->_MarchaArriba();
        else e->_MarchaAbajo();
        EXPECT_EQ(e->marchaActual, p.selector);
        EXPECT_EQ(cab.indicador->text, p.texto);
        EXPECT_EQ(e->neutra, p.neutra);
        EXPECT_EQ(e->reversa, p.reversa);
        EXPECT_EQ(e->bloqueo, p.bloqueo);
        EXPECT_EQ(k->reversa, p.camionReversa);
        EXPECT_EQ(k->limiteVelocidad, p.limite);
        EXPECT_EQ(cab.indicador->color, color(p.color));
        EXPECT_EQ(cab.arriba->interactable, p.arriba);
        EXPECT_EQ(cab.abajo->interactable, p.abajo);
        EXPECT_EQ(c.pitido->isPlaying(), p.pitido);
    }
}

TEST_F(EntradaTest, InDriveTheSelectorFollowsTheTrucksGear) {
    preparar(1, 1);
    e->_Encendido();
    // The truck counts its gears from 0 while the selector's first drive position is 1, so truck
    // gear 2 appears as 3.
    k->marchaActual = 2;
    cuadros(1);
    EXPECT_EQ(e->marchaActual, 3);
    EXPECT_EQ(cab.indicador->text, "3");
    // The press lowers the selector from 3 to 2, which is not one of the park, reverse, neutral or
    // drive positions. The next frame copies the truck's gear over it again.
    e->_MarchaAbajo();  // 2: above drive, no entry applies
    EXPECT_FALSE(e->neutra);
    cuadros(1);
    EXPECT_EQ(e->marchaActual, 3) << "still in drive";
    // Truck gear 0 brings the selector to 1, and one step down from there is neutral.
    k->marchaActual = 0;
    cuadros(1);
    e->_MarchaAbajo();
    EXPECT_EQ(e->marchaActual, 0) << "only from first gear does drive drop to neutral";
    EXPECT_TRUE(e->neutra);
}

TEST_F(EntradaTest, SpeedReadOutRoundsHalfAwayAndPadsToTwoDigits) {
    preparar();
    // Lifts the limiter out of the way, since it would otherwise cut the speeds near 99 and above
    // before they are displayed.
    k->limiteVelocidad = 200;
    struct {
        float kmh;
        const char* texto;
    } casos[] = {{0, "00"}, {5.4f, "05"}, {99.4f, "99"}, {99.6f, "100"}, {123.4f, "123"}};
    for (const auto& caso : casos) {
        c.kmh(caso.kmh);
        cuadros(1);
        EXPECT_EQ(cab.velocidad->text, caso.texto) << caso.kmh;
    }
}

TEST_F(EntradaTest, FrameDrivesTheTruckInItsCallingOrder) {
    preparar(1, 0);
    arrancarMotor();
    // The limiter (aids) runs before steering reads the speed: 100 km/h is cut to 90 first.
    c.kmh(100);
    e->_Volante(false);
    cuadros(1);
    // With the speed cut to 90 the angle is 45 - 30 = 15. Steering from the uncut 100 would give
    // about 11.7.
    EXPECT_NEAR(k->anguloVolante, 45 - 90.0f / 3, 1e-3f);
    // Park's lock comes after the service brake: 4000 with the pedal held or not.
    e->_MarchaAbajo();
    e->_MarchaAbajo();
    e->_Acelerador();
    EXPECT_EQ(e->acelerador, 0) << "park gives the throttle no direction";
    for (bool pedal : {true, false}) {
        e->_Freno(pedal);
        cuadros(1);
        // The pedal alone sets 1000 when held and 0 when released, so 4000 in both passes shows
        // that the lock has the last word.
        for (FakeWheel* w : c.ruedas) EXPECT_FLOAT_EQ(w->brakeTorque, 4000);
        for (FakeWheel* w : c.ruedas) EXPECT_EQ(w->motorTorque, 0);
    }
}

TEST_F(EntradaTest, SteeringComesFromTheWheelOrTheArrows) {
    // An angle of -100 on the wheel means -0.5, while the right arrow means 1. The two pull in
    // opposite directions, so the sign tells which source was used. Scheme 0 takes the wheel, and
    // schemes 1 and 2 take the arrows.
    struct {
        int control;
        float esperado;
    } casos[] = {{0, -0.5f}, {1, 1}, {2, 1}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.control);
        SetUp();
        preparar(caso.control);
        cab.volante->wheelAngle = -100;
        cab.volante->wheelBeingHeld = true;
        e->_Volante(false);
        cuadros(1);
        EXPECT_FLOAT_EQ(e->volante, caso.esperado);
    }
}

TEST_F(EntradaTest, KeyboardActsLikeTheCockpitControls) {
    // Scheme 0 brings in the on-screen wheel, and automatic mode puts the selector in drive, so W
    // gives a command of 1.
    preparar(0, 1);
    int camaras = 0;
    e->ganchos.siguienteCamara = [&] { ++camaras; };
    arrancarMotor();

    // Setting a key does nothing by itself; the frame that follows reads it.
    teclado().setKey(KeyCode::W, true);
    cuadros(1);
    EXPECT_EQ(e->acelerador, 1);
    EXPECT_EQ(cab.imagen[1]->color, color(0));
    teclado().setKey(KeyCode::S, true);
    cuadros(1);
    EXPECT_EQ(e->freno, 1);
    EXPECT_EQ(e->acelerador, 0) << "braking cancels the held throttle key too";
    teclado().setKey(KeyCode::S, false);
    teclado().setKey(KeyCode::W, false);
    cuadros(1);
    EXPECT_EQ(e->freno, 0);

    // Keys left alone never override the touch pedals.
    e->_Acelerador();
    // Three frames with no key down must not be taken as a key release, which would let go of the
    // pedal.
    cuadros(3);
    EXPECT_EQ(e->acelerador, 1);

    // Steering keys take over from the on-screen wheel while held, and until they are back at the centre.
    cab.volante->wheelAngle = 100;
    cab.volante->wheelBeingHeld = true;
    teclado().setKey(KeyCode::Left, true);
    // Longer than the roughly 0.6 s from centre to full lock.
    segundos(1);
    EXPECT_EQ(e->volante, -1);
    EXPECT_EQ(cab.imagen[3]->color, color(2));
    teclado().setKey(KeyCode::Left, false);
    teclado().setKey(KeyCode::D, true);
    // Covers about 0.4 s back to the centre and 0.6 s out to the right lock.
    segundos(1.2);
    EXPECT_EQ(e->volante, 1);
    EXPECT_EQ(cab.imagen[3]->color, color(4));
    teclado().setKey(KeyCode::D, false);
    cuadros(1);
    // After a single frame the keyboard value has only started to fall from 1, so it is still
    // above the wheel's 0.5.
    EXPECT_GT(e->volante, 0.5f) << "still returning";
    segundos(0.5);
    EXPECT_FLOAT_EQ(e->volante, 0.5f) << "the wheel again";

    teclado().setKey(KeyCode::C, true);
    cuadros(3);
    // The key is held for three frames, so only the change from up to down may count.
    EXPECT_EQ(camaras, 1) << "one request per press";
}

// A pedal held through selector changes drives the way the selector points now, or not at all.
TEST_F(EntradaTest, HeldThrottleFollowsTheSelectedGear) {
    preparar(1, 0);
    arrancarMotor();  // manual: neutral
    e->_MarchaAbajo();  // reverse
    e->_Acelerador();
    // -9000, the reverse torque on wheels 2 and 3. Forward has the same size with the opposite
    // sign.
    const float atras = -3000 * 0.5f * 6.0f;
    struct Paso {
        const char* boton;
        const char* texto;
        // The command and the wheel torque expected with the pedal held throughout. It is not
        // pressed again between rows, so each gear change has to work the command out anew.
        float acelerador, par;
    } pasos[] = {
        {"up", "N", 0, 0},
        {"up", "1", 1, -atras},
        {"down", "N", 0, 0},
        {"down", "R", -1, atras},
        {"down", "P", 0, 0},
        {"up", "R", -1, atras},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(std::string(p.boton) + " to " + p.texto);
        if (std::string(p.boton) == "up") e->_MarchaArriba();
        else e->_MarchaAbajo();
        ASSERT_EQ(cab.indicador->text, p.texto);
        // The torque reaches the wheels in a frame, not in the gear handler.
        cuadros(1);
        EXPECT_EQ(e->acelerador, p.acelerador);
        EXPECT_FLOAT_EQ(c.ruedas[2]->motorTorque, p.par);
        EXPECT_FLOAT_EQ(c.ruedas[3]->motorTorque, p.par);
    }
    // Released, or cancelled by the brake, the pedal gives nothing in the next gear either.
    e->_Freno(true);
    e->_Freno(false);
    e->_MarchaArriba();
    e->_MarchaArriba();
    EXPECT_EQ(e->acelerador, 0);
    // Pressed and released in drive, then two steps down to reverse: a remembered press would show
    // up as -1.
    e->_Acelerador();
    e->_SueltaAcelerador();
    e->_MarchaAbajo();
    e->_MarchaAbajo();
    EXPECT_EQ(e->acelerador, 0);
}

// The keyboard's and the gamepad's ignition are the on-screen key: only while it is shown and not
// in the middle of a start or a stop.
TEST_F(EntradaTest, IgnitionFromKeysObeysTheKeysGuard) {
    // Presses E or the gamepad's A for a single frame and then lets go, so that a later call
    // counts as a new press.
    auto pulsar = [&](bool gamepad) {
        if (gamepad) {
            teclado().setPad(PadAxes{true});
            teclado().pressPad(PadButton::A);
        } else {
            teclado().setKey(KeyCode::E, true);
        }
        cuadros(1);
        teclado().setKey(KeyCode::E, false);
        teclado().setPad(PadAxes{true});
    };
    for (bool gamepad : {false, true}) {
        SCOPED_TRACE(gamepad ? "gamepad" : "keyboard");
        // The framework has already run SetUp for the first pass; only the second needs it again.
        if (gamepad) SetUp();
        preparar(1, 0);
        pulsar(gamepad);
        EXPECT_EQ(e->estado, 1);
        segundos(1);
        pulsar(gamepad);  // a second press while starting is ignored, as on the greyed key
        EXPECT_EQ(e->estado, 1);
        // Together with the second waited above this passes the four-second mark. Had the second
        // press been accepted, the engine would be off by now.
        segundos(3.1);
        EXPECT_TRUE(e->encendido);
        EXPECT_EQ(cab.imagen[0]->color, color(0));
        // Moving: the key is hidden and the engine keeps running.
        c.kmh(20);
        pulsar(gamepad);
        EXPECT_FALSE(cab.encendido->gameObject().shown());
        EXPECT_EQ(e->estado, 1);
        EXPECT_TRUE(e->encendido);
        c.kmh(0);
        // At rest the key is back, so the same press now stops the engine.
        pulsar(gamepad);
        EXPECT_EQ(e->estado, 0);
        EXPECT_FALSE(e->encendido);
        pulsar(gamepad);  // still stopping
        EXPECT_EQ(e->estado, 0);
        // Just over the three seconds that a stop takes, after which the key accepts presses
        // again.
        segundos(3.1);
        pulsar(gamepad);
        EXPECT_EQ(e->estado, 1);
    }
}

TEST_F(EntradaTest, GearAndPauseKeysActLikeTheirButtons) {
    preparar(1, 0);
    int pausas = 0;
    e->ganchos.pausa = [&] { ++pausas; };
    // The second frame lets the release be seen. Without it, repeated presses of one key would
    // look like a single long press.
    auto tecla = [&](KeyCode cual) {
        teclado().setKey(cual, true);
        cuadros(1);
        teclado().setKey(cual, false);
        cuadros(1);
    };
    arrancarMotor();
    ASSERT_TRUE(cab.panelMarcha->shown());
    // F steps down and R steps up, starting from neutral. The repeated rows press against park and
    // drive, the two ends of the selector.
    const struct {
        KeyCode tecla;
        const char* texto;
    } pasos[] = {{KeyCode::F, "R"}, {KeyCode::F, "P"}, {KeyCode::F, "P"}, {KeyCode::R, "R"},
                 {KeyCode::R, "N"}, {KeyCode::R, "1"}, {KeyCode::R, "1"}};
    for (const auto& p : pasos) {
        tecla(p.tecla);
        EXPECT_EQ(cab.indicador->text, p.texto);
    }
    // A hidden gear panel (switched off, manual mode) cannot be reached by keys either.
    cab.panelMarcha->setShown(false);
    tecla(KeyCode::F);
    EXPECT_EQ(cab.indicador->text, "1");
    // Pausing does not depend on the gear panel, which is still hidden.
    tecla(KeyCode::Escape);
    EXPECT_EQ(pausas, 1);
}

// About 0.6 s from the centre to full lock, a little less back, and the on-screen wheel turns along.
TEST_F(EntradaTest, KeyboardSteeringRampsAndTurnsTheWheelImage) {
    preparar(0, 1);
    // Full lock of the on-screen wheel; the angles below are fractions of it.
    const float tope = cab.volante->maximumSteeringAngle;
    teclado().setKey(KeyCode::D, true);
    cuadros(1);
    EXPECT_NEAR(e->volante, kDt / Entrada::kSegundosAlTope, 1e-5f) << "no jump to full lock";
    // The first frame already used kDt of the time, so 0.3 s have passed in total, half the way to
    // full lock.
    segundos(0.3 - kDt);
    EXPECT_NEAR(e->volante, 0.5f, 0.02f);
    EXPECT_NEAR(cab.volante->wheelAngle, 0.5f * tope, 0.02f * tope);
    EXPECT_TRUE(mismaRotacion(cab.volante->UI_Element->gameObject().localRotation(), fromEuler(0, 0, -0.5f * tope), 4))
        << "the image turns clockwise with the steering";
    // 0.62 s in total, a little past the time to full lock, so the value must have stopped at
    // exactly 1.
    segundos(0.32);
    EXPECT_EQ(e->volante, 1);
    // The truck is standing, so the speed takes nothing off the 45 degrees.
    EXPECT_NEAR(k->anguloVolante, 45, 0.01f);
    teclado().setKey(KeyCode::D, false);
    segundos(0.2);
    // Half the way back takes 0.2 s, against 0.3 s on the way out.
    EXPECT_NEAR(e->volante, 0.5f, 0.02f) << "back at the return rate";
    segundos(0.22);
    EXPECT_EQ(e->volante, 0);
    EXPECT_EQ(cab.volante->wheelAngle, 0);
    // Reversing direction passes the centre at the return rate first.
    teclado().setKey(KeyCode::A, true);
    segundos(0.6);
    teclado().setKey(KeyCode::A, false);
    teclado().setKey(KeyCode::D, true);
    // From about -1, 0.4 s at the return rate just reaches the centre. At the slower outward rate
    // the value would still be near -0.33.
    segundos(0.4);
    EXPECT_NEAR(e->volante, 0, 0.04f);
}

// Exercises the static step function by itself, so no truck or cockpit is needed.
TEST(RampaVolante, StepsTowardsTheTargetAtTheRateOfItsDirection) {
    const float dt = 0.1f;
    struct Caso {
        // Moving away from the centre uses kSegundosAlTope, and moving towards it uses
        // kSegundosAlCentro, even when the target lies on the far side, as from -0.5 to 1. A step
        // that would pass the target stops on it: from 0.95 the result is 1.
        float actual, objetivo, esperado;
    } casos[] = {
        {0, 1, dt / Entrada::kSegundosAlTope},
        {0, -1, -dt / Entrada::kSegundosAlTope},
        {1, 0, 1 - dt / Entrada::kSegundosAlCentro},
        {-0.5f, 1, -0.5f + dt / Entrada::kSegundosAlCentro},
        {0.95f, 1, 1},  // never past the target
        {0.1f, 0, 0},
        {0.3f, 0.3f, 0.3f},
    };
    for (const Caso& c : casos)
        EXPECT_FLOAT_EQ(Entrada::rampaVolante(c.actual, c.objetivo, dt), c.esperado) << c.actual << " to " << c.objetivo;
}

}  // namespace
