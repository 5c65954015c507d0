#include "engine/render/shaders.h"

const char* const kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iNormal0;
layout(location = 6) in vec4 iNormal1;
layout(location = 7) in vec4 iNormal2;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
// Faces are flat, so their lighting is worked out once per vertex; the rasteriser then only
// looks up the shadow and adds fog.
flat out vec3 vAmbientLit;
flat out vec3 vSunLit;
flat out float vAlpha;
flat out float vFog;
flat out float vPattern;
out vec3 vWorld;
#if SHADOWS
out vec4 vLight;
#endif
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p));
    vec3 n = normalize(vec3(dot(iNormal0.xyz, aNormal), dot(iNormal1.xyz, aNormal), dot(iNormal2.xyz, aNormal)));
    // Sky light from above, warm bounce from the ground: shaded sides keep their shape.
    float emission = iNormal2.w;
    vAmbientLit = iColor.rgb * mix(mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5), vec3(1.0), emission);
    vSunLit = iColor.rgb * uSunColor * max(dot(n, uToSun), 0.0) * (1.0 - emission);
    vAlpha = iColor.a;
    vFog = iNormal0.w;
    vPattern = iNormal1.w;
    vWorld = world;
#if SHADOWS
    // Pushing the lookup point along the normal keeps lit faces free of shadow acne.
    vLight = uLightViewProj * vec4(world + n * uNormalOffset, 1.0);
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kMeshFragmentShader = R"(
flat in vec3 vAmbientLit;
flat in vec3 vSunLit;
flat in float vAlpha;
flat in float vFog;
flat in float vPattern;
in vec3 vWorld;
#if SHADOWS
in vec4 vLight;
uniform sampler2DShadow uShadowMap;
uniform float uShadowSoft;  // one shadow texel, or 0 for a single lookup
#endif
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity2;
layout(location = 0) out vec4 fragColor;

#if SHADOWS
float sunShadow() {
    vec3 s = vLight.xyz / vLight.w * 0.5 + 0.5;
    float edge = max(abs(s.x - 0.5), abs(s.y - 0.5)) * 2.0;
    if (edge >= 1.0 || s.z >= 1.0) return 1.0;
    // Only faces turned from the sun are in the map, so a small bias is enough: a larger one lifts
    // shadows off the feet of the things that cast them.
    s.z -= 0.0002;
    // Each filtered comparison blends the four nearest texels' results; two of them on a
    // diagonal, most of a texel apart, widen the edge to about three texels for one extra lookup
    // (the lookups are a software rasteriser's dearest work).
    float lit;
    if (uShadowSoft > 0.0) {
        vec3 d = vec3(uShadowSoft * 0.75, -uShadowSoft * 0.35, 0.0);
        lit = 0.5 * (texture(uShadowMap, s + d) + texture(uShadowMap, s - d));
    } else {
        lit = texture(uShadowMap, s);
    }
    // Fade out towards the rim of the shadowed area instead of ending on a line.
    return mix(lit, 1.0, smoothstep(0.85, 1.0, edge));
}
#endif

// A few multiplies, no sine: a software rasteriser evaluates this for every ground pixel.
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + 1.0), f.x), f.y);
}

// Marks laid on any paved surface, each cheap: oil stains dropped where trucks stand, tyre tracks
// worn along the lanes, repair patches with a dark seam. Cells of a few metres each pick one from
// their hash, so nothing repeats within view.
float wearMarks(vec2 p) {
    vec2 cell = floor(p / 7.0);
    float h = hash(cell + 17.0);
    vec2 f = fract(p / 7.0);
    float m = 1.0;
    if (h < 0.22) {  // an oil stain: a soft dark blot
        vec2 c = vec2(0.3, 0.3) + 0.4 * vec2(hash(cell + 3.1), hash(cell + 5.7));
        float d = length((f - c) * vec2(7.0, 5.0));
        m = 1.0 - 0.28 * (1.0 - smoothstep(0.35, 1.1, d));
    } else if (h < 0.3) {  // a repair patch of its own size, lighter or darker than its surround, seamed
        vec2 a = abs(f - 0.5) * vec2(1.0, 0.6 + 0.8 * hash(cell + 4.2));
        float r = 0.18 + 0.2 * hash(cell + 7.7), e = max(a.x, a.y);
        float inside = step(e, r);
        float seam = step(abs(e - r), 0.01);
        m = mix(1.0, 0.9 + 0.14 * hash(cell + 9.3), inside) * (1.0 - 0.16 * seam);
    }
    // Tyre tracks: pairs of worn bands along z, 1.9 m apart, fading in and out along their run.
    float lane = fract(p.x / 13.0) * 13.0;
    float track = step(abs(lane - 5.6), 0.28) + step(abs(lane - 7.5), 0.28);
    return m * (1.0 - 0.1 * track * valueNoise(vec2(floor(p.x / 13.0), p.y * 0.08)));
}

// Brightness of a patterned surface at a world point: grain, wear and joints, all tiling.
float surface(float kind, vec2 p) {
    if (kind < 1.5) {  // asphalt: coarse grain over broad worn patches, then the marks
        float grain = hash(floor(p * 6.0));
        float wear = valueNoise(p * 0.3);
        return (0.8 + 0.15 * grain + 0.16 * wear) * wearMarks(p);
    }
    if (kind < 2.5) {  // concrete: 5 m slabs with dark joints, slab-to-slab shading, grain, marks
        vec2 slab = floor(p / 5.0);
        vec2 f = abs(fract(p / 5.0) - 0.5);
        float joint = step(0.488, max(f.x, f.y));
        float shade = 0.9 + 0.1 * hash(slab) + 0.06 * hash(floor(p * 6.0));
        return shade * (1.0 - 0.3 * joint) * wearMarks(p);
    }
    // water: long soft swells and a finer chop
    float swell = sin(p.x * 0.35 + p.y * 0.12) * 0.5 + 0.5;
    float chop = valueNoise(p * vec2(0.6, 1.4));
    return 0.86 + 0.12 * swell + 0.1 * chop;
}

void main() {
    vec3 lit = vAmbientLit;
#if SHADOWS
    // Faces turned from the sun have nothing to shade; whole triangles skip the lookups.
    if (vSunLit.r + vSunLit.g + vSunLit.b > 0.0) lit += vSunLit * sunShadow();
#else
    lit += vSunLit;
#endif
#if PATTERNS
    if (vPattern > 0.5) lit *= surface(vPattern, vWorld.xz);
#endif
    // Fog grows with the square of the distance; x / (1 + x) is a cheap stand-in for 1 - exp(-x).
    vec3 v = vWorld - uCameraPos;
    float x = dot(v, v) * uFogDensity2 * vFog;
    fragColor = vec4(mix(lit, uFogColor, x / (1.0 + x)), vAlpha);
}
)";

const char* const kShadowVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
uniform mat4 uLightViewProj;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uLightViewProj * vec4(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p), 1.0);
}
)";

const char* const kShadowFragmentShader = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const kSkyVertexShader = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The unnormalised view ray is linear across the screen, so it can be interpolated.
    vDir = uForward + p.x * uTan.x * uRight + p.y * uTan.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Kept to a handful of multiplies a pixel: on a software rasteriser the sky covers half the screen.
const char* const kSkyFragmentShader = R"(
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToSun;
layout(location = 0) out vec4 fragColor;
void main() {
    float inv = inversesqrt(dot(vDir, vDir));
    float h = clamp(vDir.y * inv, 0.0, 1.0);
    float t = h * (2.0 - h);
    vec3 col = mix(uHorizon, uZenith, t);
    float sun = max(dot(vDir, uToSun) * inv, 0.0);
    float s2 = sun * sun;
    float s8 = s2 * s2;
    s8 *= s8;
    float s32 = s8 * s8;
    s32 *= s32;
    col += vec3(1.0, 0.86, 0.62) * (s32 * 0.35);
    fragColor = vec4(col, 1.0);
}
)";
