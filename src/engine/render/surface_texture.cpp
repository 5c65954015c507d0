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

// Cell numbers taken modulo the cells a tile holds, so patterns repeat with the tile.
float wrap(float cell, float cells) { return cell - cells * std::floor(cell / cells); }

float hashCell(float cx, float cy, float nx, float ny) { return hash(wrap(cx, nx), wrap(cy, ny)); }

// Smooth noise over a lattice of nx by ny cells per tile, at lattice coordinates (x, y).
float valueNoise(float x, float y, float nx, float ny) {
    const float ix = std::floor(x), iy = std::floor(y);
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = hashCell(ix, iy, nx, ny), b = hashCell(ix + 1, iy, nx, ny);
    const float c = hashCell(ix, iy + 1, nx, ny), d = hashCell(ix + 1, iy + 1, nx, ny);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float smoothstep(float e0, float e1, float v) {
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

constexpr float kTile = kSurfaceTileMetres;
constexpr float kMarkCell = 7;    // metres; 12 to a tile
constexpr float kLaneWidth = 14;  // metres between lanes of tyre tracks; 6 to a tile
constexpr float kSlab = 5.25f;    // concrete slabs; 16 to a tile
constexpr float kGrain = 6;       // grain cells per metre

// Marks laid on any paved surface: oil stains dropped where trucks stand, repair patches with a dark
// seam, tyre tracks worn along the lanes. Cells of a few metres each pick one from their hash.
float wearMarks(float x, float z) {
    const float n = kTile / kMarkCell;
    const float cx = wrap(std::floor(x / kMarkCell), n), cz = wrap(std::floor(z / kMarkCell), n);
    const float h = hash(cx + 17, cz + 17);
    const float fx = fract(x / kMarkCell), fz = fract(z / kMarkCell);
    float m = 1;
    if (h < 0.22f) {  // an oil stain: a soft dark blot
        const float sx = 0.3f + 0.4f * hash(cx + 3.1f, cz + 3.1f), sz = 0.3f + 0.4f * hash(cx + 5.7f, cz + 5.7f);
        const float d = std::hypot((fx - sx) * 7, (fz - sz) * 5);
        m = 1 - 0.28f * (1 - smoothstep(0.35f, 1.1f, d));
    } else if (h < 0.3f) {  // a repair patch of its own size, lighter or darker than its surround, seamed
        const float ax = std::fabs(fx - 0.5f), az = std::fabs(fz - 0.5f) * (0.6f + 0.8f * hash(cx + 4.2f, cz + 4.2f));
        const float r = 0.18f + 0.2f * hash(cx + 7.7f, cz + 7.7f), e = std::max(ax, az);
        const float inside = e <= r ? 1.0f : 0.0f, seam = std::fabs(e - r) <= 0.01f ? 1.0f : 0.0f;
        m = (1 + (0.9f + 0.14f * hash(cx + 9.3f, cz + 9.3f) - 1) * inside) * (1 - 0.16f * seam);
    }
    // Tyre tracks: pairs of worn bands along z, 1.9 m apart, fading in and out along their run.
    const float lane = fract(x / kLaneWidth) * kLaneWidth;
    const float track = (std::fabs(lane - 6.05f) <= 0.28f ? 1.0f : 0.0f) + (std::fabs(lane - 7.95f) <= 0.28f ? 1.0f : 0.0f);
    const float fade = valueNoise(std::floor(x / kLaneWidth), z * 7 / kTile, kTile / kLaneWidth, 7);
    return m * (1 - 0.1f * track * fade);
}

}  // namespace

SurfaceSample surfaceAt(float x, float z) {
    SurfaceSample s{};
    const float grainCells = kTile * kGrain;
    const float grain = hashCell(std::floor(x * kGrain), std::floor(z * kGrain), grainCells, grainCells);
    const float marks = wearMarks(x, z);
    // Asphalt: coarse grain over broad worn patches, then the marks.
    const float wear = valueNoise(x * 25 / kTile, z * 25 / kTile, 25, 25);
    s.asphalt = (0.8f + 0.15f * grain + 0.16f * wear) * marks;
    // Concrete: slabs with dark joints, slab-to-slab shading, grain, marks.
    const float n = kTile / kSlab;
    const float slab = hashCell(std::floor(x / kSlab), std::floor(z / kSlab), n, n);
    const float jx = std::fabs(fract(x / kSlab) - 0.5f), jz = std::fabs(fract(z / kSlab) - 0.5f);
    const float joint = std::max(jx, jz) >= 0.488f ? 1.0f : 0.0f;
    s.concrete = (0.9f + 0.1f * slab + 0.06f * grain) * (1 - 0.3f * joint) * marks;
    // Water: long soft swells and a finer chop.
    constexpr float kTwoPi = 6.2831853f;
    const float swell = std::sin(x * kTwoPi * 5 / kTile + z * kTwoPi * 2 / kTile) * 0.5f + 0.5f;
    const float chop = valueNoise(x * 50 / kTile, z * 118 / kTile, 50, 118);
    s.water = 0.86f + 0.12f * swell + 0.1f * chop;
    return s;
}

std::vector<std::uint8_t> buildSurfaceTexture(int size) {
    std::vector<std::uint8_t> texels(std::size_t(size) * std::size_t(size) * 4);
    auto store = [](float brightness) {
        return std::uint8_t(std::lround(std::clamp(brightness * 0.5f, 0.0f, 1.0f) * 255));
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
