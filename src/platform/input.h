#pragma once
// Input state for this frame: keys held and gone down (by name or code), touches and the mouse.
// Back ends (the window, the simulator) feed events in; game code only reads.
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

// What a game controller asks of the driver this frame: axes, and buttons that went down this frame.
struct DriverCommands {
    bool connected = false;  // a controller is attached
    float steer = 0;         // -1 full left .. 1 full right
    float throttle = 0;      // 0..1
    float brake = 0;         // 0..1
    bool ignition = false;
    bool gearUp = false;
    bool gearDown = false;
    bool camera = false;
    bool pause = false;
};

// What a game controller asks of a menu this frame: d-pad steps and the A / B buttons, as went-down.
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
    const DriverCommands& driver() const { return driver_; }
    const MenuCommands& menu() const { return menu_; }

    // Back end side.
    void endFrame() {
        down_.fill(false);
        driver_.ignition = driver_.gearUp = driver_.gearDown = driver_.camera = driver_.pause = false;
        menu_ = MenuCommands{};
    }
    void setDriver(const DriverCommands& d) { driver_ = d; }
    void setMenu(const MenuCommands& m) { menu_ = m; }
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
        driver_ = DriverCommands{driver_.connected};
        menu_ = MenuCommands{};
    }

private:
    static std::size_t index(KeyCode k) { return static_cast<std::size_t>(k); }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> down_{};
    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    Vec2 mouse_;
    std::array<bool, 3> mouseHeld_{};
    DriverCommands driver_;
    MenuCommands menu_;
};
