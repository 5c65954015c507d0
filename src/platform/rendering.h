#pragma once
// Rendering: cameras, mesh renderers with per-object or shared materials, and the sky.
#include <string>

#include "platform/scene.h"

class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    static void describe(TypeBuilder<Camera>& t);
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    Rect viewport{0, 0, 1, 1};  // fraction of the screen, origin bottom-left
    int depth = 0;              // higher draws later (on top)
    Color clearColor{0.55f, 0.75f, 0.95f, 1};
    bool clearDepthOnly = false;
    // Bit n set: this camera draws the renderers on layer n. All layers by default.
    int layerMask = -1;
    // Distance fog: how quickly far things fade into the horizon colour (0: none).
    float fogDensity = 0.0045f;
    // Draws the picture flipped left to right, as a mirror shows what lies behind it.
    bool mirrored = false;
    // Width over height of the camera's part of the screen; set by the renderer each frame.
    float aspect = 16.0f / 9.0f;
};

// A shared material: a colour change reaches every renderer that uses it.
struct Material {
    std::string name;
    Color color;
};

enum class MeshShape { Box, Cylinder, Wheel, Ramp, Cone, Plane, Sphere, Arrow };
template <> struct EnumNames<MeshShape> { static EnumInfo make(); };

// A procedural surface over the colour, laid out in world space so it tiles seamlessly across
// neighbouring pieces: fine grain and worn patches, slab joints, or ripples.
enum class SurfacePattern { None, Asphalt, Concrete, Water };
template <> struct EnumNames<SurfacePattern> { static EnumInfo make(); };

class MeshRenderer : public Component {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    static void describe(TypeBuilder<MeshRenderer>& t);
    MeshShape shape = MeshShape::Box;
    Vec3 size = Vec3::one();  // of the primitive, before the object's scale
    Vec3 offset;              // of the primitive's centre from the object's origin
    Color color{1, 1, 1, 1};  // this object's own material instance
    std::string sharedMaterial;  // when set, the colour comes from that shared material
    bool castShadows = true;
    // 0 to 31; only cameras whose layer mask has this bit draw it (the minimap's markers live on
    // a layer of their own, so the main views never show them).
    int layer = 0;
    SurfacePattern pattern = SurfacePattern::None;
    // 0 lit by sun and sky; 1 shows its colour whatever the light (lamps, lights, signs).
    float emission = 0;
    void setColor(Color c) { color = c; }
};

// The place's one sun: where it stands (degrees round from +z towards +x, and above the horizon)
// and the colours of its light, the sky's and the ground's bounce. The first active one in the
// scene lights it; a scene without one gets these defaults, a mild afternoon.
class SunLight : public Component {
public:
    static constexpr const char* kTypeName = "SunLight";
    static void describe(TypeBuilder<SunLight>& t);
    float azimuth = -99.1f;
    float elevation = 39.2f;
    Color color{0.60f, 0.55f, 0.46f, 1};
    Color skyAmbient{0.60f, 0.64f, 0.72f, 1};
    Color groundAmbient{0.46f, 0.44f, 0.40f, 1};
    // Unit vector towards the sun.
    Vec3 toSun() const;
};

class Rendering {
public:
    virtual ~Rendering() = default;
    virtual Material& sharedMaterial(std::string_view name) = 0;
    virtual void setSkyFloat(std::string_view property, float value) = 0;
    virtual float skyFloat(std::string_view property) const = 0;
};
