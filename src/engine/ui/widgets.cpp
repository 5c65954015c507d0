// Widget behaviour and layout: bindings, buttons, sliders, event triggers, anchored rectangles.
#include <cmath>

#include "platform/services.h"
#include "platform/widgets.h"

// A binding without an operation or a target does nothing.
void Binding::invoke() const {
    if (operation && targetComponent) operation->invoke(*targetComponent, arg);
}

void Button::onPointerDown(const PointerEvent& e) {
    if (interactable) pressedBy_ = e.pointerId;
}

void Button::onPointerUp(const PointerEvent& e) {
    // Only the pointer that pressed last can click. The press is cleared before interactable is
    // checked, so a button disabled in mid-press does not stay pressed.
    if (pressedBy_ != e.pointerId) return;
    pressedBy_ = kNone;
    if (!interactable) return;
    // A click counts only when the pointer is released over the button.
    if (Layout* l = getComponent<Layout>(); l && !l->screenRect().contains(e.position)) return;
    click();
}

void Button::click() {
    if (!interactable) return;
    for (const Binding& b : onClick) b.invoke();
}

// The new value is stored before the bindings run, so they can read it. Setting the current value
// again fires nothing, which stops a binding that writes the same value back from looping.
void Slider::setValue(float v) {
    if (v < minValue) v = minValue;
    if (v > maxValue) v = maxValue;
    if (v == value) return;
    value = v;
    for (const Binding& b : onValueChanged) b.invoke();
}

void Slider::onPointerDown(const PointerEvent& e) { onPointerDrag(e); }

void Slider::onPointerDrag(const PointerEvent& e) {
    Layout* l = getComponent<Layout>();
    if (!l) return;
    Rect r = l->screenRect();
    if (r.width <= 0) return;
    // For a slider from 0 to 10 that is 200 wide and starts at x 100, a pointer at 150 gives t
    // 0.25 and value 2.5. Positions past either end are clamped to it.
    float t = (e.position.x - r.x) / r.width;
    setValue(minValue + (maxValue - minValue) * (t < 0 ? 0 : t > 1 ? 1 : t));
}

// Bindings run with their own stored argument; only the handlers receive the event itself.
void EventTrigger::fire(PointerEventKind kind, const PointerEvent& e) {
    for (const auto& entry : entries)
        if (entry.event == kind)
            for (const Binding& b : entry.bindings) b.invoke();
    for (const auto& [k, h] : handlers_)
        if (k == kind) h(e);
}

namespace {
// Scale from the reference resolution, halfway (in log space) between matching width and height.
float canvasScale(Vec2 screen, Vec2 reference) {
    // Guards the divisions below. A 2560x720 screen with a 1280x720 reference gives sqrt(2 * 1),
    // about 1.41.
    if (reference.x <= 0 || reference.y <= 0) return 1;
    return std::sqrt((screen.x / reference.x) * (screen.y / reference.y));
}

// The nearest ancestor with a Layout or a Canvas decides the rectangle, and the Layout wins when
// one object has both. That Layout's screenRect calls back here for its own parent, so the lookup
// recurses up the tree.
Rect parentRect(const GameObject* parent, Vec2 screen, float& scale) {
    for (const GameObject* p = parent; p; p = p->parent()) {
        if (const Layout* l = p->getComponent<Layout>()) {
            Rect r = l->screenRect();
            // The scale comes from the canvas above.
            scale = 1;
            for (const GameObject* q = p; q; q = q->parent())
                if (const Canvas* c = q->getComponent<Canvas>()) {
                    scale = canvasScale(screen, c->referenceResolution);
                    break;
                }
            return r;
        }
        if (const Canvas* c = p->getComponent<Canvas>()) {
            scale = canvasScale(screen, c->referenceResolution);
            return {0, 0, screen.x, screen.y};
        }
    }
    scale = canvasScale(screen, {1280, 720});
    return {0, 0, screen.x, screen.y};
}
}  // namespace

Rect Layout::screenRect() const {
    Vec2 screen = services().widgets.screenSize();
    float s = 1;
    Rect p = parentRect(gameObject().parent(), screen, s);
    Vec2 aMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vec2 aMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    // Size adds to the span between the anchors. In a 1280x720 parent at scale 1, anchors and
    // pivot at 0.5, size 200x50 and position (0, 100) put the pivot at (640, 460) and the
    // rectangle at (540, 435). With anchors 0 to 1, a width of -40 gives 1240.
    Vec2 sz{aMax.x - aMin.x + size.x * s, aMax.y - aMin.y + size.y * s};
    Vec2 pivotAt{aMin.x + (aMax.x - aMin.x) * pivot.x + position.x * s,
                 aMin.y + (aMax.y - aMin.y) * pivot.y + position.y * s};
    return {pivotAt.x - pivot.x * sz.x, pivotAt.y - pivot.y * sz.y, sz.x, sz.y};
}

// Corners start at the rectangle's origin and go along its height first.
void Layout::worldCorners(std::array<Vec3, 4>& out) const {
    Rect r = screenRect();
    out[0] = {r.x, r.y, 0};
    out[1] = {r.x, r.y + r.height, 0};
    out[2] = {r.x + r.width, r.y + r.height, 0};
    out[3] = {r.x + r.width, r.y, 0};
}
