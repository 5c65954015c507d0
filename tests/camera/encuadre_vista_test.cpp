#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "camera/encuadre_vista.h"
#include "common/rotation.h"

namespace {

// Where a world point lands in the picture, as fractions of its width and height from the bottom
// left (inside when both are within 0..1), z the depth.
Vec3 enPantalla(const EncuadreVista::Encuadre& e, Vec3 p, float campo, float aspecto) {
    Vec3 l = inverse(e.rotacion) * (p - e.posicion);
    float t = std::tan(campo * 3.14159265f / 360);
    return {0.5f + 0.5f * l.x / (l.z * t * aspecto), 0.5f + 0.5f * l.y / (l.z * t), l.z};
}

// A box's eight corners: a truck, a trailer, a bay, from its centre and half sizes.
void caja(std::vector<Vec3>& out, Vec3 c, Vec3 medio) {
    for (int i = 0; i < 8; ++i)
        out.push_back(c + Vec3{i & 1 ? medio.x : -medio.x, i & 2 ? medio.y : -medio.y, i & 4 ? medio.z : -medio.z});
}

TEST(EncuadreVista, EveryPointLandsInsideTheFreeAreaAndTheFrameIsTight) {
    struct Case {
        const char* what;
        Vec3 camion, remolque, zona, rumbo;
        float campo, aspecto;
        Rect area;
    } cases[] = {
        {"open bay ahead", {0, 2, -40}, {0, 2, -52}, {6, 0, 5}, {0, 0, 1}, 55, 16.0f / 9, {0.28f, 0.05f, 0.37f, 0.82f}},
        {"zone behind and left", {30, 2, 10}, {40, 2, 14}, {-25, 0, -12}, {-1, 0, -0.4f}, 55, 16.0f / 9,
         {0.28f, 0.05f, 0.37f, 0.82f}},
        {"4:3 window", {0, 2, -40}, {0, 2, -52}, {2, 0, 30}, {0, 0, 1}, 55, 4.0f / 3, {0.33f, 0.05f, 0.3f, 0.8f}},
        {"phone, wide", {0, 2, -30}, {-10, 2, -30}, {20, 0, 5}, {1, 0, 1}, 55, 2340.0f / 1080,
         {0.25f, 0.04f, 0.5f, 0.84f}},
        {"on the bay, area off-centre", {5, 2, 5}, {5, 2, -7}, {5, 0, 0}, {0, 0, 1}, 60, 16.0f / 9,
         {0.1f, 0.5f, 0.3f, 0.4f}},
    };
    EncuadreVista v;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec3> p;
        caja(p, c.camion, {1.3f, 2, 4});
        caja(p, c.remolque, {1.3f, 2, 5});
        caja(p, c.zona, {2, 0.01f, 8});
        const auto e = v.encuadrar(p, c.rumbo, c.campo, c.aspecto, c.area);
        const Vec3 ahead = e.rotacion * Vec3{0, 0, 1};
        EXPECT_NEAR(std::asin(-ahead.y) * 180 / 3.14159265f, v.inclinacion, 0.1f);
        EXPECT_NEAR((e.rotacion * Vec3{1, 0, 0}).y, 0, 1e-4f) << "no roll";
        const Vec3 plano = Vec3{c.rumbo.x, 0, c.rumbo.z} * (1 / Vec3{c.rumbo.x, 0, c.rumbo.z}.length());
        EXPECT_NEAR(dot(Vec3{ahead.x, 0, ahead.z} * (1 / Vec3{ahead.x, 0, ahead.z}.length()), plano), 1, 1e-4f);
        float holgura = 1;
        for (Vec3 q : p) {
            const Vec3 s = enPantalla(e, q, c.campo, c.aspecto);
            EXPECT_GT(s.z, 0);
            EXPECT_GE(s.x, c.area.x - 1e-3f);
            EXPECT_LE(s.x, c.area.x + c.area.width + 1e-3f);
            EXPECT_GE(s.y, c.area.y - 1e-3f);
            EXPECT_LE(s.y, c.area.y + c.area.height + 1e-3f);
            holgura = std::min({holgura, s.x - c.area.x, c.area.x + c.area.width - s.x, s.y - c.area.y,
                                c.area.y + c.area.height - s.y});
        }
        EXPECT_LT(holgura, 0.01f) << "the frame is not wastefully wide: some corner touches the area's edge";
    }
}

TEST(EncuadreVista, TheViewMovesSmoothlyAsTheTruckCrossesTheZone) {
    // A truck backing straight through the middle of its bay: the pose follows in small steps, with
    // no jump where the truck passes the zone's centre.
    EncuadreVista v;
    const Rect area{0.28f, 0.05f, 0.37f, 0.82f};
    EncuadreVista::Encuadre antes{};
    for (int i = 0; i <= 80; ++i) {
        const float z = -10 + 0.25f * float(i);
        std::vector<Vec3> p;
        caja(p, {0, 2, z}, {1.3f, 2, 4});
        caja(p, {0, 0, 0}, {2, 0.01f, 7});
        const auto e = v.encuadrar(p, {0, 0, 1}, 55, 16.0f / 9, area);
        if (i > 0) {
            EXPECT_LT((e.posicion - antes.posicion).length(), 0.6f) << "at z " << z;
            EXPECT_GT(dot(e.rotacion, antes.rotacion), 0.99999f) << "at z " << z;
        }
        antes = e;
    }
}

// The framing search the plain way, every depth tried point by point in forty halvings: the pose
// the camera's quicker search must give to the bit.
EncuadreVista::Encuadre porTanteo(const EncuadreVista& v, const std::vector<Vec3>& puntos, Vec3 direccion, float campo,
                                  float aspecto, Rect area) {
    Vec3 plano{direccion.x, 0, direccion.z};
    const float largo = plano.length();
    plano = largo > 1e-4f ? plano * (1 / largo) : Vec3{0, 0, 1};
    const float th = std::clamp(v.pendiente > 0 ? v.pendiente : v.inclinacion, 5.0f, 89.0f) * std::numbers::pi_v<float> / 180;
    const Quat rot = lookRotation(plano * std::cos(th) + Vec3{0, -std::sin(th), 0});
    const Quat inv = inverse(rot);
    const float tanV = std::tan(std::clamp(campo, 5.0f, 170.0f) * std::numbers::pi_v<float> / 360);
    const float tanH = tanV * std::max(aspecto, 0.1f);
    const float w = std::max(area.width, 0.02f), h = std::max(area.height, 0.02f);
    const float x0 = (2 * area.x - 1) * tanH, x1 = (2 * (area.x + w) - 1) * tanH;
    const float y0 = (2 * area.y - 1) * tanV, y1 = (2 * (area.y + h) - 1) * tanV;
    float zmin = 1e30f;
    std::vector<Vec3> q;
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
        for (const Vec3& p : q) {
            const float d = p.z - cz;
            loX = std::max(loX, p.x - x1 * d);
            hiX = std::min(hiX, p.x - x0 * d);
            loY = std::max(loY, p.y - y1 * d);
            hiY = std::min(hiY, p.y - y0 * d);
        }
        return Holgura{(loX + hiX) / 2, (loY + hiY) / 2, loX <= hiX && loY <= hiY};
    };
    float cerca = zmin - 1, lejos = zmin - 4000;
    for (int i = 0; i < 40; ++i) {
        const float cz = 0.5f * (cerca + lejos);
        (probar(cz).cabe ? lejos : cerca) = cz;
    }
    const Holgura c = probar(lejos);
    return {rot * Vec3{c.cx, c.cy, lejos}, rot};
}

bool mismosBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(EncuadreVista, TheQuickSearchFindsThePlainSearchsPoseToTheBit) {
    // Random rigs and bays seen from every side, near and far, in free areas from a sliver to the
    // whole picture.
    std::uint32_t seed = 5;
    auto azar = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    EncuadreVista v;
    for (int i = 0; i < 400; ++i) {
        std::vector<Vec3> p;
        const Vec3 camion{azar(-300, 300), azar(0, 3), azar(-300, 300)};
        caja(p, camion, {azar(1, 1.5f), azar(1, 2.5f), azar(3, 6)});
        if (i % 2) caja(p, camion + Vec3{azar(-12, 12), 0, azar(-12, 12)}, {1.3f, 2, 6});
        caja(p, {azar(-300, 300), 0, azar(-300, 300)}, {azar(1.5f, 4), 0.01f, azar(5, 10)});
        const float ax = azar(0, 0.7f), ay = azar(0, 0.7f);
        const Rect area{ax, ay, i % 7 == 0 ? 0.01f : azar(0.05f, 1 - ax), azar(0.05f, 1 - ay)};
        const Vec3 rumbo{azar(-1, 1), 0, azar(-1, 1)};
        v.pendiente = i % 3 == 0 ? 0 : azar(20, 80);
        const float campo = azar(30, 90), aspecto = azar(0.5f, 2.4f);
        const auto rapido = v.encuadrar(p, rumbo, campo, aspecto, area);
        const auto lento = porTanteo(v, p, rumbo, campo, aspecto, area);
        EXPECT_TRUE(mismosBits(rapido.posicion, lento.posicion))
            << "case " << i << ": " << rapido.posicion.x << " " << rapido.posicion.y << " " << rapido.posicion.z << " vs "
            << lento.posicion.x << " " << lento.posicion.y << " " << lento.posicion.z;
    }
}

}  // namespace
