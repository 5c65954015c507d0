#include "camera/encuadre_vista.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "camera/piezas_rig.h"
#include "common/rotation.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace {
// The same float to the bit (std::bit_cast is missing from the web build's standard library).
bool mismosBits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
}  // namespace

void EncuadreVista::describe(TypeBuilder<EncuadreVista>& t) {
    t.field<&EncuadreVista::inclinacion>("inclinacion")
        .field<&EncuadreVista::margen>("margen")
        .field<&EncuadreVista::seguimiento>("seguimiento")
        .field<&EncuadreVista::holgura>("holgura")
        .field<&EncuadreVista::colocada>("colocada")
        .field<&EncuadreVista::AreaLibre>("AreaLibre")
        .field<&EncuadreVista::areaLibre>("areaLibre")
        .field<&EncuadreVista::rumbo>("rumbo")
        .field<&EncuadreVista::inclinacionLejos>("inclinacionLejos")
        .field<&EncuadreVista::distanciaCerca>("distanciaCerca")
        .field<&EncuadreVista::distanciaLejos>("distanciaLejos")
        .field<&EncuadreVista::pendiente>("pendiente");
}

EncuadreVista::Encuadre EncuadreVista::encuadrar(const std::vector<Vec3>& puntos, Vec3 direccion, float campoVertical,
                                                 float aspecto, Rect area) {
    Vec3 plano{direccion.x, 0, direccion.z};
    const float largo = plano.length();
    plano = largo > 1e-4f ? plano * (1 / largo) : Vec3{0, 0, 1};
    const float th = std::clamp(pendiente > 0 ? pendiente : inclinacion, 5.0f, 89.0f) * std::numbers::pi_v<float> / 180;
    const Quat rot = lookRotation(plano * std::cos(th) + Vec3{0, -std::sin(th), 0});
    if (puntos.empty()) return {{}, rot};
    const Quat inv = inverse(rot);
    const float tanV = std::tan(std::clamp(campoVertical, 5.0f, 170.0f) * std::numbers::pi_v<float> / 360);
    const float tanH = tanV * std::max(aspecto, 0.1f);
    // The area as slopes of the view: x / depth from x0 to x1, y / depth from y0 to y1.
    const float w = std::max(area.width, 0.02f), h = std::max(area.height, 0.02f);
    const float x0 = (2 * area.x - 1) * tanH, x1 = (2 * (area.x + w) - 1) * tanH;
    const float y0 = (2 * area.y - 1) * tanV, y1 = (2 * (area.y + h) - 1) * tanV;
    // In the view's own axes the camera at (cx, cy, cz) sees q as q - c. For a depth cz each point
    // bounds cx from both sides (x0 <= (q.x - cx) / (q.z - cz) <= x1), and likewise cy; the nearest
    // depth at which every bound still leaves room is found by halving, and the camera then sits in
    // the middle of what is left, so the points are centred in the area.
    float zmin = 1e30f;
    std::vector<Vec3>& q = enVista_;
    q.clear();
    for (const Vec3& p : puntos) {
        q.push_back(inv * p);
        zmin = std::min(zmin, q.back().z);
    }
    struct Holgura {
        float cx, cy;
        bool cabe;
    };
    auto probar = [&](float cz) {
        float loX = -1e30f, hiX = 1e30f, loY = -1e30f, hiY = 1e30f;
        for (const Vec3& v : q) {
            const float d = v.z - cz;
            loX = std::max(loX, v.x - x1 * d);
            hiX = std::min(hiX, v.x - x0 * d);
            loY = std::max(loY, v.y - y1 * d);
            hiY = std::min(hiY, v.y - y0 * d);
        }
        return Holgura{(loX + hiX) / 2, (loY + hiY) / 2, loX <= hiX && loY <= hiY};
    };
    // Whether a depth fits is known beforehand away from the deepest one that does: for x, every
    // pair of points gives cz <= ((q_i.x - x1 q_i.z) - (q_j.x - x0 q_j.z)) / (x0 - x1), and likewise
    // for y. Only depths within the rounding of `probar` of that limit are tried point by point, so
    // the halving takes exactly the steps it would take trying every depth.
    double maxX1 = -1e300, minX0 = 1e300, maxY1 = -1e300, minY0 = 1e300, tamano = 0;
    for (const Vec3& v : q) {
        maxX1 = std::max(maxX1, double(v.x) - double(x1) * v.z);
        minX0 = std::min(minX0, double(v.x) - double(x0) * v.z);
        maxY1 = std::max(maxY1, double(v.y) - double(y1) * v.z);
        minY0 = std::min(minY0, double(v.y) - double(y0) * v.z);
        tamano = std::max({tamano, std::fabs(double(v.x)), std::fabs(double(v.y)), std::fabs(double(v.z))});
    }
    const double limite = std::min((maxX1 - minX0) / (double(x0) - x1), (maxY1 - minY0) / (double(y0) - y1));
    const double pendienteMax = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
    const double abertura = std::min(double(x1) - x0, double(y1) - y0);
    auto cabe = [&](float cz) {
        // A float sum of terms no larger than this is off by far less than a ten-thousandth of it.
        const double error = 1e-4 * (tamano + pendienteMax * (tamano + std::fabs(cz))) / abertura;
        if (cz < limite - error) return true;
        if (cz > limite + error) return false;
        return probar(cz).cabe;
    };
    float cerca = zmin - 1, lejos = zmin - 4000;
    for (int i = 0; i < 40; ++i) {
        const float cz = 0.5f * (cerca + lejos);
        float& lado = cabe(cz) ? lejos : cerca;
        // Once a halving leaves both ends as they were (no float lies between them), every later
        // one would too.
        if (mismosBits(lado, cz)) break;
        lado = cz;
    }
    const Holgura c = probar(lejos);
    return {rot * Vec3{c.cx, c.cy, lejos}, rot};
}

void EncuadreVista::puntosAEncuadrar(std::vector<Vec3>& out) {
    out.clear();
    rig_.de(scene()).esquinas(out);
    if (GameObject* marca = scene().findWithTag("MarcaZonaParqueo")) {
        const std::size_t desde = out.size();
        esquinasCaja(*marca, out);
        // The ground around the bay too: the way in and the lines.
        Vec3 centro;
        for (std::size_t i = desde; i < out.size(); ++i) centro += out[i] * (1.0f / 8);
        for (std::size_t i = desde; i < out.size(); ++i) {
            Vec3 d{out[i].x - centro.x, 0, out[i].z - centro.z};
            const float l = d.length();
            if (l > 1e-3f) out[i] += d * (margen / l);
        }
    }
}

void EncuadreVista::fixedUpdate() {
    GameObject* camion = scene().findWithTag("Player");
    GameObject* zona = scene().findWithTag("MarcaZonaParqueo");  // the bay's middle
    if (!camion || !zona) return;
    if (AreaLibre)
        if (const Layout* l = AreaLibre->getComponent<Layout>()) {
            const Vec2 pantalla = services().widgets.screenSize();
            const Rect r = l->screenRect();
            if (pantalla.x > 0 && pantalla.y > 0)
                areaLibre = {r.x / pantalla.x, r.y / pantalla.y, r.width / pantalla.x, r.height / pantalla.y};
        }
    if (Vec3{rumbo.x, 0, rumbo.z}.length() < 1e-3f) {
        rumbo = zona->position() - camion->position();
        if (Vec3{rumbo.x, 0, rumbo.z}.length() < 1) rumbo = camion->forward();
        // A far bay seen at the low slant is a thin sliver, and the props beside it hide its
        // paint: the farther the start, the steeper the look, kept for the whole drive.
        const float d = Vec3{rumbo.x, 0, rumbo.z}.length();
        const float t = std::clamp((d - distanciaCerca) / std::max(distanciaLejos - distanciaCerca, 1.0f), 0.0f, 1.0f);
        pendiente = inclinacion + (std::max(inclinacionLejos, inclinacion) - inclinacion) * t;
    }
    puntosAEncuadrar(puntos_);
    // The level's trailer appears during the start-up, under the loading window: the view lands on
    // the new frame rather than sliding out to it.
    if (puntos_.size() != contados_) colocada = false;
    contados_ = puntos_.size();
    const Camera* cam = getComponent<Camera>();
    const Rect a = areaLibre;
    const float m = std::clamp(holgura, 0.0f, 0.2f);
    const Rect dentro{a.x + m, a.y + m, std::max(a.width - 2 * m, 0.05f), std::max(a.height - 2 * m, 0.05f)};
    const Encuadre e = encuadrar(puntos_, rumbo, cam ? cam->fieldOfView : 60, cam ? cam->aspect : 16.0f / 9, dentro);
    GameObject& o = gameObject();
    const float paso = services().time.fixedDeltaTime();
    const float f = colocada ? std::clamp(seguimiento * paso, 0.0f, 1.0f) : 1.0f;
    colocada = true;
    o.setPosition(o.position() + (e.posicion - o.position()) * f);
    o.setRotation(nlerp(o.rotation(), e.rotacion, f));
}
