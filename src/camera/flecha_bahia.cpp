#include "camera/flecha_bahia.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "camera/control_camara.h"
#include "common/rotation.h"
#include "platform/services.h"
#include "platform/widgets.h"

void FlechaBahia::describe(TypeBuilder<FlechaBahia>& t) {
    t.field<&FlechaBahia::_ControlCamara>("_ControlCamara")
        .field<&FlechaBahia::Flecha>("Flecha")
        .field<&FlechaBahia::AreaLibre>("AreaLibre")
        .field<&FlechaBahia::borde>("borde")
        .field<&FlechaBahia::bahiaFuera>("bahiaFuera");
}

Vec3 FlechaBahia::enImagen(const Camera& cam, Vec3 p) {
    const GameObject& o = cam.gameObject();
    const Vec3 l = inverse(o.rotation()) * (p - o.position());
    const float t = std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360);
    const float z = std::fabs(l.z) > 1e-4f ? l.z : 1e-4f;
    float x = l.x / (z * t * std::max(cam.aspect, 0.1f)), y = l.y / (z * t);
    if (cam.mirrored) x = -x;
    return {cam.viewport.x + cam.viewport.width * (0.5f + 0.5f * x), cam.viewport.y + cam.viewport.height * (0.5f + 0.5f * y), l.z};
}

void FlechaBahia::update() {
    if (!Flecha) return;
    Camera* cam = _ControlCamara ? _ControlCamara->actual() : nullptr;
    // The marker lies at the bay's middle, wherever the zone's own origin is.
    GameObject* zona = scene().findWithTag("MarcaZonaParqueo");
    bahiaFuera = false;
    if (cam && zona && !cam->orthographic) {
        const Vec3 s = enImagen(*cam, zona->position());
        const Rect& v = cam->viewport;
        const float bx = borde * v.width, by = borde * v.height;
        bahiaFuera = s.z <= 0 || s.x < v.x + bx || s.x > v.x + v.width - bx || s.y < v.y + by ||
                     s.y > v.y + v.height - by;
        if (bahiaFuera) {
            // The way to the bay as seen from the middle of the picture; behind the camera the
            // projection turns round, so it is turned back.
            float dx = s.x - (v.x + v.width / 2), dy = s.y - (v.y + v.height / 2);
            if (s.z <= 0) dx = -dx, dy = -dy;
            if (std::fabs(dx) + std::fabs(dy) < 1e-6f) dy = -1;
            Rect a{0.3f, 0.15f, 0.4f, 0.7f};
            if (AreaLibre)
                if (const Layout* l = AreaLibre->getComponent<Layout>()) {
                    const Vec2 pantalla = services().widgets.screenSize();
                    const Rect r = l->screenRect();
                    if (pantalla.x > 0 && pantalla.y > 0)
                        a = {r.x / pantalla.x, r.y / pantalla.y, r.width / pantalla.x, r.height / pantalla.y};
                }
            // Out from the area's centre along that way until it meets the area's edge, a little inside.
            const float hx = a.width * 0.45f, hy = a.height * 0.45f;
            const float k = std::min(std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f,
                                     std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f);
            const Vec2 c = a.center();
            if (Layout* l = Flecha->getComponent<Layout>()) {
                l->anchorMin = l->anchorMax = {c.x + dx * k, c.y + dy * k};
                l->position = {};
            }
            // Screen fractions are not square: the angle is taken in pixels.
            const Vec2 pantalla = services().widgets.screenSize();
            const float ang = std::atan2(dy * pantalla.y, dx * pantalla.x) * kDegreesPerRadian;
            Flecha->setLocalEulerAngles({0, 0, ang});
        }
    }
    if (Flecha->shown() != bahiaFuera) Flecha->setShown(bahiaFuera);
}
