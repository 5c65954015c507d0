/*
 * Turns one frame of controller state into driving axes and button presses. feedGamepad sends the
 * axes first, then walks the set bits of wentDown and translates each one through
 * padButtonFromSdl. Nothing is remembered here, so the caller must clear wentDown between frames
 * or the same presses are sent again.
 */
#include "engine/app/gamepad.h"

#include <SDL2/SDL_gamecontroller.h>

#include <cmath>

namespace {

// Rescales past the dead zone so the output still spans the whole range.
float beyondDeadZone(float v, float zone) {
    float a = std::fabs(v);
    if (a <= zone) return 0;
    // Stick 0.575 with zone 0.15 gives 0.425 / 0.85 = 0.5; output starts at 0 on the zone's edge,
    // so steering does not jump there.
    float out = (a - zone) / (1 - zone);
    if (out > 1) out = 1;
    return v < 0 ? -out : out;
}

}  // namespace

PadAxes padAxesFrom(const GamepadFrame& f) {
    PadAxes a;
    a.connected = true;
    // Left and right held together count as neither and leave the steering to the stick.
    if (f.dpadLeft != f.dpadRight) a.steer = f.dpadLeft ? -1.0f : 1.0f;
    else a.steer = beyondDeadZone(f.stickX, kStickDeadZone);
    a.throttle = beyondDeadZone(f.rightTrigger, kTriggerDeadZone);
    a.brake = beyondDeadZone(f.leftTrigger, kTriggerDeadZone);
    return a;
}

PadButton padButtonFromSdl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::Count;
    }
}

void feedGamepad(Input& input, const GamepadFrame& f) {
    input.setPad(padAxesFrom(f));
    for (int b = 0; b < 32; ++b)
        if ((f.wentDown >> unsigned(b)) & 1u) input.pressPad(padButtonFromSdl(b));
}
