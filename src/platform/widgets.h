#pragma once
// User-interface widgets: anchored layout rectangles scaled from a reference resolution, text,
// images, buttons, sliders and event-trigger lists. The engine lays them out, routes pointers to the
// topmost one under the pointer and (with a window) draws them.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"

// The root of a widget tree; its children's layout rectangles scale from its reference resolution.
class Canvas : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";
    static void describe(TypeBuilder<Canvas>& t);
    Vec2 referenceResolution{1280, 720};
    int sortOrder = 0;
};

// Anchored rectangle, in reference pixels relative to the parent's rectangle.
class Layout : public Component {
public:
    static constexpr const char* kTypeName = "Layout";
    static void describe(TypeBuilder<Layout>& t);
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;          // pivot offset from the anchor point
    Vec2 size{100, 100};    // added to the anchored span
    bool raycastTarget = true;

    // Screen pixels, origin bottom-left; computed by the engine's layout pass.
    Rect screenRect() const;
    // The rectangle's corners (bottom-left, top-left, top-right, bottom-right). The user interface
    // is an overlay, so world space is screen pixels.
    void worldCorners(std::array<Vec3, 4>& out) const;
};

enum class TextAlign { Left, Center, Right };
template <> struct EnumNames<TextAlign> { static EnumInfo make(); };

class Text : public Component {
public:
    static constexpr const char* kTypeName = "Text";
    static void describe(TypeBuilder<Text>& t);
    std::string text;
    Color color{0.1f, 0.1f, 0.1f, 1};
    float fontSize = 28;
    TextAlign alignment = TextAlign::Center;
    void setText(std::string_view s) { text.assign(s.data(), s.size()); }
};

class Image : public Component {
public:
    static constexpr const char* kTypeName = "Image";
    static void describe(TypeBuilder<Image>& t);
    Color color{1, 1, 1, 1};
    std::string icon;  // name of an icon the renderer knows; empty draws a plain panel
    float cornerRadius = 8;
};

class Button : public Component {
public:
    static constexpr const char* kTypeName = "Button";
    static void describe(TypeBuilder<Button>& t);
    bool interactable = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    std::vector<Binding> onClick;
    bool pressed() const { return pressedBy_ != kNone; }
    // A click: the pointer went down and up on the button while interactable.
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void click();

private:
    static constexpr int kNone = -1000;
    int pressedBy_ = kNone;
};

class Slider : public Component {
public:
    static constexpr const char* kTypeName = "Slider";
    static void describe(TypeBuilder<Slider>& t);
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    std::vector<Binding> onValueChanged;
    void setValue(float v);
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
};

enum class PointerEventKind { Down, Drag, Up };
template <> struct EnumNames<PointerEventKind> { static EnumInfo make(); };

// Authored entries bind pointer events to operations; code may add its own handlers.
struct EventTriggerEntry {
    static constexpr const char* kTypeName = "EventTriggerEntry";
    static void describe(TypeBuilder<EventTriggerEntry>& t);
    PointerEventKind event = PointerEventKind::Down;
    std::vector<Binding> bindings;
};

class EventTrigger : public Component {
public:
    static constexpr const char* kTypeName = "EventTrigger";
    static void describe(TypeBuilder<EventTrigger>& t);
    std::vector<EventTriggerEntry> entries;
    using Handler = std::function<void(const PointerEvent&)>;
    void addHandler(PointerEventKind kind, Handler h) { handlers_.push_back({kind, std::move(h)}); }
    void onPointerDown(const PointerEvent& e) override { fire(PointerEventKind::Down, e); }
    void onPointerDrag(const PointerEvent& e) override { fire(PointerEventKind::Drag, e); }
    void onPointerUp(const PointerEvent& e) override { fire(PointerEventKind::Up, e); }

private:
    void fire(PointerEventKind kind, const PointerEvent& e);
    std::vector<std::pair<PointerEventKind, Handler>> handlers_;
};

// The widget service: screen size and the overlay's world-to-screen conversion.
class Widgets {
public:
    virtual ~Widgets() = default;
    virtual Vec2 screenSize() const = 0;
    // Overlay user interface: world space is screen pixels.
    Vec2 worldToScreen(Vec3 world) const { return {world.x, world.y}; }
};
