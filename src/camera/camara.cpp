#include "camera/camara.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "camera/piezas_rig.h"
#include "common/rotation.h"
#include "platform/services.h"
#include "platform/time.h"

void Camara::describe(TypeBuilder<Camara>& t) {
    t.field<&Camara::sensibilidad>("sensibilidad")
        .field<&Camara::Objetivo>("Objetivo")
        .field<&Camara::MouseDelta>("MouseDelta")
        .field<&Camara::Monto>("Monto")
        .field<&Camara::AñadePosicion>("AñadePosicion")
        .field<&Camara::montoMinimo>("montoMinimo")
        .field<&Camara::montoMaximo>("montoMaximo")
        .field<&Camara::distanciaImpacto>("distanciaImpacto")
        .field<&Camara::tanFov>("tanFov")
        .field<&Camara::_Camara>("_Camara")
        .field<&Camara::MiraA>("MiraA")
        .field<&Camara::PosicionCamara>("PosicionCamara")
        .field<&Camara::PosicionCamaraSinOclusion>("PosicionCamaraSinOclusion")
        .field<&Camara::RotacionCamara>("RotacionCamara")
        .field<&Camara::CentroPantalla>("CentroPantalla")
        .field<&Camara::Arriba>("Arriba")
        .field<&Camara::Derecha>("Derecha")
        .field<&Camara::Esquinas>("Esquinas")
        .field<&Camara::CuerpoRigido>("CuerpoRigido")
        .field<&Camara::reversa>("reversa")
        .field<&Camara::rapidezReversa>("rapidezReversa")
        .field<&Camara::giroReversa>("giroReversa")
        .field<&Camara::colaReversa>("colaReversa");
}

namespace {
// Like a plain clamp but well defined when the bounds are authored the wrong way round.
float limitar(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

void Camara::start() {
    // A scene file may have authored another length; the search needs exactly five points.
    Esquinas.resize(5);
    _Camara = getComponent<Camera>();
    if (_Camara)
        tanFov = std::tan(_Camara->fieldOfView * 0.5f * std::numbers::pi_v<float> / 180) * _Camara->nearClip;
    if (GameObject* camion = scene().findWithTag("Player")) {
        CuerpoRigido = camion->getComponent<RigidBody>();
        // The camera opens behind the truck, looking the way it faces: the rig and the road ahead.
        if (CuerpoRigido) Monto.x = -heading(CuerpoRigido->gameObject().rotation());
    }
    Objetivo = scene().findWithTag("PivotCamara");
    if (Objetivo) gameObject().setParent(Objetivo, true);
}

void Camara::fixedUpdate() {
    if (!Objetivo || !_Camara) return;
    seguirReversa(services().time.fixedDeltaTime());
    buscarObstaculos();
    colocar(services().time.fixedDeltaTime());
}

Vec3 Camara::puntoMira() const {
    const Vec3 pivote = (Objetivo ? Objetivo->position() : Vec3{}) + AñadePosicion;
    return pivote + (colaReversa - pivote) * reversa;
}

void Camara::seguirReversa(float paso) {
    const PiezasRig& rig = rig_.de(scene());
    GameObject* cola = rig.cola();
    const bool atras = rig.enReversa() && cola;
    reversa = std::clamp(reversa + (atras ? 1 : -1) * rapidezReversa * paso, 0.0f, 1.0f);
    if (!cola) return;
    // Looking the way the back end faces: its heading turned round, as an orbit yaw of -heading.
    const float vista = std::fmod(heading(cola->rotation()) + 180, 360.0f);
    const float giro = vista + Monto.x;
    giroReversa = giro - 360 * std::floor((giro + 180) / 360);  // the shorter way round
    colaReversa = cola->position() + Vec3{0, 2.5f, 0};
}

void Camara::buscarObstaculos() {
    const float cerca = _Camara ? _Camara->nearClip : 0;
    const float aspecto = _Camara ? _Camara->aspect : 1;
    // The near plane of the previous placement, not of the camera's trailing pose.
    CentroPantalla = (RotacionCamara * Vec3::forward()) * cerca;
    Arriba = (RotacionCamara * Vec3::up()) * tanFov;
    Derecha = (RotacionCamara * Vec3::right()) * (tanFov * aspecto);
    const Vec3 c = PosicionCamara + CentroPantalla;
    Esquinas[0] = c - Arriba - Derecha;
    Esquinas[1] = c + Arriba - Derecha;
    Esquinas[2] = c + Arriba + Derecha;
    Esquinas[3] = c - Arriba + Derecha;
    Esquinas[4] = c;

    distanciaImpacto = 200;
    const Vec3 t = puntoMira();
    Physics& fisica = services().physics;
    RaycastHit golpe;
    for (const Vec3& e : Esquinas) {
        if (!fisica.lineCast(t, e, golpe, kCapasObstaculo)) continue;
        impacto = golpe;
        if (golpe.distance < distanciaImpacto) distanciaImpacto = golpe.distance;
    }
    if (distanciaImpacto > 199) distanciaImpacto = 0;
}

float Camara::retrocesoParaCamion() const {
    if (!_Camara) return 0;
    const PiezasRig rig = PiezasRig::de(scene());
    if (!rig.camion) return 0;
    std::vector<Vec3> esquinas;
    esquinas.reserve(16);
    rig.esquinas(esquinas);
    // A tenth of the picture's half height and width kept free round the truck.
    const float alto = 0.9f * std::tan(_Camara->fieldOfView * 0.5f * std::numbers::pi_v<float> / 180);
    const float ancho = alto * (_Camara->aspect > 0 ? _Camara->aspect : 1);
    const Vec3 arriba = RotacionCamara * Vec3::up(), derecha = RotacionCamara * Vec3::right();
    // Backing off along the line of sight leaves a corner's up and right offsets as they are and
    // adds to its depth, so each corner asks for depth >= offset / tangent.
    float atras = 0;
    for (std::size_t i = 0; i < 8 && i < esquinas.size(); ++i) {
        const Vec3 r = esquinas[i] - PosicionCamara;
        const float hondo = dot(r, MiraA);
        atras = std::max({atras, std::fabs(dot(r, arriba)) / alto - hondo, std::fabs(dot(r, derecha)) / ancho - hondo});
    }
    return std::min(atras, kRetrocesoMaximo);
}

void Camara::colocar(float paso) {
    Monto.z = limitar(Monto.z, montoMinimo, montoMaximo);
    Monto.y = limitar(Monto.y, 5, 80);
    // Pitch first, then yaw; no roll.
    // Swung round for reversing it also looks a little steeper, down over the rig to the ground behind.
    RotacionCamara = angleAxis(-Monto.x + giroReversa * reversa, Vec3::up()) *
                     angleAxis(Monto.y + 10 * reversa, Vec3::right());
    MiraA = RotacionCamara * Vec3::forward();
    const Vec3 t = puntoMira();
    PosicionCamara = t - MiraA * (Monto.z * 0.1f);
    // Swung round over the back end the camera would hang above the truck with its cab under the
    // picture's bottom edge: it backs off along its line of sight until the truck fits the picture.
    if (reversa > 0) PosicionCamara -= MiraA * (reversa * retrocesoParaCamion());
    PosicionCamaraSinOclusion = t - MiraA * distanciaImpacto;
    const float cerca = _Camara ? _Camara->nearClip : 0;
    // Right up against an obstacle the near plane would cut into it; back off one more near plane.
    if (distanciaImpacto < 2.5f * cerca) PosicionCamaraSinOclusion -= MiraA * cerca;

    const float f = paso * 10 < 1 ? paso * 10 : 1;
    GameObject& o = gameObject();
    o.setRotation(nlerp(o.rotation(), RotacionCamara, f));
    const Vec3 destino = distanciaImpacto > 0 ? PosicionCamaraSinOclusion : PosicionCamara;
    const Vec3 actual = o.position();
    o.setPosition(actual + (destino - actual) * f);
}
