#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
