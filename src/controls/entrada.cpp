#include "controls/entrada.h"

#include <algorithm>
#include <cmath>

#include "camera/camara.h"
#include "camera/campo_tactil.h"

#include "common/numtext.h"
#include "controls/volante.h"
#include "level/claves.h"
#include "parking/control_parqueo.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/time.h"
#include "sound/sonido_vehiculo.h"
#include "vehicle/control_vehiculo.h"

namespace {
// Phones drive with the touch cockpit only; every other build also reads the keyboard.
#if defined(__ANDROID__)
constexpr bool kTeclado = false;
#else
constexpr bool kTeclado = true;
#endif

// Colour roles of _Color.
constexpr std::size_t kArrancado = 0, kParado = 1, kApagando = 2, kArrancando = 3, kSuelto = 4;
// Imagen and Texto slots.
constexpr std::size_t kImgEncendido = 0, kImgAcelerador = 1, kImgFreno = 2, kImgIzquierda = 3, kImgDerecha = 4;
constexpr std::size_t kTxtMarcha = 0, kTxtVelocidad = 1;
constexpr std::size_t kBotonArriba = 0, kBotonAbajo = 1;
}  // namespace

void Entrada::describe(TypeBuilder<Entrada>& t) {
    // _Camara (after freno) and _CampoTactil (after _ControlVehiculo) join the description when
    // the camera subsystem describes Camara and CampoTactil.
    t.field<&Entrada::estado>("estado")
        .field<&Entrada::encendido>("encendido")
        .field<&Entrada::PanelCajaMarcha>("PanelCajaMarcha")
        .field<&Entrada::BotonEncendido>("BotonEncendido")
        .field<&Entrada::activarCronometro>("activarCronometro")
        .field<&Entrada::marchaActual>("marchaActual")
        .field<&Entrada::neutra>("neutra")
        .field<&Entrada::reversa>("reversa")
        .field<&Entrada::bloqueo>("bloqueo")
        .field<&Entrada::manual>("manual")
        .field<&Entrada::automatico>("automatico")
        .field<&Entrada::control>("control")
        .field<&Entrada::volante>("volante")
        .field<&Entrada::acelerador>("acelerador")
        .field<&Entrada::freno>("freno")
        .field<&Entrada::_Camara>("_Camara")
        .field<&Entrada::_MandoVolante>("_MandoVolante")
        .field<&Entrada::_ControlVehiculo>("_ControlVehiculo")
        .field<&Entrada::_CampoTactil>("_CampoTactil")
        .field<&Entrada::_ControlParqueo>("_ControlParqueo")
        .field<&Entrada::PanelFlecha>("PanelFlecha")
        .field<&Entrada::PanelVolante>("PanelVolante")
        .field<&Entrada::Imagen>("Imagen")
        .field<&Entrada::Texto>("Texto")
        .field<&Entrada::Boton>("Boton")
        .field<&Entrada::_Color>("_Color")
        .op<&Entrada::_Encendido>("_Encendido")
        .op<&Entrada::_Acelerador>("_Acelerador")
        .op<&Entrada::_SueltaAcelerador>("_SueltaAcelerador")
        .op<&Entrada::_Freno>("_Freno")
        .op<&Entrada::_Volante>("_Volante")
        .op<&Entrada::_SoltarVolante>("_SoltarVolante")
        .op<&Entrada::_MarchaArriba>("_MarchaArriba")
        .op<&Entrada::_MarchaAbajo>("_MarchaAbajo")
        .op<&Entrada::_Conducir>("_Conducir");
}

std::vector<Color> Entrada::coloresPorDefecto() {
    return {
        {0.20f, 0.78f, 0.35f, 1},  // started, throttle held, drive: green
        {0.86f, 0.20f, 0.18f, 1},  // stopped, brake held, reverse and park: red
        {1.00f, 0.55f, 0.10f, 1},  // stopping, arrow held: orange
        {1.00f, 0.85f, 0.25f, 1},  // starting, neutral: yellow
        {0.93f, 0.93f, 0.93f, 1},  // released: light grey
    };
}

// ---- helpers -------------------------------------------------------------------------------------

SonidoVehiculo* Entrada::sonidoCamion() const { return _ControlVehiculo ? _ControlVehiculo->_SonidoVehiculo : nullptr; }

void Entrada::pintar(std::size_t imagen, std::size_t color) {
    if (imagen < Imagen.size() && Imagen[imagen] && color < _Color.size()) Imagen[imagen]->color = _Color[color];
}

void Entrada::texto(std::size_t cual, std::string_view s) {
    if (cual < Texto.size() && Texto[cual]) Texto[cual]->setText(s);
}

void Entrada::colorTexto(std::size_t cual, std::size_t color) {
    if (cual < Texto.size() && Texto[cual] && color < _Color.size()) Texto[cual]->color = _Color[color];
}

void Entrada::botonActivo(std::size_t cual, bool activo) {
    if (cual < Boton.size() && Boton[cual]) Boton[cual]->interactable = activo;
}

// ---- start and frame -----------------------------------------------------------------------------

void Entrada::start() {
    _Mando();
    _ControlParqueo = getComponent<ControlParqueo>();
    GameObject* camion = scene().findWithTag("Player");
    _ControlVehiculo = camion ? camion->getComponent<ControlVehiculo>() : nullptr;
    if (!_ControlVehiculo)
        services().log.write(gameObject().path() +
                             ": Entrada found no ControlVehiculo on an object tagged \"Player\"; the cockpit drives nothing");
}

void Entrada::_Mando() {
    PreferencesStore& prefs = services().prefs;
    control = prefs.getInt(claves::control);
    if (control == 0 || control == 1) {
        if (PanelVolante) PanelVolante->setShown(control == 0);
        if (PanelFlecha) PanelFlecha->setShown(control == 1);
    }
    const int marcha = prefs.getInt(claves::marcha);
    if (marcha == 0 || marcha == 1) {
        manual = marcha == 0;
        automatico = marcha == 1;
    }
}

void Entrada::update() {
    // The key's visibility first, so a keyboard or gamepad press this frame meets the same guard.
    if (BotonEncendido && _ControlVehiculo)
        BotonEncendido->gameObject().setShown(_ControlVehiculo->velocidadActual() <= 2);
    if constexpr (kTeclado) {
        if (!reproduciendo()) _ControlTeclado();
        else mandoEnRepeticion(leerMando(services().input));
    }
    // A paused replay's frames stand outside the run: the truck's per-frame controls (traction
    // steps, drag) must not act in them, or the resumed run would drift from the recorded one.
    if (!services().time.forcedDeltaHeld()) _Conducir();
    _FuncionCamara();
    _Telemetria();
}

void Entrada::_Conducir() {
    if (!_ControlVehiculo) return;
    ControlVehiculo& camion = *_ControlVehiculo;
    // A steering key or stick takes over from the on-screen wheel, which then shows what it does.
    if (control == 0 && _MandoVolante) {
        if (mandoGira_) _MandoVolante->seguir(volante);
        else volante = _MandoVolante->GetClampedValue();
    }
    if (grabador) {
        grabador->volanteDelCuadro(volante);
        if (reproduciendo() && control == 0 && _MandoVolante) _MandoVolante->seguir(volante);
    }
    camion._Asistente();
    camion._Volante(volante);
    // Torque set on a running frame would otherwise stay on the wheels after the engine stops, or
    // in neutral and park: every frame writes it, zero unless the engine can drive.
    camion._Acelerador(encendido && !neutra && !bloqueo ? acelerador : 0.0f);
    camion._Freno(freno);
    if (bloqueo) camion._Bloqueo();
}

void Entrada::_FuncionCamara() {
    CampoTactil* mirar = _CampoTactil.size() > 0 ? _CampoTactil[0] : nullptr;
    CampoTactil* zoom = _CampoTactil.size() > 1 ? _CampoTactil[1] : nullptr;
    // The fields may update after this component in the frame: measure them now, not a frame late.
    if (mirar) mirar->medir();
    if (zoom) zoom->medir();
    bool pulsado = (mirar && mirar->presionado) || (zoom && zoom->presionado);
    if (!pulsado || !_Camara) return;
    Vec2 m = mirar ? mirar->TouchDist : Vec2{};
    Vec2 z = zoom ? zoom->TouchDist : Vec2{};
    _Camara->MouseDelta = {m.x, m.y, -z.y};
    _Camara->Monto -= _Camara->MouseDelta * _Camara->sensibilidad;
}

void Entrada::_Telemetria() {
    if (!_ControlVehiculo) return;
    const float v = _ControlVehiculo->velocidadActual();
    texto(kTxtVelocidad, FixedText<kNumberTextCapacity>().number(v, v >= 100 ? "000" : "00").view());
    if (marchaActual >= 1) {
        marchaActual = _ControlVehiculo->marchaActual + 1;
        texto(kTxtMarcha, FixedText<kNumberTextCapacity>().number(marchaActual, "0").view());
    }
}

void Entrada::_ControlTeclado() { aplicarMando(leerMando(services().input)); }

void Entrada::mandoEnRepeticion(const MandoConduccion& m) {
    if (m.siguienteCamara && ganchos.siguienteCamara) ganchos.siguienteCamara();
    if (m.pausa && ganchos.pausa) ganchos.pausa();
}

void Entrada::aplicarMando(const MandoConduccion& m) {
    const MandoConduccion antes = mandoPrevio_;
    mandoPrevio_ = m;
    // Edges only, so a key left alone never overrides the touch pedals and arrows.
    if (m.acelerar != antes.acelerar) {
        if (m.acelerar) _Acelerador();
        else _SueltaAcelerador();
    }
    if (m.frenar != antes.frenar) _Freno(m.frenar);
    girarConMando(m, antes);
    if (m.siguienteCamara && ganchos.siguienteCamara) ganchos.siguienteCamara();
    // The same guards as the on-screen controls: a hidden or busy key, or a greyed gear button,
    // does nothing from a keyboard or gamepad either.
    if (m.encender && llaveDisponible()) _Encendido();
    if (m.marchaArriba && botonPulsable(kBotonArriba < Boton.size() ? Boton[kBotonArriba] : nullptr)) _MarchaArriba();
    if (m.marchaAbajo && botonPulsable(kBotonAbajo < Boton.size() ? Boton[kBotonAbajo] : nullptr)) _MarchaAbajo();
    if (m.pausa && ganchos.pausa) ganchos.pausa();
}

void Entrada::girarConMando(const MandoConduccion& m, const MandoConduccion& antes) {
    // The arrows light up on the edges of a direction, as if the on-screen arrow were held.
    if (m.girar != 0) {
        const bool izquierda = m.girar < 0;
        if (antes.girar == 0 || izquierda != (antes.girar < 0)) {
            _SoltarVolante();
            _Volante(izquierda);
        }
    } else if (antes.girar != 0) {
        pintar(kImgIzquierda, kSuelto);
        pintar(kImgDerecha, kSuelto);
    }
    const float dt = services().time.deltaTime();
    const bool teniaMando = mandoGira_;
    if (m.girarTeclas) {
        giroMando_ = rampaVolante(giroMando_, m.girar, dt);
        rampaTeclas_ = true;
    } else if (m.girar != 0) {
        giroMando_ = m.girar;  // a stick's position is already gradual
        rampaTeclas_ = false;
    } else if (rampaTeclas_) {
        giroMando_ = rampaVolante(giroMando_, 0, dt);  // keys let go: back to the centre
        rampaTeclas_ = giroMando_ != 0;
    } else {
        giroMando_ = 0;  // a stick let go is centred by its own spring
    }
    mandoGira_ = m.girar != 0 || giroMando_ != 0;
    if (mandoGira_) {
        volante = giroMando_;
    } else if (teniaMando) {
        volante = 0;
        if (control == 0 && _MandoVolante) _MandoVolante->seguir(0);  // hand the wheel back centred
    }
}

float Entrada::rampaVolante(float actual, float objetivo, float dt) {
    // Towards the centre (or across it) runs at the faster return rate.
    const bool alCentro = std::fabs(objetivo) < std::fabs(actual) || objetivo * actual < 0;
    const float paso = dt / (alCentro ? kSegundosAlCentro : kSegundosAlTope);
    if (std::fabs(objetivo - actual) <= paso) return objetivo;
    return actual + (objetivo > actual ? paso : -paso);
}

bool Entrada::llaveDisponible() const {
    if (BotonEncendido) return botonPulsable(BotonEncendido);
    return !_ControlVehiculo || _ControlVehiculo->velocidadActual() <= 2;
}

bool Entrada::botonPulsable(const Button* b) const {
    return !b || (b->gameObject().active() && b->isActiveAndEnabled() && b->interactable);
}

// ---- gear selector -------------------------------------------------------------------------------

void Entrada::_MarchaArriba() {
    if (!registrar(EventoEntrada::MarchaArriba)) return;
    if (marchaActual <= 0) ++marchaActual;
    _AplicarMarcha();
}

void Entrada::_MarchaAbajo() {
    if (!registrar(EventoEntrada::MarchaAbajo)) return;
    if (marchaActual >= -1) --marchaActual;
    _AplicarMarcha();
}

void Entrada::_AplicarMarcha() {
    // Each entry in the order of its table columns; the beeper, added by the engine sounds, last.
    ControlVehiculo* camion = _ControlVehiculo;
    SonidoVehiculo* sonido = sonidoCamion();
    AudioSource* pitido = sonido ? sonido->RecursoReversa : nullptr;
    auto modo = [&](std::string_view letra, bool n, bool r, bool b) {
        texto(kTxtMarcha, letra);
        neutra = n;
        reversa = r;
        bloqueo = b;
        // A pedal held through the change drives the way the new entry says, or not at all.
        acelerador = pedalAcelerador_ ? mandoAcelerador() : 0.0f;
    };
    auto limiteCamion = [&](bool r, float limite) {
        if (!camion) return;
        camion->reversa = r;
        // The truck's own top speed, kept before the first entry writes over it.
        if (limitePropio_ < 0) limitePropio_ = camion->limiteVelocidad;
        camion->limiteVelocidad = limite;
    };
    switch (marchaActual) {
        case 1:
            modo("1", false, false, false);
            // Drive gives the truck back its own top speed: neutral's and park's 90 would let it
            // run past the limit its read-out and its figures promise.
            if (camion && limitePropio_ >= 0) camion->limiteVelocidad = limitePropio_;
            colorTexto(kTxtMarcha, kArrancado);
            botonActivo(kBotonArriba, false);
            break;
        case 0:
            modo("N", true, false, false);
            limiteCamion(false, 90);
            colorTexto(kTxtMarcha, kArrancando);
            botonActivo(kBotonArriba, true);
            botonActivo(kBotonAbajo, true);
            if (pitido) pitido->stop();
            break;
        case -1:
            modo("R", false, true, false);
            limiteCamion(true, 12);
            colorTexto(kTxtMarcha, kParado);
            botonActivo(kBotonAbajo, true);
            if (pitido) pitido->play();
            break;
        case -2:
            modo("P", false, false, true);
            limiteCamion(false, 90);
            colorTexto(kTxtMarcha, kParado);
            botonActivo(kBotonAbajo, false);
            if (pitido) pitido->stop();
            break;
        default: break;  // a selector above drive applies nothing
    }
}

// ---- ignition ------------------------------------------------------------------------------------

void Entrada::_Encendido() {
    if (!registrar(EventoEntrada::Encendido)) return;
    estado = estado + 1 > 1 ? 0 : estado + 1;
    if (estado == 1) {
        if (manual) {
            if (PanelCajaMarcha) PanelCajaMarcha->setShown(true);
            marchaActual = 0;
            _AplicarMarcha();
        }
        if (automatico) {
            marchaActual = 1;
            _AplicarMarcha();
        }
        if (SonidoVehiculo* s = sonidoCamion()) s->Encender();
        pintar(kImgEncendido, kArrancando);
        if (BotonEncendido) BotonEncendido->interactable = false;
        startSequence(_Encender(), "_Encender");
    } else {
        if (manual) {
            if (PanelCajaMarcha) PanelCajaMarcha->setShown(false);
            marchaActual = 0;
            _AplicarMarcha();
        }
        encendido = false;
        if (SonidoVehiculo* s = sonidoCamion()) s->_Apagar();
        pintar(kImgEncendido, kApagando);
        if (BotonEncendido) BotonEncendido->interactable = false;
        startSequence(_Apagar(), "_Apagar");
    }
}

Sequence Entrada::_Encender() {
    co_await wait(4);
    encendido = true;
    if (BotonEncendido) BotonEncendido->interactable = true;
    pintar(kImgEncendido, kArrancado);
    if (ganchos.arranqueCompletado) ganchos.arranqueCompletado(*this);
}

Sequence Entrada::_Apagar() {
    co_await wait(3);
    if (BotonEncendido) BotonEncendido->interactable = true;
    pintar(kImgEncendido, kParado);
}

// ---- pedals and arrows ---------------------------------------------------------------------------

float Entrada::mandoAcelerador() const {
    if (neutra || bloqueo) return 0;
    return reversa ? -1.0f : 1.0f;
}

void Entrada::_Acelerador() {
    if (!registrar(EventoEntrada::Acelerador)) return;
    pedalAcelerador_ = true;
    acelerador = mandoAcelerador();
    pintar(kImgAcelerador, kArrancado);
}

void Entrada::_SueltaAcelerador() {
    if (!registrar(EventoEntrada::SueltaAcelerador)) return;
    pedalAcelerador_ = false;
    acelerador = 0;
    pintar(kImgAcelerador, kSuelto);
}

void Entrada::_Freno(bool presionado) {
    if (!registrar(presionado ? EventoEntrada::FrenoPisado : EventoEntrada::FrenoSuelto)) return;
    if (presionado) {
        acelerador = 0;  // the throttle has to be pressed again after braking
        pedalAcelerador_ = false;
        freno = 1;
        pintar(kImgFreno, kParado);
    } else {
        freno = 0;
        pintar(kImgFreno, kSuelto);
    }
}

void Entrada::_Volante(bool izquierda) {
    if (!registrar(izquierda ? EventoEntrada::FlechaIzquierda : EventoEntrada::FlechaDerecha)) return;
    volante = izquierda ? -1.0f : 1.0f;
    pintar(izquierda ? kImgIzquierda : kImgDerecha, kApagando);
}

void Entrada::_SoltarVolante() {
    if (!registrar(EventoEntrada::SoltarFlecha)) return;
    volante = 0;
    pintar(kImgIzquierda, kSuelto);
    pintar(kImgDerecha, kSuelto);
}

// ---- recorded runs -------------------------------------------------------------------------------

bool Entrada::registrar(EventoEntrada e) { return !grabador || grabador->aceptaEvento(e); }

bool Entrada::reproduciendo() const { return grabador && grabador->enReproduccion(); }

void Entrada::aplicarEvento(EventoEntrada e) {
    switch (e) {
        case EventoEntrada::Encendido: _Encendido(); break;
        case EventoEntrada::Acelerador: _Acelerador(); break;
        case EventoEntrada::SueltaAcelerador: _SueltaAcelerador(); break;
        case EventoEntrada::FrenoPisado: _Freno(true); break;
        case EventoEntrada::FrenoSuelto: _Freno(false); break;
        case EventoEntrada::FlechaIzquierda: _Volante(true); break;
        case EventoEntrada::FlechaDerecha: _Volante(false); break;
        case EventoEntrada::SoltarFlecha: _SoltarVolante(); break;
        case EventoEntrada::MarchaArriba: _MarchaArriba(); break;
        case EventoEntrada::MarchaAbajo: _MarchaAbajo(); break;
        case EventoEntrada::SoltarTrailer:
            if (ganchos.soltarTrailer) ganchos.soltarTrailer();
            break;
        case EventoEntrada::Cuantos: break;
    }
}
