#include "engine/render/surface_texture.h"

#include <algorithm>
#include <cmath>

namespace {

float fract(float v) { return v - std::floor(v); }

// A few multiplies, no sine, of whole cell numbers.
float hash(float x, float y) {
    float qx = fract(x * 0.1031f), qy = fract(y * 0.1031f), qz = fract(x * 0.1031f);
    const float d = qx * (qy + 33.33f) + qy * (qz + 33.33f) + qz * (qx + 33.33f);
    qx += d, qy += d, qz += d;
    return fract((qx + qy) * qz);
}

// The hashes of a tile's whole cells, each worked out once: nx by ny cells, each hashed with an
// offset added to its numbers.
class Cells {
public:
    Cells(int nx, int ny, float offset = 0)
        : nx_(nx), ny_(ny), invX_(1.0f / float(nx)), invY_(1.0f / float(ny)), v_(std::size_t(nx) * std::size_t(ny)) {
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) v_[std::size_t(y) * std::size_t(nx) + std::size_t(x)] = hash(float(x) + offset, float(y) + offset);
    }
    // Any cell number: taken modulo the cells a tile holds.
    float at(float cx, float cy) const {
        // By a multiply, not a division or modulo: this runs a score of times for every texel.
        const int x = fold(int(cx - float(nx_) * std::floor(cx * invX_)), nx_);
        const int y = fold(int(cy - float(ny_) * std::floor(cy * invY_)), ny_);
        return v_[std::size_t(y) * std::size_t(nx_) + std::size_t(x)];
    }
    // Smooth noise over these cells, at cell coordinates (x, y).
    float noise(float x, float y) const {
        const float ix = std::floor(x), iy = std::floor(y);
        float fx = x - ix, fy = y - iy;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
    }

private:
    // The reciprocal's rounding can leave a cell one tile out at a tile's edge.
    static int fold(int i, int n) { return i >= n ? i - n : i < 0 ? i + n : i; }
    int nx_, ny_;
    float invX_, invY_;
    std::vector<float> v_;
};

float smoothstep(float e0, float e1, float v) {
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

constexpr float kTile = kSurfaceTileMetres;
constexpr float kMarkCell = 7;    // metres; 12 to a tile
constexpr float kLaneWidth = 14;  // metres between lanes of tyre tracks; 6 to a tile
constexpr float kSlab = 5.25f;    // concrete slabs; 16 to a tile
constexpr float kGrain = 6;       // grain cells per metre

constexpr int kMarks = int(kTile / kMarkCell), kLanes = int(kTile / kLaneWidth), kSlabs = int(kTile / kSlab);
constexpr int kGrains = int(kTile * kGrain);

struct Tables {
    Cells grain{kGrains, kGrains};
    Cells wear{25, 25};
    Cells slab{kSlabs, kSlabs};
    Cells chop{50, 118};
    Cells fade{kLanes, 7};
    // Per mark cell: which mark, and its stain's centre or its patch's shape, shade and size.
    Cells kind{kMarks, kMarks, 17}, stainX{kMarks, kMarks, 3.1f}, stainZ{kMarks, kMarks, 5.7f};
    Cells patchShape{kMarks, kMarks, 4.2f}, patchSize{kMarks, kMarks, 7.7f}, patchShade{kMarks, kMarks, 9.3f};
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// Marks laid on any paved surface: oil stains dropped where trucks stand, repair patches with a dark
// seam, tyre tracks worn along the lanes. Cells of a few metres each pick one from their hash.
float wearMarks(const Tables& t, float x, float z) {
    const float cx = std::floor(x / kMarkCell), cz = std::floor(z / kMarkCell);
    const float h = t.kind.at(cx, cz);
    const float fx = x / kMarkCell - cx, fz = z / kMarkCell - cz;
    float m = 1;
    if (h < 0.22f) {  // an oil stain: a soft dark blot
        const float sx = 0.3f + 0.4f * t.stainX.at(cx, cz), sz = 0.3f + 0.4f * t.stainZ.at(cx, cz);
        const float dx = (fx - sx) * 7, dz = (fz - sz) * 5, d = std::sqrt(dx * dx + dz * dz);
        m = 1 - 0.28f * (1 - smoothstep(0.35f, 1.1f, d));
    } else if (h < 0.3f) {  // a repair patch of its own size, lighter or darker than its surround, seamed
        const float ax = std::fabs(fx - 0.5f), az = std::fabs(fz - 0.5f) * (0.6f + 0.8f * t.patchShape.at(cx, cz));
        const float r = 0.18f + 0.2f * t.patchSize.at(cx, cz), e = std::max(ax, az);
        const float inside = e <= r ? 1.0f : 0.0f, seam = std::fabs(e - r) <= 0.01f ? 1.0f : 0.0f;
        m = (1 + (0.9f + 0.14f * t.patchShade.at(cx, cz) - 1) * inside) * (1 - 0.16f * seam);
    }
    // Tyre tracks: pairs of worn bands along z, 1.9 m apart, fading in and out along their run.
    const float lane = fract(x / kLaneWidth) * kLaneWidth;
    const float track = (std::fabs(lane - 6.05f) <= 0.28f ? 1.0f : 0.0f) + (std::fabs(lane - 7.95f) <= 0.28f ? 1.0f : 0.0f);
    if (track == 0) return m;
    return m * (1 - 0.1f * track * t.fade.noise(std::floor(x / kLaneWidth), z * 7 / kTile));
}

}  // namespace

SurfaceSample surfaceAt(float x, float z) {
    const Tables& t = tables();
    SurfaceSample s{};
    const float grain = t.grain.at(std::floor(x * kGrain), std::floor(z * kGrain));
    const float marks = wearMarks(t, x, z);
    // Asphalt: coarse grain over broad worn patches, then the marks.
    s.asphalt = (0.8f + 0.15f * grain + 0.16f * t.wear.noise(x * 25 / kTile, z * 25 / kTile)) * marks;
    // Concrete: slabs with dark joints, slab-to-slab shading, grain, marks.
    const float slab = t.slab.at(std::floor(x / kSlab), std::floor(z / kSlab));
    const float jx = std::fabs(fract(x / kSlab) - 0.5f), jz = std::fabs(fract(z / kSlab) - 0.5f);
    const float joint = std::max(jx, jz) >= 0.488f ? 1.0f : 0.0f;
    s.concrete = (0.9f + 0.1f * slab + 0.06f * grain) * (1 - 0.3f * joint) * marks;
    // Water: long soft swells and a finer chop.
    constexpr float kTwoPi = 6.2831853f;
    const float swell = std::sin(x * kTwoPi * 5 / kTile + z * kTwoPi * 2 / kTile) * 0.5f + 0.5f;
    s.water = 0.86f + 0.12f * swell + 0.1f * t.chop.noise(x * 50 / kTile, z * 118 / kTile);
    return s;
}

std::vector<std::uint8_t> buildSurfaceTexture(int size) {
    std::vector<std::uint8_t> texels(std::size_t(size) * std::size_t(size) * 4);
    auto store = [](float brightness) {
        return std::uint8_t(std::clamp(brightness * 0.5f, 0.0f, 1.0f) * 255 + 0.5f);
    };
    const float step = kTile / float(size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const SurfaceSample s = surfaceAt((float(i) + 0.5f) * step, (float(j) + 0.5f) * step);
            std::uint8_t* t = &texels[(std::size_t(j) * std::size_t(size) + std::size_t(i)) * 4];
            t[0] = store(s.asphalt), t[1] = store(s.concrete), t[2] = store(s.water), t[3] = store(1);
        }
    return texels;
}
