#pragma once
// The 3D pass: every enabled camera of the scene in depth order into its viewport, drawing the mesh
// renderers as instanced low-poly primitives lit by one sun, with a shadow map and multisampling by
// quality level, a procedural sky behind perspective views and a little distance fog.
//
// Each view draws only the renderers on its camera's layers whose bounding spheres touch its
// frustum. A shared material
// that nothing has set yet takes the colour of the first renderer that uses it. The sky is a
// gradient made from the camera's clear colour with a ring of low-poly clouds far off, which the
// sky property "_Rotation" (degrees) turns.
//
// Needs a current GL 3.3 core (or GLES 3.0) context from init() to destruction. Steady frames
// allocate nothing: the per-frame lists keep their capacity.
#include "engine/render/gl.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/mat4.h"
#include "engine/render/meshes.h"
#include "engine/render/pose_smoother.h"
#include "engine/render/quality.h"
#include "engine/render/scaled_view.h"
#include "engine/render/stream_buffer.h"
#include "platform/rendering.h"

struct RenderStats {
    int cameras = 0;
    int instances = 0;
    long triangles = 0;  // summed over cameras
    int drawCalls = 0;
};

class SceneRenderer final : public Rendering {
public:
    SceneRenderer();
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool init(std::string& error);
    void setQuality(int level);
    int quality() const { return quality_; }
    int msaaSamples() const { return samples_; }
    int shadowMapSize() const { return shadowSize_; }
    bool softwareRasteriser() const { return software_; }
    // The size the views are drawn at for a window of the given size (the window's own size except
    // on a software rasteriser above its pixel budget).
    static void viewSize(bool software, int samples, int width, int height, int& outW, int& outH);
    // Multisampling on a software rasteriser too (benchmarks measure what it would cost).
    void allowSoftwareMultisampling(bool allow) {
        softwareMsaa_ = allow;
        setQuality(quality_);
    }

    // Rendering
    Material& sharedMaterial(std::string_view name) override;
    void setSkyFloat(std::string_view property, float value) override;
    float skyFloat(std::string_view property) const override;

    // From the engine's step hook, for smooth motion between steps.
    void afterStep(const Scene& scene) { smoother_.afterStep(scene); }
    // Draws the scene into the window's framebuffer (width x height pixels); a null scene clears.
    // With `leaveScaled`, views drawn smaller than the window stay in the returned texture for the
    // caller to scale up; otherwise (and whenever they were drawn at full size) they end up in the
    // window and the returned view is empty.
    ScaledView draw(Scene* scene, float alpha, int width, int height, bool leaveScaled = false);
    const RenderStats& stats() const { return stats_; }
    // Times the per-frame instance buffer got new storage (growth, or orphaning as its ring wraps).
    long instanceStorageCalls() const { return instances_.storageCalls(); }

    // Unit vector towards the sun when the scene has no sun of its own.
    static Vec3 toSun();
    // The sky's colour straight up and at the horizon for a camera's clear colour.
    static Color zenithColor(Color clear);
    static Color horizonColor(Color clear);

private:
    struct Instance {
        float model[12];
        float normal[12];
        float color[4];
    };
    enum Bucket { kShadowCasting, kNoShadow, kTransparent, kBucketCount };
    struct Item {
        Instance instance;
        Vec3 centre;  // of the bounding sphere
        float radius;
        unsigned layerBit;
    };
    struct CameraItem {
        Camera* camera;
        WorldPose pose;
        int order;
        int x, y, width, height;  // viewport, pixels
        Mat4 viewProj;
    };
    struct Range {
        int first = 0, count = 0;
    };
    // A view's items of one shape and bucket fall in four ranges by what their pixels need: a
    // lookup in the sun's shadow map (the item reaches into it), and the surface texture (it carries
    // a pattern). Each range is drawn by a program without the work it does not need: a software
    // rasteriser runs every line of a shader for every pixel.
    enum Need { kPlain = 0, kPatterned = 1, kShadowed = 2, kNeedCount = 4 };
    // What one view (the sun's shadow pass, or a camera) draws: a range of the frame's instance
    // buffer per shape and bucket, of the items inside its frustum.
    // The primitives, then the renderer's own cloud puff.
    static constexpr int kShapeSlots = kMeshShapeCount + 1;
    static constexpr int kCloudSlot = kMeshShapeCount;
    using ViewRanges = std::array<std::array<std::array<Range, kNeedCount>, kBucketCount>, kShapeSlots>;

    void walk(GameObject& o, const WorldPose& parentNow, const RigidMotion& parentMotion, float alpha);
    void addInstance(const MeshRenderer& r, const WorldPose& pose);
    void addItem(int slot, Bucket bucket, const WorldPose& pose, Vec3 size, Vec3 offset, Color c, float fog,
                 unsigned layerBit = 1, float pattern = 0, float emission = 0);
    void addClouds(Vec3 around);
    bool placeCamera(CameraItem& c, int width, int height);
    void computeShadowView(const CameraItem& focus);
    // `shadowed`: the sun's view, for a camera's ranges to tell whether shadows can reach them.
    // `eye`: the camera's position; each opaque range is then ordered nearest first, so the depth
    // test turns away the pixels of what lies behind before they are shaded.
    void cullInto(const Mat4& viewProj, unsigned layerMask, bool castersOnly, ViewRanges& out,
                  const Mat4* shadowed = nullptr, const Vec3* eye = nullptr);
    void upload();
    void renderShadows(const ViewRanges& view);
    void renderCamera(const CameraItem& c, const ViewRanges& view);
    // The mesh program for a range of a camera's view (its `Need`), its uniforms set for that camera.
    const GlProgram& meshProgramFor(int need, const CameraItem& c);
    void drawRange(const Range& r, int shape, bool shadowPass);
    // `windowSized`: the views are as large as the window, so without multisampling they need no target.
    static GLenum windowColorFormat();
    void ensureTargets(int width, int height, int samples, bool windowSized);
    void releaseTargets();
    void releaseShadowMap();

    // The lit mesh program, by shadows (without, one lookup, two for softer edges) and surface
    // patterns (without, with);
    // the bits of `meshProgramsReady_` say which have this camera's uniforms.
    std::array<std::array<GlProgram, 2>, 3> meshPrograms_;
    unsigned meshProgramsReady_ = 0;
    GlProgram shadowProgram_, skyProgram_;
    GLuint vao_ = 0, skyVao_ = 0, meshVbo_ = 0;
    StreamBuffer instances_;
    std::size_t uploadOffset_ = 0;  // where this frame's instances start in `instances_`
    std::array<int, kShapeSlots> shapeFirst_{}, shapeCount_{};

    // The off-screen target the views draw into when they do not draw straight to the window:
    // multisampled, or (on a software rasteriser) smaller than the window and scaled up. Without
    // multisampling its colour is a texture, so the frame's last pass can sample it.
    GLuint targetFbo_ = 0, targetColor_ = 0, targetColorTexture_ = 0, targetDepth_ = 0;
    int targetW_ = 0, targetH_ = 0, targetSamples_ = 0;
    bool targetUnavailable_ = false;  // the device refused an off-screen target once
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    GLuint surfaceTex_ = 0;  // asphalt, concrete and water, tiling
    int shadowSize_ = 0;
    Mat4 lightViewProj_;
    bool shadowsThisFrame_ = false;

    int quality_ = kDefaultQualityLevel;
    int samples_ = 0;
    int maxSamples_ = 0;
    bool software_ = false;
    bool softwareMsaa_ = false;

    std::array<std::array<std::vector<Item>, kBucketCount>, kShapeSlots> buckets_;
    std::vector<ViewRanges> views_;  // [0] the shadow pass, then the cameras in drawing order
    std::vector<Instance> upload_;
    std::vector<signed char> need_;  // per item of a bucket while culling: its `Need`, or -1 outside
    std::vector<std::pair<float, int>> nearest_;  // one range's items by distance while culling
    std::vector<CameraItem> cameras_;
    PoseSmoother smoother_;
    RenderStats stats_;

    std::map<std::string, Material, std::less<>> materials_;
    std::map<std::string, float, std::less<>> sky_;
    float skyRotation_ = 0;
    // This frame's sun: the scene's first active one, or the default.
    struct Sun {
        Vec3 toSun;
        Color color, sky, ground;
        static Sun from(const SunLight& l) { return {l.toSun(), l.color, l.skyAmbient, l.groundAmbient}; }
    };
    Sun sun_;
    bool sunFound_ = false;
};
