#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl_texture.h"
#include "engine/render/shaders.h"
#include "engine/render/surface_texture.h"

namespace {

constexpr float kShadowRadius = 32;  // metres of ground around the focus that get shadows
constexpr float kShadowDepth = 200;
// Patterned ground is drawn in tiles of about this many metres: only the tiles that reach into the
// sun's map pay for its lookups, and tiles out of view are culled. Neighbours overlap a little so
// no crack opens between them.
constexpr float kGroundTile = 16;
constexpr int kMaxTilesPerSide = 32;
constexpr float kTileOverlap = 1.002f;

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

void setVec3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void setColor3(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

// Keeps a tiny scale from turning the normal matrix into infinities.
float safeScale(float s) {
    // The sign survives, so a mirrored axis still mirrors its normals; an exact zero counts as
    // positive.
    if (std::fabs(s) >= 1e-4f) return s;
    return s < 0 ? -1e-4f : 1e-4f;
}

}  // namespace

// draw empties these lists with clear, which keeps their capacity, so a frame of ordinary size
// need not allocate.
SceneRenderer::SceneRenderer() {
    for (auto& shape : buckets_)
        for (auto& b : shape) b.reserve(64);
    upload_.reserve(1024);
    cameras_.reserve(8);
    // One more than the cameras: views_[0] is the sun's view and camera i uses views_[i + 1].
    views_.reserve(9);
}

SceneRenderer::~SceneRenderer() {
    releaseTargets();
    releaseShadowMap();
    if (meshVbo_) glDeleteBuffers(1, &meshVbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (surfaceTex_) glDeleteTextures(1, &surfaceTex_);
}

// Low in the west, a little behind a view along +z: a truck seen from its chase camera shows a lit
// side and its shadow beside it rather than hidden under it.
namespace {
const SunLight& defaultSun() {
    static const SunLight sun;
    return sun;
}
}  // namespace

Vec3 SceneRenderer::toSun() { return defaultSun().toSun(); }

Color SceneRenderer::zenithColor(Color c) {
    // Red drops most and blue hardly changes, so the top of the sky is a deeper blue: (0.55, 0.75,
    // 0.95) becomes about (0.30, 0.54, 0.97).
    return {c.r * 0.55f, c.g * 0.72f, std::min(1.0f, c.b * 1.02f), 1};
}

// 42 percent of the way to white. The sky's horizon and the fog both take this colour, so distant
// ground fades into the sky behind it.
Color SceneRenderer::horizonColor(Color c) { return lerp(c, Color{1, 1, 1, 1}, 0.42f); }

bool SceneRenderer::init(std::string& error) {
    // A software rasteriser runs both sides of a branch for every pixel, so work a range cannot
    // need is left out of its program rather than skipped at run time.
    const char* shadows[3] = {"#define SHADOWS 0\n#define SOFT_SHADOWS 0\n", "#define SHADOWS 1\n#define SOFT_SHADOWS 0\n",
                              "#define SHADOWS 1\n#define SOFT_SHADOWS 1\n"};
    const char* patterns[2] = {"#define PATTERNS 0\n", "#define PATTERNS 1\n"};
    for (std::size_t sh = 0; sh < 3; ++sh)
        for (std::size_t pa = 0; pa < 2; ++pa) {
            GlProgram& m = meshPrograms_[sh][pa];
            const std::string defines = std::string(shadows[sh]) + patterns[pa];
            if (!m.build("mesh", kMeshVertexShader, kMeshFragmentShader, error, defines.c_str())) return false;
            m.use();
            glUniform1i(m.uniform("uShadowMap"), 0);
            glUniform1i(m.uniform("uSurface"), 1);
            glUniform1f(m.uniform("uSurfaceScale"), 1.0f / kSurfaceTileMetres);
        }
    {
        const std::vector<std::uint8_t> texels = buildSurfaceTexture();
        surfaceTex_ = newTexture2D(GL_RGBA8, kSurfaceTextureSize, kSurfaceTextureSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                   texels.data(), GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Close to the eye (the cab view, the mirrors) nearest texels show as blocks, and far off
        // they shimmer as the rig moves: filter up close, and take the far ground from mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (!shadowProgram_.build("shadow", kShadowVertexShader, kShadowFragmentShader, error)) return false;
    if (!skyProgram_.build("sky", kSkyVertexShader, kSkyFragmentShader, error)) return false;

    auto meshes = buildPrimitiveMeshes();
    std::vector<MeshVertex> all;
    for (int s = 0; s < kShapeSlots; ++s) {
        std::vector<MeshVertex> cloud;
        if (s == kCloudSlot) cloud = buildCloudPuff();
        const std::vector<MeshVertex>& m = s == kCloudSlot ? cloud : meshes[std::size_t(s)];
        shapeFirst_[std::size_t(s)] = int(all.size());
        shapeCount_[std::size_t(s)] = int(m.size());
        all.insert(all.end(), m.begin(), m.end());
    }
    glGenVertexArrays(1, &vao_);
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &meshVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(MeshVertex)), all.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    instances_.create(GL_ARRAY_BUFFER);
    for (GLuint a = 2; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    for (const char* sw : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        software_ |= renderer.find(sw) != std::string::npos;
    setQuality(quality_);
    return true;
}

void SceneRenderer::setQuality(int level) {
    // A level outside the table changes nothing.
    if (level < 0 || level >= kQualityLevelCount) return;
    quality_ = level;
    const QualityLevel& q = kQualityLevels[level];
    // The table's count is capped by the context: High asks for 4 samples and gets 2 where 2 is
    // the maximum. The off-screen target is not touched here; ensureTargets sees the new count at
    // the next draw.
    samples_ = software_ && !softwareMsaa_ ? 0 : std::min(q.msaaSamples, maxSamples_);
    // The map is rebuilt only when its size changes, so moving between levels that share a size
    // keeps it.
    if (q.shadowMapSize != shadowSize_) releaseShadowMap();
    if (q.shadowMapSize > 0 && !shadowTex_) {
        shadowSize_ = q.shadowMapSize;
        // 16 bits resolve 4 mm over the sun's depth range and halve the memory the pass touches.
        shadowTex_ = newTexture2D(GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, GL_DEPTH_COMPONENT,
                                  GL_UNSIGNED_SHORT, nullptr, GL_LINEAR);
        // newTexture2D left the texture bound, so these settings land on it. In compare mode a
        // lookup returns the outcome of a depth test instead of a depth, which the linear filter
        // can blend between texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // There is no colour attachment, so drawing and reading colour are switched off; desktop
        // GL 3.3 would otherwise call the framebuffer incomplete.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void SceneRenderer::releaseShadowMap() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    // A size of zero also tells cullInto and meshProgramFor that there is no map: the reach,
    // softness and normal offset become 0 instead of dividing by it.
    shadowSize_ = 0;
}

void SceneRenderer::releaseTargets() {
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    // At most one of the colour renderbuffer and the colour texture exists, depending on whether
    // the target is multisampled.
    if (targetColor_) glDeleteRenderbuffers(1, &targetColor_);
    if (targetColorTexture_) glDeleteTextures(1, &targetColorTexture_);
    if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
    targetFbo_ = targetColor_ = targetColorTexture_ = targetDepth_ = 0;
    targetW_ = targetH_ = targetSamples_ = 0;
}

void SceneRenderer::viewSize(bool software, int samples, int width, int height, int& outW, int& outH) {
    outW = width, outH = height;
    // A software rasteriser's cost is its pixels: above 1280x720 the views are drawn at that many
    // pixels and scaled up, while the widgets and their text stay sharp at the window's size. A GPU,
    // or a multisampled target (resolved at its own size), always draws at full size.
    constexpr double kSoftwarePixelBudget = 1280.0 * 720.0;
    // Taken in double, so a very large window cannot overflow an int.
    const double pixels = double(width) * double(height);
    if (!software || samples > 0 || pixels <= kSoftwarePixelBudget) return;
    // The root shares the saving between both sides. For 1920x1080 the ratio is 921600 / 2073600,
    // about 0.444, and its root 0.667 gives 1280x720.
    const double scale = std::sqrt(kSoftwarePixelBudget / pixels);
    // A very long, thin window could round to no pixels on its short side, so one is the least.
    outW = std::max(1, int(std::lround(width * scale)));
    outH = std::max(1, int(std::lround(height * scale)));
}

// A multisampled target resolves into the window only when their formats match, and a browser's
// canvas without alpha is RGB8 (the scene would draw black). The desktop's windows take RGBA8.
GLenum SceneRenderer::windowColorFormat() {
    if (glIsDesktop()) return GL_RGBA8;
    GLint alpha = 8;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    return alpha == 0 ? GL_RGB8 : GL_RGBA8;
}

void SceneRenderer::ensureTargets(int w, int h, int samples, bool windowSized) {
    if (samples == 0 && windowSized) {
        if (targetFbo_) releaseTargets();
        return;
    }
    if (targetFbo_ && w == targetW_ && h == targetH_ && samples == targetSamples_) return;
    releaseTargets();
    if (samples == 0) {
        targetColorTexture_ = newTexture2D(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, GL_LINEAR);
    } else {
        glGenRenderbuffers(1, &targetColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, windowSized ? windowColorFormat() : GL_RGBA8, w, h);
    }
    glGenRenderbuffers(1, &targetDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &targetFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    if (targetColorTexture_)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColorTexture_, 0);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // No off-screen target on this device after all: draw straight to the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        releaseTargets();
        samples_ = 0;
        targetUnavailable_ = true;
        return;
    }
    targetW_ = w, targetH_ = h, targetSamples_ = samples;
}

Material& SceneRenderer::sharedMaterial(std::string_view name) {
    auto it = materials_.find(name);
    // A new name gets a default colour here. Once the entry exists, addInstance no longer seeds it
    // from a renderer's colour.
    if (it == materials_.end()) it = materials_.emplace(std::string(name), Material{std::string(name), {}}).first;
    return it->second;
}

void SceneRenderer::setSkyFloat(std::string_view p, float v) {
    auto it = sky_.find(p);
    if (it == sky_.end()) it = sky_.emplace(std::string(p), v).first;
    it->second = v;
    // Kept apart as well, because addClouds reads this field and not the map.
    if (p == "_Rotation") skyRotation_ = v;
}

float SceneRenderer::skyFloat(std::string_view p) const {
    auto it = sky_.find(p);
    // A property nobody has set reads as 0.
    return it == sky_.end() ? 0 : it->second;
}

void SceneRenderer::addInstance(const MeshRenderer& r, const WorldPose& pose) {
    Color c = r.color;
    if (!r.sharedMaterial.empty()) {
        auto it = materials_.find(r.sharedMaterial);
        // A material nobody has set yet starts with the colour of the first renderer that uses it.
        if (it == materials_.end())
            it = materials_.emplace(r.sharedMaterial, Material{r.sharedMaterial, r.color}).first;
        c = it->second.color;
    }
    int shape = static_cast<int>(r.shape);
    if (shape < 0 || shape >= kMeshShapeCount) return;
    Bucket b = c.a < 0.999f ? kTransparent : r.castShadows ? kShadowCasting : kNoShadow;
    // A layer outside 0..31 matches no camera's mask.
    unsigned bit = r.layer >= 0 && r.layer < 32 ? 1u << r.layer : 0u;
    float emission = r.emission < 0 ? 0 : r.emission > 1 ? 1 : r.emission;
    const float pattern = float(static_cast<int>(r.pattern));
    int nx = 1, nz = 1;
    // Slabs only: a box or plane cut into tiles is the same surface; other shapes are not.
    if (r.pattern != SurfacePattern::None && (r.shape == MeshShape::Box || r.shape == MeshShape::Plane)) {
        const Vec3 d = scaleEach(pose.scale, r.size);
        nx = std::clamp(int(std::ceil(std::fabs(d.x) / kGroundTile)), 1, kMaxTilesPerSide);
        nz = std::clamp(int(std::ceil(std::fabs(d.z) / kGroundTile)), 1, kMaxTilesPerSide);
    }
    if (nx * nz == 1) {
        addItem(shape, b, pose, r.size, r.offset, c, 1, bit, pattern, emission);
        return;
    }
    const Vec3 tile{r.size.x / float(nx) * kTileOverlap, r.size.y, r.size.z / float(nz) * kTileOverlap};
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz) {
            const Vec3 at{r.size.x * ((float(ix) + 0.5f) / float(nx) - 0.5f), 0,
                          r.size.z * ((float(iz) + 0.5f) / float(nz) - 0.5f)};
            addItem(shape, b, pose, tile, r.offset + at, c, 1, bit, pattern, emission);
        }
}

void SceneRenderer::addItem(int slot, Bucket bucket, const WorldPose& pose, Vec3 size, Vec3 offset, Color c, float fog,
                            unsigned layerBit, float pattern, float emission) {
    Vec3 d = scaleEach(pose.scale, size);
    Vec3 axis[3] = {pose.rotation * Vec3{1, 0, 0}, pose.rotation * Vec3{0, 1, 0}, pose.rotation * Vec3{0, 0, 1}};
    float ds[3] = {d.x, d.y, d.z};
    // The offset follows the object's scale and rotation but not the item's size, so resizing a
    // part leaves its centre in place.
    Vec3 t = pose.position + pose.rotation * scaleEach(pose.scale, offset);
    float tv[3] = {t.x, t.y, t.z};
    Instance in;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Picks x, y or z by number, which relies on the three floats lying next to each
            // other.
            float a = (&axis[col].x)[row];
            in.model[row * 4 + col] = a * ds[col];
            // Normals take the inverse scale to stay square to a stretched face: doubling an item
            // in x halves the x part of its normals.
            in.normal[row * 4 + col] = a / safeScale(ds[col]);
        }
        in.model[row * 4 + 3] = tv[row];
        in.normal[row * 4 + 3] = 0;
    }
    // The spare column carries how much fog the item takes, its surface pattern and its emission.
    in.normal[3] = fog;
    in.normal[7] = pattern;
    in.normal[11] = emission;
    in.color[0] = c.r, in.color[1] = c.g, in.color[2] = c.b, in.color[3] = c.a;
    // Every primitive fits its unit box, so half the box's diagonal bounds it.
    float radius = 0.5f * std::sqrt(ds[0] * ds[0] + ds[1] * ds[1] + ds[2] * ds[2]);
    // t is the centre of the item's box, so with radius it forms the sphere that cullInto tests; a
    // unit cube gets about 0.87.
    buckets_[std::size_t(slot)][bucket].push_back({in, t, radius, layerBit});
}

void SceneRenderer::addClouds(Vec3 around) {
    // A fixed ring of low-poly clouds far off, following the viewer like the sky does; the sky's
    // "_Rotation" turns the ring.
    struct Puff {
        // The azimuth is in degrees from +z towards +x. height places the puff, while width, depth
        // and tall are its size.
        float azimuth, distance, height, width, depth, tall;
    };
    static constexpr Puff kPuffs[] = {
        {10, 430, 95, 70, 40, 22},   {14, 425, 102, 46, 34, 20},  {6, 440, 90, 40, 30, 16},
        {58, 450, 120, 60, 36, 18},  {62, 455, 116, 38, 28, 15},  {101, 420, 85, 80, 44, 24},
        {106, 415, 92, 48, 36, 22},  {97, 430, 80, 42, 30, 16},   {150, 445, 110, 66, 40, 20},
        {155, 450, 104, 40, 30, 16}, {196, 430, 92, 74, 42, 22},  {201, 425, 98, 44, 34, 20},
        {243, 440, 115, 58, 34, 18}, {286, 420, 88, 76, 44, 24},  {291, 415, 95, 46, 34, 21},
        {282, 430, 84, 40, 30, 15},  {330, 450, 108, 64, 38, 20}, {335, 445, 114, 38, 28, 16},
    };
    const Color white{0.97f, 0.98f, 1.0f, 1};
    for (const Puff& p : kPuffs) {
        float a = (p.azimuth + skyRotation_) * 3.14159265f / 180;
        WorldPose pose;
        // Only x and z follow the viewer. The height is fixed in the world, so a camera that
        // climbs does rise against the clouds.
        pose.position = {around.x + std::sin(a) * p.distance, p.height * 0.5f, around.z + std::cos(a) * p.distance};
        pose.rotation = angleAxis(p.azimuth + skyRotation_, Vec3::up());
        // The clouds take a fog weight of 0.25, where items of the scene take 1.
        addItem(kCloudSlot, kNoShadow, pose, Vec3{p.width, p.tall, p.depth}, {}, white, 0.25f);
    }
}

void SceneRenderer::walk(GameObject& o, const WorldPose& parentNow, const RigidMotion& parentMotion, float alpha) {
    if (!o.active()) return;
    WorldPose now = parentNow.child(o);
    RigidMotion motion = parentMotion;
    if (!o.destroyed() && PoseSmoother::tracked(o)) motion = smoother_.motionFor(o, now, alpha);
    WorldPose drawn = motion.apply(now);
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (!c->enabled()) continue;
        const TypeInfo* t = &c->type();
        if (t == &typeOf<MeshRenderer>()) addInstance(*static_cast<MeshRenderer*>(c), drawn);
        else if (t == &typeOf<Camera>())
            cameras_.push_back({static_cast<Camera*>(c), drawn, int(cameras_.size()), 0, 0, 0, 0, {}});
        else if (t == &typeOf<SunLight>() && !sunFound_) {
            sun_ = Sun::from(*static_cast<SunLight*>(c));
            sunFound_ = true;
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), now, motion, alpha);
}

namespace {

// The six planes of a view's frustum, pointing inwards, from its clip matrix.
struct Frustum {
    float plane[6][4];
    explicit Frustum(const Mat4& m) {
        // A point is in view when x, y and z all lie between -w and w, so each plane is the
        // matrix's last row plus or minus one of the others. i / 2 picks the axis and i % 2 the
        // side.
        for (int i = 0; i < 6; ++i) {
            int row = i / 2;
            float sign = (i % 2) ? -1.0f : 1.0f;
            float len = 0;
            for (int c = 0; c < 4; ++c) plane[i][c] = m.at(3, c) + sign * m.at(row, c);
            // Scaled to a unit normal, a plane gives a distance in world units, which touches can
            // compare with a radius.
            len = std::sqrt(plane[i][0] * plane[i][0] + plane[i][1] * plane[i][1] + plane[i][2] * plane[i][2]);
            if (len > 0)
                for (float& v : plane[i]) v /= len;
        }
    }
    // The test errs towards drawing: a sphere near a corner can pass although it is just outside,
    // but one that reaches into the view is never refused.
    bool touches(Vec3 c, float r) const {
        for (const auto& p : plane)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
        return true;
    }
};

}  // namespace

void SceneRenderer::cullInto(const Mat4& viewProj, unsigned layerMask, bool castersOnly, ViewRanges& out,
                             const Mat4* shadowed, const Vec3* eye) {
    Frustum f(viewProj);
    const Frustum sun(shadowed ? *shadowed : viewProj);
    // Lookups start a little off the surface, along its normal.
    const float reach = shadowSize_ ? 4.0f * kShadowRadius / float(shadowSize_) : 0.0f;
    for (int s = 0; s < kShapeSlots; ++s)
        for (int b = 0; b < kBucketCount; ++b) {
            auto& ranges = out[std::size_t(s)][std::size_t(b)];
            ranges = {};
            if (castersOnly && b != kShadowCasting) continue;
            const std::vector<Item>& items = buckets_[std::size_t(s)][std::size_t(b)];
            need_.resize(items.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                const Item& it = items[i];
                int n = -1;
                if ((it.layerBit & layerMask) && f.touches(it.centre, it.radius)) {
                    n = it.instance.normal[7] > 0.5f ? kPatterned : kPlain;  // as the shader tells a pattern
                    if (shadowed && sun.touches(it.centre, it.radius + reach)) n |= kShadowed;
                }
                need_[i] = static_cast<signed char>(n);
            }
            const bool sorted = eye && b != kTransparent;
            for (int n = 0; n < kNeedCount; ++n) {
                Range& r = ranges[std::size_t(n)];
                r.first = int(upload_.size());
                if (sorted) {
                    nearest_.clear();
                    for (std::size_t i = 0; i < items.size(); ++i)
                        if (need_[i] == n) {
                            const Vec3 d = items[i].centre - *eye;
                            nearest_.push_back({std::sqrt(d.lengthSquared()) - items[i].radius, int(i)});
                        }
                    std::sort(nearest_.begin(), nearest_.end());
                    for (const auto& [distance, i] : nearest_) upload_.push_back(items[std::size_t(i)].instance);
                } else {
                    for (std::size_t i = 0; i < items.size(); ++i)
                        if (need_[i] == n) upload_.push_back(items[i].instance);
                }
                r.count = int(upload_.size()) - r.first;
            }
        }
}

void SceneRenderer::upload() {
    // Counts the items collected, clouds included, before culling; an item seen by two cameras
    // counts once.
    stats_.instances = 0;
    for (auto& shape : buckets_)
        for (auto& b : shape) stats_.instances += int(b.size());
    if (upload_.empty()) return;
    // The offset is where this frame's list begins in the buffer; drawRange adds it to the start
    // of each range.
    uploadOffset_ = instances_.write(upload_.data(), upload_.size() * sizeof(Instance), sizeof(Instance));
}

void SceneRenderer::drawRange(const Range& r, int shape, bool shadowPass) {
    if (r.count == 0 || shapeCount_[std::size_t(shape)] == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    // Neither GL 3.3 nor ES 3.0 can start a draw at a given instance, so the range's start goes
    // into the attribute pointers: with first = 10 they begin ten instances further on.
    const std::size_t base = uploadOffset_ + std::size_t(r.first) * sizeof(Instance);
    // The pointers are stored in the bound vertex array, so vao_ must be bound whenever this runs.
    for (GLuint a = 0; a < 7; ++a)
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLES, shapeFirst_[std::size_t(shape)], shapeCount_[std::size_t(shape)], r.count);
    ++stats_.drawCalls;
    // Triangles count only what cameras draw, while draw calls include the shadow pass.
    if (!shadowPass) stats_.triangles += long(shapeCount_[std::size_t(shape)] / 3) * r.count;
}

void SceneRenderer::computeShadowView(const CameraItem& focus) {
    // Centre the sun's view on the ground ahead of the main camera.
    Vec3 fwd = focus.pose.rotation * Vec3{0, 0, 1};
    Vec3 flat{fwd.x, 0, fwd.z};
    Vec3 centre = focus.pose.position + (flat.lengthSquared() > 1e-6f ? flat.normalized() : flat) * (kShadowRadius * 0.55f);
    centre.y = 0;
    Vec3 sun = sun_.toSun;
    Quat lightRot = lookRotation(-sun, std::fabs(sun.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::up());
    // Snap the centre to whole shadow texels so the edges of shadows do not crawl as it moves.
    float texel = 2 * kShadowRadius / float(shadowSize_);
    Vec3 lx = lightRot * Vec3{1, 0, 0}, ly = lightRot * Vec3{0, 1, 0}, lz = lightRot * Vec3{0, 0, 1};
    float cx = std::floor(dot(centre, lx) / texel) * texel, cy = std::floor(dot(centre, ly) / texel) * texel;
    centre = lx * cx + ly * cy + lz * dot(centre, lz);
    Mat4 view = viewFromPose(centre + sun * (kShadowDepth * 0.5f), lightRot);
    lightViewProj_ = orthoBox(kShadowRadius, kShadowRadius, 0, kShadowDepth) * view;
    shadowsThisFrame_ = true;
}

void SceneRenderer::renderShadows(const ViewRanges& view) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Only the faces turned from the sun: half the fill, and lit faces never shadow themselves.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    shadowProgram_.use();
    glUniformMatrix4fv(shadowProgram_.uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj_.data());
    for (int s = 0; s < kShapeSlots; ++s)
        for (const Range& r : view[std::size_t(s)][kShadowCasting]) drawRange(r, s, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

bool SceneRenderer::placeCamera(CameraItem& item, int width, int height) {
    Camera& cam = *item.camera;
    Rect v = cam.viewport;
    float x0 = clamp01(v.x), y0 = clamp01(v.y), x1 = clamp01(v.x + v.width), y1 = clamp01(v.y + v.height);
    item.x = int(std::lround(x0 * float(width)));
    item.y = int(std::lround(y0 * float(height)));
    item.width = int(std::lround(x1 * float(width))) - item.x;
    item.height = int(std::lround(y1 * float(height))) - item.y;
    if (item.width <= 0 || item.height <= 0) return false;
    cam.aspect = float(item.width) / float(item.height);
    float nearZ = std::max(cam.nearClip, 0.01f), farZ = std::max(cam.farClip, nearZ + 0.01f);
    Mat4 proj = cam.orthographic ? orthographic(cam.orthographicSize, cam.aspect, nearZ, farZ)
                                 : perspective(cam.fieldOfView, cam.aspect, nearZ, farZ);
    if (cam.mirrored)
        for (int c = 0; c < 4; ++c) proj.at(0, c) = -proj.at(0, c);  // clip x turned round
    item.viewProj = proj * viewFromPose(item.pose.position, item.pose.rotation);
    return true;
}

void SceneRenderer::renderCamera(const CameraItem& item, const ViewRanges& view) {
    Camera& cam = *item.camera;
    ++stats_.cameras;
    glViewport(item.x, item.y, item.width, item.height);
    glScissor(item.x, item.y, item.width, item.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Color horizon = horizonColor(cam.clearColor);
    const bool sky = !cam.orthographic && !cam.clearDepthOnly;
    // The sky paints every pixel the scene leaves, so a perspective view clears depth only.
    if (cam.clearDepthOnly || sky) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind clockwise as seen: the world is left-handed. A mirror's flip turns that round.
    glFrontFace(cam.mirrored ? GL_CCW : GL_CW);
    meshProgramsReady_ = 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, surfaceTex_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Patterned surfaces (the ground and its slabs) last: they hide little, and everything standing
    // on them is then already in the depth buffer to turn their covered pixels away.
    for (bool patterned : {false, true})
        for (int s = 0; s < kShapeSlots; ++s)
            for (Bucket b : {kShadowCasting, kNoShadow})
                for (int n = 0; n < kNeedCount; ++n) {
                    const Range& r = view[std::size_t(s)][b][std::size_t(n)];
                    if (r.count == 0 || ((n & kPatterned) != 0) != patterned) continue;
                    meshProgramFor(n, item).use();
                    drawRange(r, s, false);
                }

    if (sky) {
        // Last, so the depth test skips every pixel the scene already covers.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // the full-screen triangle winds the other way
        skyProgram_.use();
        Vec3 r = item.pose.rotation * Vec3{cam.mirrored ? -1.0f : 1.0f, 0, 0}, u = item.pose.rotation * Vec3{0, 1, 0},
             f = item.pose.rotation * Vec3{0, 0, 1};
        float tanY = std::tan(cam.fieldOfView * 3.14159265f / 360.0f);
        setVec3(skyProgram_.uniform("uRight"), r);
        setVec3(skyProgram_.uniform("uUp"), u);
        setVec3(skyProgram_.uniform("uForward"), f);
        glUniform2f(skyProgram_.uniform("uTan"), tanY * cam.aspect, tanY);
        setColor3(skyProgram_.uniform("uHorizon"), horizon);
        setColor3(skyProgram_.uniform("uZenith"), zenithColor(cam.clearColor));
        setVec3(skyProgram_.uniform("uToSun"), sun_.toSun);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glBindVertexArray(vao_);
    }

    bool anyTransparent = false;
    for (int s = 0; s < kShapeSlots; ++s)
        for (const Range& r : view[std::size_t(s)][kTransparent]) anyTransparent |= r.count > 0;
    if (anyTransparent) {
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (int s = 0; s < kShapeSlots; ++s)
            for (int n = 0; n < kNeedCount; ++n) {
                const Range& r = view[std::size_t(s)][kTransparent][std::size_t(n)];
                if (r.count == 0) continue;
                meshProgramFor(n, item).use();
                drawRange(r, s, false);
            }
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
}

const GlProgram& SceneRenderer::meshProgramFor(int need, const CameraItem& item) {
    const Camera& cam = *item.camera;
    // A map seen from above gains little from shadows; the lookups are a software rasteriser's
    // dearest work.
    const bool soft = kQualityLevels[quality_].softShadows;
    const std::size_t sh = shadowsThisFrame_ && !cam.orthographic && (need & kShadowed) ? (soft ? 2 : 1) : 0,
                      pa = (need & kPatterned) ? 1 : 0;
    const GlProgram& mesh = meshPrograms_[sh][pa];
    const unsigned bit = 1u << (sh * 2 + pa);
    if (meshProgramsReady_ & bit) return mesh;
    meshProgramsReady_ |= bit;
    mesh.use();
    glUniformMatrix4fv(mesh.uniform("uViewProj"), 1, GL_FALSE, item.viewProj.data());
    glUniformMatrix4fv(mesh.uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj_.data());
    setVec3(mesh.uniform("uToSun"), sun_.toSun);
    setColor3(mesh.uniform("uSunColor"), sun_.color);
    setColor3(mesh.uniform("uSkyAmbient"), sun_.sky);
    setColor3(mesh.uniform("uGroundAmbient"), sun_.ground);
    setVec3(mesh.uniform("uCameraPos"), item.pose.position);
    setColor3(mesh.uniform("uFogColor"), horizonColor(cam.clearColor));
    // Fog belongs to the view across the land, not to a map seen from above.
    const float fog = std::max(cam.fogDensity, 0.0f);
    glUniform1f(mesh.uniform("uFogDensity2"), cam.orthographic ? 0.0f : fog * fog);
    glUniform1f(mesh.uniform("uShadowTexel"), shadowSize_ ? 1.0f / float(shadowSize_) : 0.0f);
    glUniform1f(mesh.uniform("uNormalOffset"), shadowSize_ ? 3.0f * kShadowRadius / float(shadowSize_) : 0.0f);
    return mesh;
}

ScaledView SceneRenderer::draw(Scene* scene, float alpha, int width, int height, bool leaveScaled) {
    stats_ = {};
    for (auto& shape : buckets_)
        for (auto& b : shape) b.clear();
    cameras_.clear();
    upload_.clear();
    shadowsThisFrame_ = false;
    sun_ = Sun::from(defaultSun());
    sunFound_ = false;
    if (scene) {
        smoother_.beginDraw(*scene);
        WorldPose root;
        RigidMotion none;
        for (std::size_t i = 0; i < scene->rootCount(); ++i) walk(*scene->root(i), root, none, alpha);
        smoother_.endDraw();
    }
    // The order index breaks ties, so a plain sort is stable here and needs no buffer.
    std::sort(cameras_.begin(), cameras_.end(), [](const CameraItem& a, const CameraItem& b) {
        return a.camera->depth != b.camera->depth ? a.camera->depth < b.camera->depth : a.order < b.order;
    });
    int viewW = width, viewH = height;
    if (!targetUnavailable_) viewSize(software_, samples_, width, height, viewW, viewH);
    ensureTargets(viewW, viewH, samples_, viewW == width && viewH == height);
    if (!targetFbo_) viewW = width, viewH = height;
    std::erase_if(cameras_, [&](CameraItem& c) { return !placeCamera(c, viewW, viewH); });
    for (const CameraItem& c : cameras_)
        if (!c.camera->orthographic) {
            addClouds(c.pose.position);
            break;
        }

    // The sun's view follows the first perspective camera: that is where the player looks.
    views_.resize(cameras_.size() + 1);
    // Only what that camera shows casts shadows into it.
    unsigned shadowMask = 0;
    if (shadowTex_)
        for (const CameraItem& c : cameras_)
            if (!c.camera->orthographic) {
                computeShadowView(c);
                shadowMask = unsigned(c.camera->layerMask);
                break;
            }
    if (shadowsThisFrame_) cullInto(lightViewProj_, shadowMask, true, views_[0]);
    for (std::size_t i = 0; i < cameras_.size(); ++i)
        cullInto(cameras_[i].viewProj, unsigned(cameras_[i].camera->layerMask), false, views_[i + 1],
                 shadowsThisFrame_ ? &lightViewProj_ : nullptr, &cameras_[i].pose.position);

    glBindVertexArray(vao_);
    upload();
    if (shadowsThisFrame_) renderShadows(views_[0]);

    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glViewport(0, 0, viewW, viewH);
    glDisable(GL_SCISSOR_TEST);
    // Whatever no camera covers shows the default sky colour.
    bool covered = false;
    for (const CameraItem& c : cameras_)
        covered |= c.x == 0 && c.y == 0 && c.width == viewW && c.height == viewH && !c.camera->clearDepthOnly;
    if (!covered) {
        glClearColor(0.55f, 0.75f, 0.95f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (std::size_t i = 0; i < cameras_.size(); ++i) renderCamera(cameras_[i], views_[i + 1]);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    const bool scaled = viewW != width || viewH != height;
    if (targetFbo_ && scaled && leaveScaled && targetColorTexture_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return {targetColorTexture_, viewW, viewH};
    }
    if (targetFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, viewW, viewH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return {};
}
