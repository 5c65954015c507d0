/*
 * Describes each icon as a function that gives the signed distance from a point to the shape's
 * edge, and samples such functions into byte grids. Small primitives (circles, rings, rounded
 * boxes, segments, polygons) are joined with unite and cut with subtract, then listed by name in
 * one table. Coordinates run from -1 to 1 with y up, and negative means inside, so every new shape
 * has to keep that sign. renderIconField is where these units become pixels and encoded bytes.
 */
#include "engine/widgets_gl/icons.h"

#include <algorithm>
#include <cmath>

#include "engine/widgets_gl/sdf_atlas.h"

namespace {

constexpr float kPi = 3.14159265f;

float dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counter-clockwise from a, which restart uses to tell the sides of a ray
// apart.
float cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 dir(float degrees) { return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)}; }

float circle(Vec2 p, Vec2 c, float r) { return (p - c).length() - r; }
float ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::fabs((p - c).length() - r) - halfWidth; }

// Shrinks the box by r, measures to that, then takes r off to round the corners, so r must not
// exceed either half size. The min term gives the depth inside. With half width 0.42 and r 0.16,
// the point (0.5, 0) gives 0.24 - 0.16 = 0.08.
float roundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    Vec2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.length() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    Vec2 pa = p - a, ba = b - a;
    // Clamping the projection to the ends gives round caps. The two ends must differ, or this
    // divides by zero.
    float h = std::clamp(dot2(pa, ba) / dot2(ba, ba), 0.0f, 1.0f);
    return (pa - ba * h).length() - halfWidth;
}

// Exact distance to a simple polygon, any winding.
template <std::size_t N> float polygon(Vec2 p, const Vec2 (&v)[N]) {
    // Distances stay squared until the end, so a single square root is enough. Neighbouring
    // vertices must differ, because each edge's squared length is a divisor.
    float d = dot2(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(dot2(w, e) / dot2(e, e), 0.0f, 1.0f);
        d = std::min(d, dot2(b, b));
        // Counts edges crossed by a horizontal ray from p: each crossing flips the sign, so an odd
        // number means inside. The half-open comparison in y keeps a vertex shared by two edges
        // from counting twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float unite(float a, float b) { return std::min(a, b); }
// The order matters: b is the part cut out of a.
float subtract(float a, float b) { return std::max(a, -b); }

float arrowLeft(Vec2 p) {
    const Vec2 t[3] = {{-0.66f, 0}, {0.48f, 0.64f}, {0.48f, -0.64f}};
    // Taking a constant off a distance grows the shape and rounds its corners, so the tip at -0.66
    // reaches -0.76.
    return polygon(p, t) - 0.1f;
}
float arrowRight(Vec2 p) { return arrowLeft({-p.x, p.y}); }
// Turns the sample point instead of the shape: (0, 0.66) becomes (-0.66, 0), the left arrow's tip.
float arrowUp(Vec2 p) { return arrowLeft({-p.y, p.x}); }
float arrowDown(Vec2 p) { return arrowLeft({p.y, p.x}); }

float pedal(Vec2 p) {
    float d = roundBox(p, {0, 0}, {0.42f, 0.8f}, 0.16f);
    // A radius equal to the half height makes the grooves' ends fully round.
    for (float y : {-0.4f, 0.0f, 0.4f}) d = subtract(d, roundBox(p, {0, y}, {0.27f, 0.065f}, 0.065f));
    return d;
}

// Wide, with upright grooves, so it never reads as a menu button.
float brake(Vec2 p) {
    float d = roundBox(p, {0, 0}, {0.8f, 0.5f}, 0.18f);
    for (float x : {-0.4f, 0.0f, 0.4f}) d = subtract(d, roundBox(p, {x, 0}, {0.07f, 0.3f}, 0.07f));
    return d;
}

float wheel(Vec2 p) {
    float d = ring(p, {0, 0}, 0.7f, 0.13f);
    d = unite(d, circle(p, {0, 0}, 0.22f));
    d = unite(d, segment(p, {0, 0}, {-0.7f, 0.06f}, 0.1f));
    d = unite(d, segment(p, {0, 0}, {0.7f, 0.06f}, 0.1f));
    d = unite(d, segment(p, {0, 0}, {0, -0.7f}, 0.1f));
    return d;
}

float key(Vec2 p) {
    // The hole sits left of the head's centre, away from the shaft.
    float head = subtract(circle(p, {-0.45f, 0}, 0.34f), circle(p, {-0.52f, 0}, 0.12f));
    float d = unite(head, roundBox(p, {0.27f, 0}, {0.48f, 0.09f}, 0.03f));
    d = unite(d, roundBox(p, {0.62f, -0.16f}, {0.07f, 0.14f}, 0.03f));
    d = unite(d, roundBox(p, {0.4f, -0.13f}, {0.06f, 0.1f}, 0.03f));
    return d;
}

float power(Vec2 p) {
    // The ring is cut before the bar is added, otherwise the cut would remove the bar as well.
    float arc = subtract(ring(p, {0, -0.05f}, 0.55f, 0.11f), roundBox(p, {0, 0.55f}, {0.24f, 0.45f}, 0.02f));
    return unite(arc, segment(p, {0, 0.05f}, {0, 0.72f}, 0.11f));
}

float gearUp(Vec2 p) {
    return unite(segment(p, {-0.55f, -0.25f}, {0, 0.3f}, 0.14f), segment(p, {0, 0.3f}, {0.55f, -0.25f}, 0.14f));
}
float gearDown(Vec2 p) { return gearUp({p.x, -p.y}); }

float camera(Vec2 p) {
    float body = unite(roundBox(p, {0, -0.1f}, {0.8f, 0.5f}, 0.14f), roundBox(p, {-0.28f, 0.44f}, {0.24f, 0.12f}, 0.05f));
    // The disc is added after the larger hole is cut, which leaves a clear band from 0.19 to 0.33
    // around the lens.
    return unite(subtract(body, circle(p, {0, -0.1f}, 0.33f)), circle(p, {0, -0.1f}, 0.19f));
}

float pause(Vec2 p) {
    return unite(roundBox(p, {-0.3f, 0}, {0.16f, 0.62f}, 0.06f), roundBox(p, {0.3f, 0}, {0.16f, 0.62f}, 0.06f));
}

float play(Vec2 p) {
    const Vec2 t[3] = {{-0.45f, 0.62f}, {-0.45f, -0.62f}, {0.62f, 0}};
    return polygon(p, t) - 0.06f;
}

float lock(Vec2 p) {
    // The max keeps only the half of the ring above y 0.22. The legs continue it down to -0.05,
    // below the body's top edge at 0.06, so no gap shows.
    float arc = std::max(ring(p, {0, 0.22f}, 0.36f, 0.1f), 0.22f - p.y);
    float shackle = unite(arc, unite(segment(p, {-0.36f, 0.22f}, {-0.36f, -0.05f}, 0.1f),
                                     segment(p, {0.36f, 0.22f}, {0.36f, -0.05f}, 0.1f)));
    float body = roundBox(p, {0, -0.38f}, {0.6f, 0.44f}, 0.1f);
    body = subtract(body, unite(circle(p, {0, -0.3f}, 0.11f), roundBox(p, {0, -0.5f}, {0.05f, 0.15f}, 0.02f)));
    return unite(shackle, body);
}

float star(Vec2 p) {
    Vec2 v[10];
    // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart, starting at
    // the top.
    for (int i = 0; i < 10; ++i) v[i] = dir(90 + 36.0f * float(i)) * (i % 2 == 0 ? 0.86f : 0.36f);
    return polygon(p, v) - 0.02f;
}

float coin(Vec2 p) { return subtract(circle(p, {0, 0}, 0.78f), ring(p, {0, 0}, 0.56f, 0.05f)); }

float settings(Vec2 p) {
    float d = circle(p, {0, 0}, 0.55f);
    for (int i = 0; i < 8; ++i) {
        Vec2 a = dir(45.0f * float(i)), b{-a.y, a.x};
        // Expresses p in the tooth's own axes, with y pointing outward, so one upright box serves
        // all eight teeth. For i = 0 the point (0.63, 0) becomes (0, 0.63), the box's centre.
        Vec2 local{dot2(p, b), dot2(p, a)};
        d = unite(d, roundBox(local, {0, 0.63f}, {0.13f, 0.17f}, 0.04f));
    }
    return subtract(d, circle(p, {0, 0}, 0.24f));
}

float home(Vec2 p) {
    const Vec2 roof[3] = {{-0.86f, 0.02f}, {0, 0.8f}, {0.86f, 0.02f}};
    float d = unite(polygon(p, roof) - 0.02f, roundBox(p, {0, -0.38f}, {0.58f, 0.44f}, 0.04f));
    // The door reaches -0.84, just past the wall's bottom at -0.82, so it is open below.
    return subtract(d, roundBox(p, {0, -0.54f}, {0.15f, 0.3f}, 0.04f));
}

float restart(Vec2 p) {
    const float r = 0.55f;
    Vec2 r1 = dir(15), r2 = dir(75);
    // Negative only between the rays at 15 and 75 degrees, which is the wedge removed from the
    // ring. At 45 degrees and radius 0.55 both terms are about -0.275. This needs a wedge narrower
    // than 180 degrees.
    float gap = std::max(-cross2(r1, p), cross2(r2, p));
    float arc = subtract(ring(p, {0, 0}, r, 0.11f), gap);
    // The head sits on the arc's end at 15 degrees, pointing the way the arc runs.
    Vec2 at = r1 * r, tangent{-r1.y, r1.x};
    // The tip extends along the tangent into the gap, and the base straddles the ring.
    const Vec2 head[3] = {at + tangent * 0.32f, at + r1 * 0.28f, at - r1 * 0.28f};
    return unite(arc, polygon(p, head) - 0.02f);
}

float check(Vec2 p) {
    return unite(segment(p, {-0.6f, 0}, {-0.18f, -0.45f}, 0.13f), segment(p, {-0.18f, -0.45f}, {0.65f, 0.45f}, 0.13f));
}

float closeIcon(Vec2 p) {
    return unite(segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.13f), segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.13f));
}

float music(Vec2 p) {
    float d = unite(circle(p, {-0.45f, -0.5f}, 0.21f), circle(p, {0.45f, -0.35f}, 0.21f));
    // Each stem stands 0.18 right of its note's centre, inside the 0.21 radius, so the two join.
    d = unite(d, segment(p, {-0.27f, -0.5f}, {-0.27f, 0.55f}, 0.07f));
    d = unite(d, segment(p, {0.63f, -0.35f}, {0.63f, 0.7f}, 0.07f));
    const Vec2 beam[4] = {{-0.34f, 0.42f}, {0.7f, 0.57f}, {0.7f, 0.8f}, {-0.34f, 0.65f}};
    return unite(d, polygon(p, beam));
}

// A drop of paint: the garage paints the body.
float paint(Vec2 p) {
    const Vec2 tip[3] = {{-0.5f, -0.08f}, {0, 0.82f}, {0.5f, -0.08f}};
    return unite(circle(p, {0, -0.28f}, 0.52f), polygon(p, tip) - 0.02f);
}

// A rim with five spokes: the garage paints the rims.
float rim(Vec2 p) {
    float d = unite(ring(p, {0, 0}, 0.7f, 0.12f), circle(p, {0, 0}, 0.2f));
    // Spokes end at 0.64, inside the ring that starts at 0.58, which hides their round caps.
    for (int i = 0; i < 5; ++i) d = unite(d, segment(p, {0, 0}, dir(90 + 72.0f * float(i)) * 0.64f, 0.08f));
    return d;
}

// Unused alias places must be nullptr, since the atlas skips those when it registers names. Names
// and aliases share one lookup, so they have to be unique across the table.
constexpr IconInfo kIcons[] = {
    {"arrow_left", {"izquierda", nullptr}, arrowLeft},
    {"arrow_right", {"derecha", nullptr}, arrowRight},
    {"arrow_up", {"arriba", nullptr}, arrowUp},
    {"arrow_down", {"abajo", nullptr}, arrowDown},
    {"pedal", {"acelerador", nullptr}, pedal},
    {"brake", {"freno", nullptr}, brake},
    {"wheel", {"volante", nullptr}, wheel},
    {"key", {"encendido", "llave"}, key},
    {"power", {nullptr, nullptr}, power},
    {"gear_up", {"marcha_arriba", nullptr}, gearUp},
    {"gear_down", {"marcha_abajo", nullptr}, gearDown},
    {"camera", {"camara", nullptr}, camera},
    {"pause", {"pausa", nullptr}, pause},
    {"play", {nullptr, nullptr}, play},
    {"lock", {"candado", nullptr}, lock},
    {"star", {"estrella", nullptr}, star},
    {"coin", {"moneda", nullptr}, coin},
    {"settings", {"ajustes", nullptr}, settings},
    {"home", {"casa", nullptr}, home},
    {"restart", {"reiniciar", nullptr}, restart},
    {"check", {nullptr, nullptr}, check},
    {"close", {"cerrar", nullptr}, closeIcon},
    {"music", {"musica", nullptr}, music},
    {"paint", {"pintura", nullptr}, paint},
    {"rim", {"rin", nullptr}, rim},
};

}  // namespace

// The table has static storage, so pointers to its entries stay valid.
std::span<const IconInfo> builtInIcons() { return kIcons; }

void renderIconField(const IconInfo& icon, int cell, std::vector<std::uint8_t>& out) {
    out.resize(std::size_t(cell) * std::size_t(cell));
    const float half = float(cell) / 2;
    for (int row = 0; row < cell; ++row)
        for (int col = 0; col < cell; ++col) {
            // Samples at pixel centres and flips y, because rows run downward. In a 128 cell,
            // column 0 and row 0 give about (-0.992, 0.992).
            Vec2 p{(float(col) + 0.5f) / half - 1, 1 - (float(row) + 0.5f) / half};
            float px = icon.distance(p) * half;
            // Two pixels inside gives 128 + 32 = 160 and three outside gives 80. Beyond about 8
            // pixels the value leaves the byte range, so it is clamped before the conversion.
            float v = float(kSdfEdge) - px * kSdfSlope;
            out[std::size_t(row) * std::size_t(cell) + std::size_t(col)] =
                static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
}
