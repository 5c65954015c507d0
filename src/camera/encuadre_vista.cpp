#include "camera/encuadre_vista.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/rotation.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/time.h"

void EncuadreVista::describe(TypeBuilder<EncuadreVista>& t) {
    t.field<&EncuadreVista::inclinacion>("inclinacion")
        .field<&EncuadreVista::margen>("margen")
        .field<&EncuadreVista::seguimiento>("seguimiento")
        .field<&EncuadreVista::colocada>("colocada");
}

EncuadreVista::Encuadre EncuadreVista::encuadrar(Vec3 camion, Vec3 zona, float campoVertical, float aspecto) const {
    Vec3 entre{zona.x - camion.x, 0, zona.z - camion.z};
    const float largo = entre.length();
    // From the truck's side, so the zone lies ahead of it on screen; straight along +z when the
    // two coincide.
    const Vec3 rumbo = largo > 0.01f ? entre * (1 / largo) : Vec3{0, 0, 1};
    const Vec3 centro{(camion.x + zona.x) / 2, 0, (camion.z + zona.z) / 2};
    const float m = std::max(margen, 0.0f);
    const float tanV = std::tan(std::clamp(campoVertical, 5.0f, 170.0f) * std::numbers::pi_v<float> / 360);
    const float tanH = tanV * std::max(aspecto, 0.1f);
    const float th = std::clamp(inclinacion, 5.0f, 89.0f) * std::numbers::pi_v<float> / 180;
    const Vec3 mira = rumbo * std::cos(th) + Vec3{0, -std::sin(th), 0};
    const Quat rot = lookRotation(mira);
    const Quat inv = inverse(rot);
    const Vec3 lados[4] = {{m, 0, 0}, {-m, 0, 0}, {0, 0, m}, {0, 0, -m}};
    // The nearest distance back along the view at which both points and their margins are in the
    // picture: the ground seen at a slant is foreshortened, so a bounding circle would waste it.
    // In view space a point seen from `d` back is its offset from the centre plus d times the view
    // direction, so the rotations are done once, not once per trial distance.
    const Vec3 atras = inv * mira;
    Vec3 puntos[8];
    int k = 0;
    for (Vec3 p : {camion, zona})
        for (Vec3 l : lados) puntos[k++] = inv * (Vec3{p.x, 0, p.z} + l - centro);
    auto cabe = [&](float d) {
        for (const Vec3& q : puntos) {
            const Vec3 v = q + atras * d;
            if (v.z <= 0.1f || std::fabs(v.x) > tanH * v.z || std::fabs(v.y) > tanV * v.z) return false;
        }
        return true;
    };
    float cerca = 1, lejos = 2000;
    for (int i = 0; i < 32; ++i) {
        const float d = 0.5f * (cerca + lejos);
        (cabe(d) ? lejos : cerca) = d;
    }
    return {centro - mira * lejos, rot};
}

void EncuadreVista::fixedUpdate() {
    GameObject* camion = scene().findWithTag("Player");
    GameObject* zona = scene().findWithTag("ZonaParqueo");
    if (!camion || !zona) return;
    const Camera* cam = getComponent<Camera>();
    const Encuadre e = encuadrar(camion->position(), zona->position(), cam ? cam->fieldOfView : 60,
                                 cam ? cam->aspect : 16.0f / 9);
    GameObject& o = gameObject();
    const float paso = services().time.fixedDeltaTime();
    const float f = colocada ? std::clamp(seguimiento * paso, 0.0f, 1.0f) : 1.0f;
    colocada = true;
    o.setPosition(o.position() + (e.posicion - o.position()) * f);
    o.setRotation(nlerp(o.rotation(), e.rotacion, f));
}
