#pragma once
// The paved and watery surfaces' brightness, worked out once into a tiling texture instead of for
// every pixel: a software rasteriser pays for each multiply of a fragment shader over the whole
// ground, and one filtered lookup costs less than the dozen hashes the marks need.
//
// Texel (i, j) holds the surfaces at the world point ((i + 0.5), (j + 0.5)) * kSurfaceTileMetres /
// size on the ground's x and z: red asphalt, green concrete, blue water, alpha a plain 1; each
// stored as brightness / 2, so 0..255 spans 0..2. Every feature's period divides the tile, so the
// texture repeats without a seam.
#include <cstdint>
#include <vector>

inline constexpr float kSurfaceTileMetres = 84;
// 12 texels a metre: each grain cell (a sixth of a metre) is two texels, sampled nearest, so the
// grain keeps its hard-edged look.
inline constexpr int kSurfaceTextureSize = 1008;

// Brightness of each surface at a world point of the ground (x, z), before it is stored.
struct SurfaceSample {
    float asphalt, concrete, water;
};
SurfaceSample surfaceAt(float x, float z);

// size x size RGBA8 texels, rows along z.
std::vector<std::uint8_t> buildSurfaceTexture(int size = kSurfaceTextureSize);
