// The route the end-to-end drivers follow: the running position stays on the last leg once the rig
// has passed the end, so what is left reads negative there instead of off the route's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/camino.h"

TEST(Camino, PastTheEndTheLastLegStillMeasures) {
    Camino c({{0, 0}, {10, 0}, {10, 10}});
    const struct {
        Punto2 q;
        double restante;
    } pasos[] = {{{5, 0}, 15}, {{10, 4}, 6}, {{10, 10}, 0}, {{10, 13}, -3}, {{10, 20}, -10}};
    for (const auto& p : pasos) {
        SCOPED_TRACE(std::to_string(p.q.x) + ", " + std::to_string(p.q.z));
        c.avanzar(p.q);
        EXPECT_NEAR(c.restante(p.q), p.restante, 1e-9);
        if (p.q.z <= 0) continue;
        const Punto2 o = c.objetivo(p.q, 2);
        EXPECT_NEAR(o.x, 10, 1e-9) << "a point ahead lies along the last leg";
        EXPECT_NEAR(o.z, std::min(p.q.z, 10.0) + 2, 1e-9) << "from the end onwards, it is the end's";
    }
}
