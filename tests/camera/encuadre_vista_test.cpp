#include <gtest/gtest.h>

#include <cmath>

#include "camera/encuadre_vista.h"
#include "common/rotation.h"

namespace {

// Where a world point lands in the view: x and y as fractions of the half-width and half-height
// (inside the picture when both are within -1..1), z the depth.
Vec3 enVista(const EncuadreVista::Encuadre& e, Vec3 p, float campo, float aspecto) {
    Vec3 l = inverse(e.rotacion) * (p - e.posicion);
    float t = std::tan(campo * 3.14159265f / 360);
    return {l.x / (l.z * t * aspecto), l.y / (l.z * t), l.z};
}

TEST(EncuadreVista, TruckAndZoneFitWithTheirMarginTruckNearerTheBottom) {
    struct Case {
        Vec3 camion, zona;
        float campo, aspecto;
    } cases[] = {
        {{0, 0.4f, -40}, {6, 0, 5}, 55, 16.0f / 9},      // an open bay ahead
        {{0, 0.4f, -40}, {0, 0, 40}, 55, 16.0f / 9},     // the far end of a slalom
        {{30, 0.4f, 10}, {-25, 0, -12}, 55, 16.0f / 9},  // zone behind and to the left
        {{0, 0.4f, -40}, {2, 0, 30}, 55, 0.75f},         // a tall, narrow window
        {{5, 0.4f, 5}, {5, 0, 5}, 60, 16.0f / 9},        // standing on the zone
    };
    EncuadreVista v;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zona.x << "," << c.zona.z << " aspect " << c.aspecto);
        const auto e = v.encuadrar(c.camion, c.zona, c.campo, c.aspecto);
        Vec3 ahead = e.rotacion * Vec3{0, 0, 1};
        EXPECT_NEAR(std::asin(-ahead.y) * 180 / 3.14159265f, v.inclinacion, 0.1f);
        EXPECT_NEAR((e.rotacion * Vec3{1, 0, 0}).y, 0, 1e-4f) << "no roll";
        // The margin all round each point is in the picture.
        for (Vec3 p : {c.camion, c.zona})
            for (Vec3 d : {Vec3{v.margen, 0, 0}, Vec3{-v.margen, 0, 0}, Vec3{0, 0, v.margen}, Vec3{0, 0, -v.margen}}) {
                Vec3 s = enVista(e, p + d * 0.95f, c.campo, c.aspecto);
                EXPECT_GT(s.z, 0);
                EXPECT_LE(std::fabs(s.x), 1.0f);
                EXPECT_LE(std::fabs(s.y), 1.0f);
            }
        if ((c.zona - c.camion).length() > 5) {
            EXPECT_LT(enVista(e, c.camion, c.campo, c.aspecto).y, enVista(e, c.zona, c.campo, c.aspecto).y);
            // And the frame is not wastefully wide: one of the points' margins nearly touches an edge.
            float widest = 0;
            for (Vec3 p : {c.camion, c.zona}) {
                Vec3 s = enVista(e, p, c.campo, c.aspecto);
                widest = std::max({widest, std::fabs(s.x), std::fabs(s.y)});
            }
            EXPECT_GT(widest, 0.3f);
        }
    }
}

}  // namespace
