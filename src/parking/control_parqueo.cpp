#include "parking/control_parqueo.h"

#include <algorithm>
#include <cmath>

#include "common/interp.h"
#include "common/numtext.h"
#include "common/saturate.h"
#include "level/claves.h"
#include "level/genera_camion.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/time.h"
#include "controls/entrada.h"
#include "sound/sonido_vehiculo.h"
#include "vehicle/control_vehiculo.h"

void ControlParqueo::describe(TypeBuilder<ControlParqueo>& t) {
    t.field<&ControlParqueo::TableroCuentaRegresiva>("TableroCuentaRegresiva")
        .field<&ControlParqueo::TextoCuentaRegresiva>("TextoCuentaRegresiva")
        .field<&ControlParqueo::tiempoRestante>("tiempoRestante")
        .field<&ControlParqueo::modoCronometro>("modoCronometro")
        .field<&ControlParqueo::contando>("contando")
        .field<&ControlParqueo::minuto>("minuto")
        .field<&ControlParqueo::segundo>("segundo")
        .field<&ControlParqueo::tiempoLimite>("tiempoLimite")
        .field<&ControlParqueo::IconoCronometro>("IconoCronometro")
        .field<&ControlParqueo::TextoTiempoCronometro>("TextoTiempoCronometro")
        .field<&ControlParqueo::MarcaZonaParqueo>("MarcaZonaParqueo")
        .field<&ControlParqueo::tr1>("tr1")
        .field<&ControlParqueo::tr2>("tr2")
        .field<&ControlParqueo::tr3>("tr3")
        .field<&ControlParqueo::tr4>("tr4")
        .field<&ControlParqueo::frontal>("frontal")
        .field<&ControlParqueo::trasera>("trasera")
        .field<&ControlParqueo::contrario1>("contrario1")
        .field<&ControlParqueo::contrario2>("contrario2")
        .field<&ControlParqueo::aparcar>("aparcar")
        .field<&ControlParqueo::_GeneraCamion>("_GeneraCamion")
        .field<&ControlParqueo::VentanaFinal>("VentanaFinal")
        .field<&ControlParqueo::TableroCompletado>("TableroCompletado")
        .field<&ControlParqueo::TableroFallido>("TableroFallido")
        .field<&ControlParqueo::TextoBonus>("TextoBonus")
        .field<&ControlParqueo::bonus>("bonus")
        .field<&ControlParqueo::_Color>("_Color")
        .field<&ControlParqueo::TiempoActual>("TiempoActual")
        .field<&ControlParqueo::MejorTiempo>("MejorTiempo")
        .field<&ControlParqueo::retraso>("retraso")
        .op<&ControlParqueo::_SistemaAparcado>("_SistemaAparcado")
        .op<&ControlParqueo::_Cronometro>("_Cronometro")
        .op<&ControlParqueo::_FinalCompletado>("_FinalCompletado")
        .op<&ControlParqueo::_Tiempo>("_Tiempo")
        .op<&ControlParqueo::_TiempoAgotado>("_TiempoAgotado")
        .op<&ControlParqueo::_FinalFallido>("_FinalFallido");
}

namespace {
void mostrar(GameObject* o, bool v) {
    if (o) o->setShown(v);
}
void texto(Text* t, std::string_view s) {
    if (t) t->setText(s);
}
// " MM:SS" or "MM:SS" without allocating.
void textoTiempo(Text* t, double m, double s, bool espacio) {
    if (!t) return;
    FixedText<16> text;
    if (espacio) text.put(' ');
    t->setText(text.time(m, s).view());
}
}  // namespace

void ControlParqueo::awake() {
    // The stopwatch start hooks into the end of the driver's engine start. It is in place from the
    // scene's start, because the driver input runs before this controller is switched on.
    if (Entrada* entrada = getComponent<Entrada>())
        entrada->ganchos.arranqueCompletado = [this](Entrada& e) {
            // The request flag is cleared once used, so one engine start begins the count once.
            // Outside stopwatch mode the flag is left as it is.
            if (e.activarCronometro && modoCronometro) {
                contando = true;
                e.activarCronometro = false;
            }
        };
}

// The marker is found by tag, so the parking zone must already be in the scene when this runs;
// otherwise a reference wired beforehand stays in use.
void ControlParqueo::start() {
    if (GameObject* m = scene().findWithTag("MarcaZonaParqueo")) MarcaZonaParqueo = m->getComponent<MeshRenderer>();
    _GeneraCamion = getComponent<GeneraCamion>();
    if (TextoTiempoCronometro) TextoTiempoCronometro->gameObject().setShown(modoCronometro);
}

void ControlParqueo::fixedUpdate() {
    if (modoCronometro) _Cronometro();
    // A time-out switches the controller off within the step: the level is over, nothing more is paid.
    if (!enabled()) return;
    // One contact is enough to enter, because a partly parked truck must reset the countdown and
    // recolour the marker. After success aparcar is false, which keeps the bonus from being paid
    // again.
    if (aparcar && (tr1 || tr2 || tr3 || tr4 || frontal || trasera)) _SistemaAparcado();
}

void ControlParqueo::colorMarca(int entry) {
    // Authored colours may be missing; the marker then keeps what it has.
    if (MarcaZonaParqueo && entry >= 0 && entry < int(_Color.size())) MarcaZonaParqueo->setColor(_Color[entry]);
}

void ControlParqueo::_SistemaAparcado() {
    bool aparcado = tr1 && tr2 && tr3 && tr4 && frontal && trasera;
    if (aparcado) {
        colorMarca(0);
        mostrar(TableroCuentaRegresiva, true);
        // The countdown takes off one fixed step at a time: from 3, with a step of 0.02 s, it
        // needs about 150 steps in a row with all six contacts held.
        if (tiempoRestante > 0) tiempoRestante -= services().time.fixedDeltaTime();
        if (tiempoRestante <= 0) {
            tiempoRestante = 0;
            mostrar(TableroCuentaRegresiva, false);
            // The bonus must come before _FinalCompletado, which marks the level as completed
            // through _ConfirmaNivel. In the other order a first completion would be paid at the
            // repeat rate.
            _Bonus();
            _FinalCompletado();
            aparcar = false;
            contando = false;
        }
        if (TextoCuentaRegresiva) {
            FixedText<kNumberTextCapacity> text;
            TextoCuentaRegresiva->setText(text.number(tiempoRestante, "0").view());
        }
    } else {
        mostrar(TableroCuentaRegresiva, false);
        // Losing any one contact puts the full 3 seconds back, so partial holds do not add up.
        tiempoRestante = 3;
        texto(TextoCuentaRegresiva, "3");
        colorMarca(1);
    }
    // Comes last so that its colour overrides the one chosen above. It affects the marker alone;
    // the countdown goes on as before.
    if (contrario1 && contrario2) colorMarca(2);
}

void ControlParqueo::_Cronometro() {
    if (!contando) return;
    const float dt = services().time.fixedDeltaTime();
    segundo += dt;
    if (segundo >= kSegundosPorMinuto) {
        segundo = 0;
        minuto += 1;
    }
    // The limit is minutes of the stopwatch's own 59 s, fractions included (1.5 is 88.5 s). Half a
    // step of slack takes the step nearest the limit whatever the seconds' rounding.
    const float limite = tiempoLimite * kSegundosPorMinuto;
    const bool agotado = segundosTranscurridos() + dt / 2 >= limite;
    if (agotado) {
        contando = false;
        _TiempoAgotado();
    }
    textoTiempo(TextoTiempoCronometro, minuto, segundo, false);
    // The blend follows the time used up, so the clock turns fully red exactly at the limit.
    retraso = agotado || limite <= 0 ? 1 : std::min(1.0f, segundosTranscurridos() / limite);
    Color c = Lerp(Color{0, 1, 0, 1}, Color{1, 0, 0, 1}, retraso);
    if (TextoTiempoCronometro) TextoTiempoCronometro->color = c;
    if (IconoCronometro) IconoCronometro->color = c;
}

void ControlParqueo::_Bonus() {
    PreferencesStore& p = services().prefs;
    int n = p.getInt(claves::nivelActual);
    int d = p.getInt(claves::numeroPalabra(n, claves::nivelDesbloqueado));
    int c = p.getInt(claves::premium);
    std::size_t entry = d == claves::kSi ? 1 : 0;
    int pago = entry < bonus.size() ? bonus[entry] : 0;
    p.setInt(claves::premium, addSaturated(c, pago));
    if (TextoBonus) TextoBonus->setText(" " + std::to_string(pago));
}

// Follows the chain from the truck generator to the truck's sound component and does nothing if a
// link is missing. The two sources are checked separately, so one can be absent.
void ControlParqueo::pausarSonidosCamion() {
    GameObject* camion = _GeneraCamion ? _GeneraCamion->VehiculoGenerado : nullptr;
    ControlVehiculo* control = camion ? camion->getComponent<ControlVehiculo>() : nullptr;
    SonidoVehiculo* sonido = control ? control->_SonidoVehiculo : nullptr;
    if (!sonido) return;
    if (sonido->RecursoAudio) sonido->RecursoAudio->pause();
    if (sonido->RecursoReversa) sonido->RecursoReversa->pause();
}

void ControlParqueo::_FinalCompletado() {
    _Tiempo();
    _ConfirmaNivel();
    pausarSonidosCamion();
    mostrar(TableroCompletado, true);
    mostrar(VentanaFinal, true);
    // The callback runs last, when the time and the unlock are stored and the boards are visible.
    if (alCompletar) alCompletar();
}

void ControlParqueo::_Tiempo() {
    PreferencesStore& p = services().prefs;
    int n = p.getInt(claves::nivelActual);
    const std::string kMin = claves::palabraNumero(claves::minuto, n);
    const std::string kSeg = claves::palabraNumero(claves::segundo, n);
    const float M = minuto, S = segundo;
    textoTiempo(TiempoActual, M, S, true);
    auto colorear = [&](int entry) {
        if (entry >= int(_Color.size())) return;
        if (TiempoActual) TiempoActual->color = _Color[entry];
        if (MejorTiempo) MejorTiempo->color = _Color[entry];
    };
    // Judged at the whole seconds both texts show: the first-run bests are fractional, and a
    // verdict the player cannot read off the two texts looks like a fault.
    const float BM = p.getReal(kMin), BS = p.getReal(kSeg);
    // No best yet (absent keys read 0:00, which no finish beats), or a damaged one: this finish records.
    const bool sinMejor = !isBestTime(BM, BS);
    const int c = sinMejor ? -1 : compareShown(shownTime(M, S), shownTime(BM, BS));
    if (c < 0) {
        p.setReal(kMin, M);
        p.setReal(kSeg, S);
        colorear(3);
    } else if (c > 0) {
        colorear(4);
    }
    mostrarMejor();
}

void ControlParqueo::mostrarMejor() {
    PreferencesStore& p = services().prefs;
    int n = p.getInt(claves::nivelActual);
    const float m = p.getReal(claves::palabraNumero(claves::minuto, n));
    const float s = p.getReal(claves::palabraNumero(claves::segundo, n));
    if (isBestTime(m, s)) textoTiempo(MejorTiempo, m, s, true);
    else textoTiempo(MejorTiempo, 0, 0, true);
}

void ControlParqueo::_ConfirmaNivel() {
    PreferencesStore& p = services().prefs;
    int disponible = p.getInt(claves::nivelDisponible);
    int actual = p.getInt(claves::nivelActual);
    // Levels count from 0, so with 5 available the newest is level 4: completing it gives 4 + 1 =
    // 5 and raises the count to 6. Replaying level 2 gives 3 and changes nothing.
    if (disponible <= 36 && actual + 1 == disponible) p.setInt(claves::nivelDisponible, disponible + 1);
    // The key must be built exactly as in _Bonus, which reads this mark to choose the repeat
    // payment.
    p.setInt(claves::numeroPalabra(actual, claves::nivelDesbloqueado), claves::kSi);
}

void ControlParqueo::_TiempoAgotado() {
    _FinalFallido();
    mostrar(TableroCuentaRegresiva, false);
    // The check in fixedUpdate sees this in the same step and skips the parking test, so a truck
    // that is parked as time runs out is not paid.
    setEnabled(false);
    texto(TextoTiempoCronometro, "00:00");
    // A kinematic body no longer responds to forces, which holds the truck in place behind the
    // failure board.
    if (GameObject* jugador = scene().findWithTag("Player"))
        if (RigidBody* rb = jugador->getComponent<RigidBody>()) rb->setKinematic(true);
}

// Stores no time and unlocks nothing, unlike the success path. It neither stops the controller nor
// freezes the truck; _TiempoAgotado does both after calling it.
void ControlParqueo::_FinalFallido() {
    pausarSonidosCamion();
    // The failure board reads like the success board: the time reached and the best to beat.
    textoTiempo(TiempoActual, minuto, segundo, true);
    mostrarMejor();
    mostrar(TableroFallido, true);
    mostrar(VentanaFinal, true);
}
