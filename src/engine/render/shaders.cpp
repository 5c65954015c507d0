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
// Which channel of the surface texture the face takes (alpha: a plain 1).
flat out vec4 vSurface;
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
    vSurface = step(abs(vec4(iNormal1.w) - vec4(1.0, 2.0, 3.0, 0.0)), vec4(0.5));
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
flat in vec4 vSurface;
in vec3 vWorld;
#if SHADOWS
in vec4 vLight;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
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
    // Chosen when the program is built: a software rasteriser would run both sides of a branch.
#if SOFT_SHADOWS
    vec3 d = vec3(uShadowTexel * 0.75, -uShadowTexel * 0.35, 0.0);
    float lit = 0.5 * (texture(uShadowMap, s + d) + texture(uShadowMap, s - d));
#else
    float lit = texture(uShadowMap, s);
#endif
    // Fade out towards the rim of the shadowed area instead of ending on a line.
    return mix(lit, 1.0, smoothstep(0.85, 1.0, edge));
}
#endif

#if PATTERNS
// Asphalt, concrete and water in one tiling texture (see surface_texture.h): stored halved.
uniform sampler2D uSurface;
uniform float uSurfaceScale;  // 1 / the tile's size in metres
#endif

void main() {
    vec3 lit = vAmbientLit;
#if SHADOWS
    // Faces turned from the sun have nothing to shade; whole triangles skip the lookups.
    if (vSunLit.r + vSunLit.g + vSunLit.b > 0.0) lit += vSunLit * sunShadow();
#else
    lit += vSunLit;
#endif
#if PATTERNS
    lit *= 2.0 * dot(texture(uSurface, vWorld.xz * uSurfaceScale), vSurface);
#endif
    // Fog grows with the square of the distance; x / (1 + x) is a cheap stand-in for 1 - exp(-x).
    vec3 v = vWorld - uCameraPos;
    float x = dot(v, v) * uFogDensity2 * vFog;
    fragColor = vec4(mix(lit, uFogColor, x / (1.0 + x)), vAlpha);
}
)";

// The attribute locations and row layout match the mesh vertex shader, so casters land where the
// lit pass draws them. The normal offset is left out here, as it belongs only to the lookup.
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

// The colour carries no information: the mesh shader's shadow sampler compares depth alone.
const char* const kShadowFragmentShader = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Needs no vertex attributes: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle
// covering the screen. Its depth is exactly 1.0, the far plane, so a strict less-than test against
// a depth buffer cleared to 1.0 would reject it.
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
