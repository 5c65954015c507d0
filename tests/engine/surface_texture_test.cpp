// The ground's tiling texture: it must repeat without a seam, and each surface must show its marks.
#include "engine/render/surface_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(SurfaceTexture, EverySurfaceRepeatsWithItsTile) {
    // Points spread over a tile and beyond, off every feature's cell edges by a varying amount.
    for (int i = 0; i < 400; ++i) {
        const float x = -130 + float(i) * 0.731f, z = 40 - float(i) * 0.517f;
        const SurfaceSample a = surfaceAt(x, z);
        for (auto [dx, dz] : {std::pair{1, 0}, {0, 1}, {-2, 3}}) {
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << z << " moved by tiles " << dx << ", " << dz);
            const SurfaceSample b = surfaceAt(x + float(dx) * kSurfaceTileMetres, z + float(dz) * kSurfaceTileMetres);
            EXPECT_NEAR(a.asphalt, b.asphalt, 2e-3f);
            EXPECT_NEAR(a.concrete, b.concrete, 2e-3f);
            EXPECT_NEAR(a.water, b.water, 2e-3f);
        }
    }
}

TEST(SurfaceTexture, StoredTexelsSpanEachSurfacesMarksAndKeepThePlainChannelAtOne) {
    constexpr int kSize = 128;
    const std::vector<std::uint8_t> t = buildSurfaceTexture(kSize);
    ASSERT_EQ(t.size(), std::size_t(kSize * kSize * 4));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        int lo = 255, hi = 0;
        for (std::size_t i = std::size_t(c); i < t.size(); i += 4) lo = std::min(lo, int(t[i])), hi = std::max(hi, int(t[i]));
        // Stored halved: brightness 0.6 to 1.15 is about 77 to 147.
        EXPECT_GT(lo, 50);
        EXPECT_LT(hi, 200);
        EXPECT_GT(hi - lo, 20) << "a surface without grain or marks";
    }
    for (std::size_t i = 3; i < t.size(); i += 4) ASSERT_NEAR(t[i] / 127.5, 1.0, 0.01);
}

}  // namespace
