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
    const float radio = largo / 2 + std::max(margen, 0.0f);
    const float mitad = std::clamp(campoVertical, 5.0f, 170.0f) * std::numbers::pi_v<float> / 360;
    // The narrower of the two half-angles has to hold the whole circle.
    const float mitadH = std::atan(std::tan(mitad) * std::max(aspecto, 0.1f));
    const float distancia = radio / std::sin(std::min(mitad, mitadH));
    const float th = std::clamp(inclinacion, 5.0f, 89.0f) * std::numbers::pi_v<float> / 180;
    const Vec3 mira = rumbo * std::cos(th) + Vec3{0, -std::sin(th), 0};
    return {centro - mira * distancia, lookRotation(mira)};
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
