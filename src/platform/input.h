#pragma once
// Input state for this frame: keys held and gone down (by name or code), a game controller, touches
// and the mouse. Back ends (the window, the simulator) feed events in; game code reads, and takes the
// presses it acts on.
#include <array>
#include <cstdint>
#include <string_view>

#include "common/vec.h"

// Key codes for the keys the game reads; names are lower-case ("w", "left", "space", "f1").
enum class KeyCode : std::uint8_t {
    Unknown, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Left, Right, Up, Down, Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End,
    PageUp, PageDown, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
KeyCode keyCodeFromName(std::string_view name);
std::string_view keyName(KeyCode code);

struct Touch {
    int id = 0;  // 0 and up
    Vec2 position;
    Vec2 delta;
};

// A game controller's buttons, by their place on an Xbox-style pad.
enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

// A game controller's sticks and triggers this frame, as the back end reads them.
struct PadAxes {
    bool connected = false;  // a controller is attached
    float steer = 0;         // -1 full left .. 1 full right
    float throttle = 0;      // 0..1
    float brake = 0;         // 0..1
};

// What a game controller asks of the driver this frame: its axes, and buttons that went down this
// frame and were not taken. A ignition, Y or right shoulder gear up, X or left shoulder gear down,
// B or back next camera, start pause.
struct DriverCommands : PadAxes {
    bool ignition = false;
    bool gearUp = false;
    bool gearDown = false;
    bool camera = false;
    bool pause = false;
};

// What a game controller asks of a menu this frame, from buttons not taken: d-pad steps, A accepts,
// B goes back.
struct MenuCommands {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool accept = false;
    bool back = false;
};

class Input {
public:
    static constexpr int kMaxTouches = 10;

    bool keyHeld(KeyCode k) const { return held_[index(k)]; }
    bool keyWentDown(KeyCode k) const { return down_[index(k)]; }
    bool keyHeld(std::string_view name) const { return keyHeld(keyCodeFromName(name)); }
    bool keyWentDown(std::string_view name) const { return keyWentDown(keyCodeFromName(name)); }
    int touchCount() const { return touchCount_; }
    const Touch& touch(int i) const { return touches_[i]; }
    Vec2 mousePosition() const { return mouse_; }
    bool mouseHeld(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
    bool padWentDown(PadButton b) const { return (padDown_ & bit(b)) != 0; }
    DriverCommands driver() const {
        DriverCommands d{pad_};
        d.ignition = padWentDown(PadButton::A);
        d.gearUp = padWentDown(PadButton::Y) || padWentDown(PadButton::RightShoulder);
        d.gearDown = padWentDown(PadButton::X) || padWentDown(PadButton::LeftShoulder);
        d.camera = padWentDown(PadButton::B) || padWentDown(PadButton::Back);
        d.pause = padWentDown(PadButton::Start);
        return d;
    }
    MenuCommands menu() const {
        return {padWentDown(PadButton::DpadUp), padWentDown(PadButton::DpadDown), padWentDown(PadButton::DpadLeft),
                padWentDown(PadButton::DpadRight), padWentDown(PadButton::A), padWentDown(PadButton::B)};
    }

    // One press, one act: the reader that acts on a press takes it, and readers after it this frame
    // no longer see it, by name, code, or as a command. Components that update first (the open
    // window's navigation) take theirs before the game reads what is left. True when it was there.
    bool takeKey(KeyCode k) {
        const bool was = keyWentDown(k);
        down_[index(k)] = false;
        return was;
    }
    bool takePad(PadButton b) {
        const bool was = padWentDown(b);
        padDown_ &= ~bit(b);
        return was;
    }

    // Back end side.
    void endFrame() {
        down_.fill(false);
        padDown_ = 0;
    }
    void setPad(const PadAxes& axes) { pad_ = axes; }
    void pressPad(PadButton b) {
        if (b != PadButton::Count) padDown_ |= bit(b);
    }
    void setKey(KeyCode k, bool isDown) {
        if (k == KeyCode::Unknown) return;
        if (isDown && !held_[index(k)]) down_[index(k)] = true;
        held_[index(k)] = isDown;
    }
    void setMouse(Vec2 p) { mouse_ = p; }
    void setMouseButton(int button, bool isDown) {
        if (button >= 0 && button < 3) mouseHeld_[button] = isDown;
    }
    void setTouches(const Touch* t, int n) {
        touchCount_ = n < kMaxTouches ? n : kMaxTouches;
        for (int i = 0; i < touchCount_; ++i) touches_[i] = t[i];
    }
    void releaseAll() {
        held_.fill(false);
        mouseHeld_.fill(false);
        touchCount_ = 0;
        pad_ = PadAxes{pad_.connected};
        padDown_ = 0;
    }

private:
    static std::size_t index(KeyCode k) { return static_cast<std::size_t>(k); }
    static std::uint32_t bit(PadButton b) { return 1u << static_cast<unsigned>(b); }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> down_{};
    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    Vec2 mouse_;
    std::array<bool, 3> mouseHeld_{};
    PadAxes pad_;
    std::uint32_t padDown_ = 0;  // bit(b) per button that went down this frame and was not taken
};
