// Input through SDL's real event queue: presses reach the widget under the pointer, drags follow
// the pointer that started them, focus pauses the game, keys and touches land in Input.
#include <vector>

#include "window/window_fixture.h"

namespace {

// Remembers what every frame saw of the keyboard and the clock.
class SondaEntrada : public Component {
public:
    static constexpr const char* kTypeName = "SondaEntrada";
    static void describe(TypeBuilder<SondaEntrada>&) {}
    // One entry for each update(), oldest first, so a test reads the latest frame from the back of
    // the list.
    struct Frame {
        bool held, wentDown;
        float delta;
        int touches;
    };
    std::vector<Frame> frames;
    // The same key is asked for by its name and by its key code, so the keyboard test covers both
    // ways of looking it up.
    void update() override {
        const Input& in = services().input;
        frames.push_back({in.keyHeld("w"), in.keyWentDown(KeyCode::W), services().time.deltaTime(), in.touchCount()});
    }
};

// The button hangs from the top-left corner, while the field is anchored to the right half of the
// canvas, from the bottom up to 60% of its height. They stay apart, so a press on one can't land
// on the other, and the lower left is free for a drag to end outside both.
const char* kPanel = R"({"objects":[
  {"name":"Contador","components":[{"type":"ContadorVentana"}]},
  {"name":"Interfaz","components":[{"type":"Canvas"}],"children":[
    {"name":"Boton","components":[{"type":"Layout","anchorMin":[0,1],"anchorMax":[0,1],"position":[150,-100],
      "size":[200,100]},{"type":"Image"},
      {"type":"Button","onClick":[{"target":"Contador","component":"ContadorVentana","op":"_Sumar"}]}]},
    {"name":"Campo","components":[{"type":"Layout","anchorMin":[0.5,0],"anchorMax":[1,0.6],"size":[0,0]},
      {"type":"Image"},{"type":"EventTrigger"}]}
  ]}
]})";

struct Seen {
    PointerEventKind kind;
    int id;
    Vec2 position, delta;
};

class PointerTest : public WindowTest {
protected:
    // A skip in the base SetUp only returns from that function, so it is checked again here before
    // anything touches the platform.
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        loadJson(kPanel);
        probe = at("Contador").add<SondaEntrada>();
        EventTrigger& field = comp<EventTrigger>("Interfaz/Campo");
        // The handlers run long after this loop, so each keeps its own copy of k. What they need
        // from the event is copied into seen, in order of arrival.
        for (PointerEventKind k : {PointerEventKind::Down, PointerEventKind::Drag, PointerEventKind::Up})
            field.addHandler(k, [this, k](const PointerEvent& e) { seen.push_back({k, e.pointerId, e.position, e.delta}); });
        frame();
    }
    // Events wait in SDL's queue until a frame runs, so a test pushes a whole gesture first and
    // then calls this once to have it handled.
    void frame() { platform().frame(1.0f / 60); }
    int clicks() { return comp<ContadorVentana>("Contador").clicks; }

    // SDL's coordinates: window pixels from the top-left corner.
    void mouse(Uint32 type, Vec2 bottomUp, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // Widgets measure y upwards from the bottom and SDL downwards from the top. In a window
        // 720 high, y = 620 becomes 719 - 620 = 99. Fractions are cut off, which is why positions
        // are compared to within a pixel.
        int x = int(bottomUp.x), y = height() - 1 - int(bottomUp.y);
        // SDL_Event is a union whose motion and button members are laid out differently, so only
        // the one matching the type may be filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x, e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&e);
    }
    // nx and ny are fractions of the window, with y counted from the top. Callers starting from a
    // widget's rectangle therefore pass 1 - y / height.
    void finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = nx, e.tfinger.y = ny;
        SDL_PushEvent(&e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    // Only the keycode is set, not the scancode, so the key has to be recognised by its symbol.
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    Rect rectOf(const char* path) { return comp<Layout>(path).screenRect(); }

    // Belongs to the Contador object; valid only while the scene loaded in SetUp is.
    SondaEntrada* probe = nullptr;
    std::vector<Seen> seen;
};

TEST_F(PointerTest, AClickOnAButtonRunsItsBinding) {
    Rect b = rectOf("Interfaz/Boton");
    ASSERT_GT(b.y, height() / 2) << "the button sits at the top, where SDL's y is small";
    mouse(SDL_MOUSEBUTTONDOWN, b.center());
    mouse(SDL_MOUSEBUTTONUP, b.center());
    frame();
    EXPECT_EQ(clicks(), 1);
    // Pressed on the button but let go elsewhere: no click.
    mouse(SDL_MOUSEBUTTONDOWN, b.center());
    mouse(SDL_MOUSEMOTION, {b.x + b.width + 50, b.center().y});
    mouse(SDL_MOUSEBUTTONUP, {b.x + b.width + 50, b.center().y});
    frame();
    EXPECT_EQ(clicks(), 1);
    // A touch is a press too.
    finger(SDL_FINGERDOWN, 7, b.center().x / float(width()), 1 - b.center().y / float(height()));
    finger(SDL_FINGERUP, 7, b.center().x / float(width()), 1 - b.center().y / float(height()));
    frame();
    EXPECT_EQ(clicks(), 2);
}

TEST_F(PointerTest, ADragReachesTheWidgetItStartedOnWithPixelPositions) {
    Rect f = rectOf("Interfaz/Campo");
    Vec2 start = f.center();
    finger(SDL_FINGERDOWN, 42, start.x / float(width()), 1 - start.y / float(height()));
    frame();
    // The drag leaves the widget: it is still the widget's drag.
    finger(SDL_FINGERMOTION, 42, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 42, 0.1f, 0.1f);
    frame();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, PointerEventKind::Down);
    EXPECT_EQ(seen[1].kind, PointerEventKind::Drag);
    EXPECT_EQ(seen[2].kind, PointerEventKind::Up);
    // SDL's finger id 42 must not leak through to the widgets.
    for (const Seen& s : seen) EXPECT_EQ(s.id, 0) << "the first finger is pointer 0";
    EXPECT_NEAR(seen[0].position.x, start.x, 1);
    EXPECT_NEAR(seen[0].position.y, start.y, 1);
    // The finger ended at 0.1 from the top, which is 0.9 of the height from the bottom.
    Vec2 to{0.1f * float(width()), 0.9f * float(height())};
    EXPECT_NEAR(seen[1].position.x, to.x, 1);
    EXPECT_NEAR(seen[1].position.y, to.y, 1);
    // There was a single motion, so its delta spans the whole way from the press.
    EXPECT_NEAR(seen[1].delta.x, to.x - start.x, 1);
    EXPECT_NEAR(seen[1].delta.y, to.y - start.y, 1);
}

TEST_F(PointerTest, FingersTakeTheLowestFreeIdAndShowAsTouches) {
    Rect f = rectOf("Interfaz/Campo");
    // Turns a fraction of the field's width, at half its height, into SDL's finger coordinates.
    auto spot = [&](float fx) { return std::pair{(f.x + f.width * fx) / float(width()), 1 - f.center().y / float(height())}; };
    auto [ax, ay] = spot(0.2f);
    auto [bx, by] = spot(0.8f);
    finger(SDL_FINGERDOWN, 1000, ax, ay);
    finger(SDL_FINGERDOWN, 2000, bx, by);
    frame();
    EXPECT_EQ(probe->frames.back().touches, 2);
    // Both events fall in one frame and their order matters: lifting finger 1000 frees id 0 before
    // 3000 asks for one, while 2000 keeps id 1. Hence the downs 0, 1, 0.
    finger(SDL_FINGERUP, 1000, ax, ay);
    finger(SDL_FINGERDOWN, 3000, ax, ay);
    frame();
    std::vector<int> downs;
    for (const Seen& s : seen)
        if (s.kind == PointerEventKind::Down) downs.push_back(s.id);
    EXPECT_EQ(downs, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(probe->frames.back().touches, 2);
}

TEST_F(PointerTest, LosingFocusPausesTheGameAndLetsGoOfPointers) {
    Rect f = rectOf("Interfaz/Campo");
    mouse(SDL_MOUSEBUTTONDOWN, f.center());
    frame();
    EXPECT_GT(probe->frames.back().delta, 0);
    // Focus arrives with the frame's input, after its clock has ticked: it counts from the next one.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    frame();
    EXPECT_TRUE(engine().pausedByHost());
    EXPECT_EQ(probe->frames.back().delta, 0);
    ASSERT_FALSE(seen.empty());
    // No button release was pushed, so this Up can only come from the loss of focus.
    EXPECT_EQ(seen.back().kind, PointerEventKind::Up) << "a held pedal must not stay held";
    EXPECT_EQ(seen.back().id, -1) << "the left mouse button";
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    frame();
    EXPECT_FALSE(engine().pausedByHost());
    EXPECT_GT(probe->frames.back().delta, 0);
}

TEST_F(PointerTest, KeysAreHeldUntilReleasedAndGoDownForOneFrame) {
    key(SDL_KEYDOWN, SDLK_w);
    frame();
    frame();
    key(SDL_KEYUP, SDLK_w);
    frame();
    ASSERT_GE(probe->frames.size(), 3u);
    // Counted from the end, because SetUp has already run a frame: last[0] is the press, last[1]
    // the frame it stays down, last[2] the release.
    auto last = probe->frames.end() - 3;
    EXPECT_TRUE(last[0].held);
    EXPECT_TRUE(last[0].wentDown);
    EXPECT_TRUE(last[1].held);
    EXPECT_FALSE(last[1].wentDown);
    EXPECT_FALSE(last[2].held);
}

}  // namespace
