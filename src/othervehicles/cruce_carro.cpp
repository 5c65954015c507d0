#include "othervehicles/cruce_carro.h"

#include <algorithm>
#include <cmath>

#include "common/rotation.h"
#include "othervehicles/vehiculo.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "platform/time.h"

namespace {
constexpr float kLlegada = 3.0f;       // metres: a point this close counts as reached
constexpr float kMargenFreno = 4.0f;   // km/h over the set speed before it brakes
constexpr float kVistaRig = 9.0f;      // metres ahead within which the rig makes it wait
constexpr float kPegado = 1.2f;        // metres: a rig this close ahead, it backs away from
constexpr float kFrente = 2.3f;        // metres from the car's origin to its bumper
constexpr float kMedioAncho = 0.85f;   // half the car's width, for the side rays
// Heights above the car's origin of the rays that look for the rig: the tractor's rear bumper
// and a drawbar (0.5 to 1 m), the chassis (0.9 to 1.4 m), the cab and the boxes above.
constexpr float kAlturas[] = {0.6f, 0.95f, 1.4f, 2.2f};
constexpr float kMargenZona = 2.0f;    // metres kept clear of the zone's edges
constexpr float kVistaObstaculo = 1.6f;
constexpr float kTiempoAtasco = 1.5f;  // seconds held up before it backs off
constexpr float kTiempoReversa = 1.6f;
constexpr float kParReversa = 900;     // N·m per wheel backing off: a crawl

float plano(Vec3 a, Vec3 b) { return a.x * b.x + a.z * b.z; }
}  // namespace

void CruceCarro::describe(TypeBuilder<CruceCarro>& t) {
    t.field<&CruceCarro::Ruta>("Ruta")
        .field<&CruceCarro::velocidad>("velocidad")
        .field<&CruceCarro::retraso>("retraso")
        .field<&CruceCarro::giroMaximo>("giroMaximo")
        .field<&CruceCarro::puntoActual>("puntoActual")
        .field<&CruceCarro::cediendo>("cediendo");
}

void CruceCarro::start() {
    vehiculo_ = getComponent<Vehiculo>();
    inicio_ = services().time.time();
}

std::vector<Vec3> CruceCarro::rodear(const std::vector<Vec3>& ruta, const Rectangulo& z) {
    // In the zone's own frame the zone is the box |x| < medioX, |z| < medioZ.
    auto local = [&](Vec3 p) {
        const Vec3 d = p - z.centro;
        return Vec3{plano(d, z.ejeX), p.y, plano(d, z.ejeZ)};
    };
    auto dentro = [&](Vec3 l) { return std::fabs(l.x) < z.medioX && std::fabs(l.z) < z.medioZ; };
    // Whether the segment a-b (local) passes through the box: slab clipping.
    auto cruza = [&](Vec3 a, Vec3 b) {
        float t0 = 0, t1 = 1;
        const float d[2] = {b.x - a.x, b.z - a.z}, o[2] = {a.x, a.z}, h[2] = {z.medioX, z.medioZ};
        for (int k = 0; k < 2; ++k) {
            if (std::fabs(d[k]) < 1e-6f) {
                if (std::fabs(o[k]) >= h[k]) return false;
                continue;
            }
            float ta = (-h[k] - o[k]) / d[k], tb = (h[k] - o[k]) / d[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 >= t1) return false;
        }
        return true;
    };
    std::vector<Vec3> fuera;
    for (Vec3 p : ruta)
        if (!dentro(local(p))) fuera.push_back(p);
    if (fuera.size() < 2) return fuera;
    std::vector<Vec3> out;
    for (std::size_t i = 0; i < fuera.size(); ++i) {
        const Vec3 a = fuera[i], b = fuera[(i + 1) % fuera.size()];
        out.push_back(a);
        const Vec3 la = local(a), lb = local(b);
        if (!cruza(la, lb)) continue;
        // The corners split by the stretch's line; go round the side that strays least from it.
        const Vec3 dir{lb.x - la.x, 0, lb.z - la.z};
        const float largo = std::max(1e-6f, std::hypot(dir.x, dir.z));
        Vec3 esquinas[4] = {{-z.medioX, 0, -z.medioZ}, {z.medioX, 0, -z.medioZ}, {z.medioX, 0, z.medioZ},
                            {-z.medioX, 0, z.medioZ}};
        std::vector<Vec3> lados[2];
        float peor[2] = {0, 0};
        for (Vec3 c : esquinas) {
            const float lado = (dir.x * (c.z - la.z) - dir.z * (c.x - la.x)) / largo;
            const int k = lado >= 0 ? 0 : 1;
            lados[k].push_back(c);
            peor[k] = std::max(peor[k], std::fabs(lado));
        }
        const int k = lados[0].empty() ? 1 : lados[1].empty() ? 0 : peor[0] <= peor[1] ? 0 : 1;
        std::vector<Vec3>& ruta2 = lados[k];
        std::sort(ruta2.begin(), ruta2.end(), [&](Vec3 p, Vec3 q) {
            return (p.x - la.x) * dir.x + (p.z - la.z) * dir.z < (q.x - la.x) * dir.x + (q.z - la.z) * dir.z;
        });
        for (Vec3 c : ruta2)
            out.push_back(z.centro + z.ejeX * c.x + z.ejeZ * c.z + Vec3{0, a.y - z.centro.y, 0});
    }
    return out;
}

// The placed zone's footprint from its trigger volumes, grown by the margin the car keeps.
void CruceCarro::rodearZona() {
    zonaVista_ = true;
    GameObject* zona = scene().findWithTag("ZonaParqueo");
    if (!zona) return;
    std::vector<BoxCollider*> cajas;
    zona->getComponentsInChildren(cajas, true);
    Rectangulo r;
    r.centro = zona->position();
    r.ejeX = zona->right();
    r.ejeZ = zona->forward();
    bool alguna = false;
    for (const BoxCollider* b : cajas) {
        if (!b->isTrigger) continue;
        const GameObject& o = b->gameObject();
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                const Vec3 p = o.transformPoint(b->center + Vec3{b->size.x * sx, 0, b->size.z * sz}) - r.centro;
                r.medioX = std::max(r.medioX, std::fabs(plano(p, r.ejeX)));
                r.medioZ = std::max(r.medioZ, std::fabs(plano(p, r.ejeZ)));
                alguna = true;
            }
    }
    if (!alguna) return;
    r.medioX += kMargenZona;
    r.medioZ += kMargenZona;
    const std::size_t antes = Ruta.size();
    Ruta = rodear(Ruta, r);
    if (Ruta.size() != antes) puntoActual = 0;
}

bool CruceCarro::rigDelante(float alcance, float& distancia) const {
    const GameObject& o = gameObject();
    const Vec3 f = o.forward(), r = o.right(), p = o.position() + f * kFrente;
    Physics& fisica = services().physics;
    bool visto = false;
    distancia = alcance;
    for (float h : kAlturas)
        for (float lado : {-kMedioAncho, 0.0f, kMedioAncho}) {
            RaycastHit golpe;
            if (fisica.rayCast(p + r * lado + Vec3{0, h, 0}, f, alcance, golpe, layers::bit(layers::kRig))) {
                visto = true;
                distancia = std::min(distancia, golpe.distance);
            }
        }
    return visto;
}

bool CruceCarro::obstaculoDelante(float alcance) const {
    const GameObject& o = gameObject();
    const Vec3 f = o.forward(), r = o.right(), p = o.position() + f * kFrente + Vec3{0, 0.8f, 0};
    Physics& fisica = services().physics;
    for (float lado : {-kMedioAncho, 0.0f, kMedioAncho}) {
        RaycastHit golpe;
        if (fisica.rayCast(p + r * lado, f, alcance, golpe, layers::bit(layers::kDefault) | layers::bit(layers::kVehicle)))
            return true;
    }
    return false;
}

void CruceCarro::fixedUpdate() {
    if (!vehiculo_ || Ruta.empty()) return;
    const float dt = services().time.fixedDeltaTime();
    if (services().time.time() - inicio_ < retraso) {
        vehiculo_->_Frenar(1);
        return;
    }
    if (!zonaVista_) rodearZona();
    if (Ruta.empty()) return;
    puntoActual = std::clamp(puntoActual, 0, int(Ruta.size()) - 1);
    const Vec3 aqui = gameObject().position();
    Vec3 hacia = Ruta[std::size_t(puntoActual)] - aqui;
    if (std::hypot(hacia.x, hacia.z) < kLlegada) {
        puntoActual = (puntoActual + 1) % int(Ruta.size());
        hacia = Ruta[std::size_t(puntoActual)] - aqui;
    }
    // Angle from the car's heading to the point, positive to the right (as wheels steer).
    const Vec3 f = gameObject().forward(), r = gameObject().right();
    const float angulo = std::atan2(plano(hacia, r), plano(hacia, f)) * kDegreesPerRadian;
    float giro = std::clamp(angulo, -giroMaximo, giroMaximo);
    const float kmh = vehiculo_->CuerpoRigido ? vehiculo_->CuerpoRigido->velocity().length() * 3.6f : 0;

    float distancia = 0;
    cediendo = rigDelante(kVistaRig, distancia);
    // Held up by a prop: after a moment it backs off, wheels turned the other way, and tries again.
    if (reversa_ <= 0 && !cediendo && kmh < 2 && obstaculoDelante(kVistaObstaculo)) atascado_ += dt;
    else if (reversa_ <= 0) atascado_ = 0;
    if (atascado_ > kTiempoAtasco) {
        reversa_ = kTiempoReversa;
        atascado_ = 0;
    }
    const bool pegado = cediendo && distancia < kPegado;
    const bool atras = pegado || reversa_ > 0;
    if (reversa_ > 0) {
        reversa_ -= dt;
        giro = -giro;
    }
    for (std::size_t i = 0; i < 2 && i < vehiculo_->ColisionRueda.size(); ++i)
        if (Wheel* w = vehiculo_->ColisionRueda[i]) w->steerAngle = giro;
    if (atras) {
        // Backing off at a crawl, away from what is ahead.
        vehiculo_->_Frenar(0);
        for (Wheel* w : vehiculo_->ColisionRueda)
            if (w) w->motorTorque = kmh < 4 ? -kParReversa : 0;
        return;
    }
    // Slower through its turns, so it keeps to its lap.
    const float objetivo = velocidad * std::clamp(1 - std::fabs(angulo) / 120, 0.45f, 1.0f);
    vehiculo_->_Acelerar(!cediendo && kmh < objetivo ? 1.0f : 0.0f);
    vehiculo_->_Frenar(cediendo || kmh > objetivo + kMargenFreno ? 1.0f : 0.0f);
}
