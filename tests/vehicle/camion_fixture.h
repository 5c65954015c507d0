/*
 * Builds trucks and cockpits in code inside an empty scene instead of loading them from a file. A
 * test calls crearCamion() or crearCabina(), adjusts the returned parts, and only then runs
 * frames, because the first frame is what starts the components. The returned structs are bundles
 * of plain pointers to objects in the scene, so they must not be used once that scene is gone.
 */
#pragma once
// A headless game (fake physics, recording audio, in-memory store) with a truck built by hand, so a
// test can set each wheel's contact and the body's velocity exactly; and, for the driver-input
// tests, a cockpit of plain widgets on a scenario object.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "common/rotation.h"
#include "controls/entrada.h"
#include "controls/volante.h"
#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_platform.h"
#include "platform/prefs.h"
#include "sound/sonido_vehiculo.h"
#include "vehicle/control_vehiculo.h"

// One physics step per frame keeps step-counted and time-counted behaviour easy to line up.
inline constexpr float kDt = 0.02f;

// Defaults give a complete four-wheel truck. Turning off cuerpo or sonido leaves that component
// out, so a test can check how the rest copes without it.
struct OpcionesCamion {
    int ruedas = 4;
    TipoTraccion traccion = TipoTraccion::TraccionCuatroPorDos;
    std::vector<float> marchas{6.0f, 3.6f, 2.4f, 1.7f};
    bool cuerpo = true;
    bool sonido = true;
};

// Pointers stay null for parts that were not built: cuerpo without a body, and sonido, motor and
// pitido without sound. The ruedas and modelos lists run in parallel, one model per wheel.
struct Camion {
    GameObject* raiz = nullptr;
    FakeRigidBody* cuerpo = nullptr;
    ControlVehiculo* control = nullptr;
    SonidoVehiculo* sonido = nullptr;
    RecordingAudioSource* motor = nullptr;
    RecordingAudioSource* pitido = nullptr;
    std::vector<FakeWheel*> ruedas;
    std::vector<GameObject*> modelos;
    GameObject* centro = nullptr;
    GameObject* volanteCabina = nullptr;
    GameObject* piloto = nullptr;

    // Converts km/h to m/s along the z axis, so 36 becomes 10. It replaces the whole velocity,
    // sideways and vertical motion included, and needs a truck built with a body.
    void kmh(float v) const { cuerpo->setVelocity({0, 0, v / 3.6f}); }
    // Every wheel on flat ground, gripping.
    void enSuelo() const {
        for (FakeWheel* w : ruedas) w->setGround(Vec3::up(), 0);
    }
};

struct Cabina {
    Entrada* entrada = nullptr;
    Button* encendido = nullptr;
    // Order matters, because the array is copied as it stands into Entrada: ignition, accelerator,
    // brake, left, right.
    std::array<Image*, 5> imagen{};
    Text* indicador = nullptr;
    Text* velocidad = nullptr;
    Button* arriba = nullptr;
    Button* abajo = nullptr;
    GameObject* panelMarcha = nullptr;
    GameObject* panelVolante = nullptr;
    GameObject* panelFlecha = nullptr;
    Volante* volante = nullptr;
};

class CamionFixture : public ::testing::Test {
protected:
    HeadlessPlatform juego{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    const AudioClip* llave = nullptr;
    const AudioClip* arranque = nullptr;
    const AudioClip* motor = nullptr;
    const AudioClip* reversa = nullptr;

    void SetUp() override {
        std::string err;
        // An empty scene gives the builders something to create objects in; ASSERT stops here if
        // it fails, since the rest would have no scene to use.
        ASSERT_TRUE(juego.engine().loadSceneJsonNow("Prueba", nlohmann::json::parse(R"({"objects":[]})"), "test", err))
            << err;
        RecordingAudio& a = juego.audio();
        // The clips are registered before they are looked up, and the pointers kept so tests can
        // compare them with what a source is playing.
        a.addClip("prueba_llave", 1);
        a.addClip("prueba_arranque", 3);
        a.addClip("prueba_motor", 2);
        a.addClip("prueba_reversa", 1);
        llave = a.clip("prueba_llave");
        arranque = a.clip("prueba_arranque");
        motor = a.clip("prueba_motor");
        reversa = a.clip("prueba_reversa");
    }

    Scene& escena() { return *juego.engine().scene(); }
    GameTime& tiempo() { return juego.engine().time(); }
    CaptureLog& log() { return juego.log(); }

    void cuadros(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) juego.engine().frame(dt);
    }
    // Rounds to the nearest whole frame: 1.5 seconds is 75 frames of 0.02, and float error in kDt
    // cannot drop one.
    void segundos(double s) { cuadros(int(std::lround(s / kDt))); }

    // Built but not started: fields may still be changed before the first frame.
    Camion crearCamion(const OpcionesCamion& o = {}) {
        Camion c;
        Scene& s = escena();
        c.raiz = s.createObject("CamionPrueba");
        c.raiz->setTag("Player");
        if (o.cuerpo) {
            c.cuerpo = c.raiz->add<FakeRigidBody>();
            c.cuerpo->mass = 12000;
        }
        c.control = c.raiz->add<ControlVehiculo>();
        if (o.sonido) c.sonido = c.raiz->add<SonidoVehiculo>();
        c.centro = s.createObject("CentroDeMasa", c.raiz);
        c.centro->setLocalPosition({0, 0.8f, 0.4f});
        c.volanteCabina = s.createObject("VolanteCabina", c.raiz);
        c.piloto = s.createObject("Piloto", c.raiz);
        ControlVehiculo& k = *c.control;
        k.CentroDeMasa = c.centro;
        k.ModeloVolante = c.volanteCabina;
        k.Piloto = c.piloto;
        k.radioMarcha = o.marchas;
        k._TipoTraccion = o.traccion;
        // Empties both lists first, so they end up holding exactly the wheels made below.
        k.ColisionRueda.clear();
        k.ModeloRueda.clear();
        for (int i = 0; i < o.ruedas; ++i) {
            GameObject* r = s.createObject("Rueda" + std::to_string(i), c.raiz);
            // Even wheels go left and odd ones right, and the integer division puts each pair on
            // an axle 2.5 further back. Wheels 0 and 1 sit at z 3, wheels 2 and 3 at 0.5, and a
            // third pair would sit at -2.
            r->setLocalPosition({i % 2 ? 1.0f : -1.0f, 0.5f, 3.0f - float(i / 2) * 2.5f});
            FakeWheel* w = r->add<FakeWheel>();
            w->setGround(Vec3::up(), 0);
            c.ruedas.push_back(w);
            // The wheel and its model are pushed in the same pass, so both lists share the index
            // i.
            k.ColisionRueda.push_back(w);
            GameObject* m = s.createObject("ModeloRueda" + std::to_string(i), c.raiz);
            c.modelos.push_back(m);
            k.ModeloRueda.push_back(m);
        }
        if (c.sonido) {
            c.motor = s.createObject("SonidoMotor", c.raiz)->add<RecordingAudioSource>();
            c.pitido = s.createObject("SonidoReversa", c.raiz)->add<RecordingAudioSource>();
            // The reversing source gets its clip and loop flag here, while the engine source is
            // left without a clip; its sounds are handed to SonidoVehiculo instead.
            c.pitido->clip = reversa;
            c.pitido->loop = true;
            SonidoVehiculo& v = *c.sonido;
            v.RecursoAudio = c.motor;
            v.RecursoReversa = c.pitido;
            v.Llave = llave;
            v.SonidoEncendido = arranque;
            v.SonidoMotor = motor;
        }
        return c;
    }

    // The cockpit on a scenario object; prefs "control" and "marcha" must be set before the first frame.
    Cabina crearCabina() {
        Cabina c;
        Scene& s = escena();
        GameObject* esc = s.createObject("Escenario");
        esc->setTag("Escenario");
        GameObject* ui = s.createObject("Interfaz");
        ui->add<Canvas>();
        // A null parent means directly under the canvas object. The Image is returned, and callers
        // reach its object to add a Button or Volante beside it.
        auto imagen = [&](const char* nombre, GameObject* padre) {
            GameObject* o = s.createObject(nombre, padre ? padre : ui);
            o->add<Layout>();
            return o->add<Image>();
        };
        c.panelMarcha = s.createObject("PanelCajaMarcha", ui);
        // The gear panel starts hidden, unlike the wheel and arrow panels, which are left as
        // created.
        c.panelMarcha->setShown(false);
        c.panelVolante = s.createObject("PanelVolante", ui);
        c.panelFlecha = s.createObject("PanelFlecha", ui);
        c.imagen[0] = imagen("BotonEncendido", nullptr);
        c.encendido = c.imagen[0]->gameObject().add<Button>();
        c.imagen[1] = imagen("Acelerador", nullptr);
        c.imagen[2] = imagen("Freno", nullptr);
        c.imagen[3] = imagen("Izquierda", c.panelFlecha);
        c.imagen[4] = imagen("Derecha", c.panelFlecha);
        c.arriba = imagen("MarchaArriba", c.panelMarcha)->gameObject().add<Button>();
        c.abajo = imagen("MarchaAbajo", c.panelMarcha)->gameObject().add<Button>();
        c.indicador = s.createObject("Indicador", ui)->add<Text>();
        c.indicador->text = "P";
        c.velocidad = s.createObject("Velocidad", ui)->add<Text>();
        Image* rueda = imagen("Volante", c.panelVolante);
        c.volante = rueda->gameObject().add<Volante>();
        // The steering wheel control acts on the image that shares its object.
        c.volante->UI_Element = rueda;

        Entrada& e = *(c.entrada = esc->add<Entrada>());
        e.PanelCajaMarcha = c.panelMarcha;
        e.BotonEncendido = c.encendido;
        e._MandoVolante = c.volante;
        e.PanelFlecha = c.panelFlecha;
        e.PanelVolante = c.panelVolante;
        // These lists are positional: Imagen follows the order of Cabina::imagen, Texto is gear
        // indicator then speed, and Boton is gear up then gear down.
        e.Imagen.assign(c.imagen.begin(), c.imagen.end());
        e.Texto = {c.indicador, c.velocidad};
        e.Boton = {c.arriba, c.abajo};
        return c;
    }
};

// Compares by the angle between the rotations, so the tolerance is in degrees and a failure
// reports how far apart they are.
inline ::testing::AssertionResult mismaRotacion(Quat a, Quat b, float tolGrados = 0.01f) {
    // q and -q are the same rotation.
    float d = std::fabs(dot(normalized(a), normalized(b)));
    // Rounding can push the dot product of two unit quaternions just above 1, where acos gives NaN
    // and equal rotations would be reported as different.
    if (d > 1) d = 1;
    // The dot product is the cosine of half the angle, hence the doubling: 0.7071 gives about
    // 0.785 radians, doubled and converted to 90 degrees.
    const float grados = 2 * std::acos(d) * 57.29578f;
    if (grados <= tolGrados) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << grados << " degrees";
}
