#include "engine/app/gamepad.h"

#include <SDL2/SDL_gamecontroller.h>

#include <cmath>

namespace {

// Rescales past the dead zone so the output still spans the whole range.
float beyondDeadZone(float v, float zone) {
    float a = std::fabs(v);
    if (a <= zone) return 0;
    float out = (a - zone) / (1 - zone);
    if (out > 1) out = 1;
    return v < 0 ? -out : out;
}

bool down(const GamepadFrame& f, SDL_GameControllerButton b) { return (f.wentDown >> unsigned(b)) & 1u; }

}  // namespace

DriverCommands driverCommandsFrom(const GamepadFrame& f) {
    DriverCommands d;
    d.connected = true;
    if (f.dpadLeft != f.dpadRight) d.steer = f.dpadLeft ? -1.0f : 1.0f;
    else d.steer = beyondDeadZone(f.stickX, kStickDeadZone);
    d.throttle = beyondDeadZone(f.rightTrigger, kTriggerDeadZone);
    d.brake = beyondDeadZone(f.leftTrigger, kTriggerDeadZone);
    d.ignition = down(f, SDL_CONTROLLER_BUTTON_A);
    d.gearUp = down(f, SDL_CONTROLLER_BUTTON_Y) || down(f, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    d.gearDown = down(f, SDL_CONTROLLER_BUTTON_X) || down(f, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    d.camera = down(f, SDL_CONTROLLER_BUTTON_B) || down(f, SDL_CONTROLLER_BUTTON_BACK);
    d.pause = down(f, SDL_CONTROLLER_BUTTON_START);
    return d;
}

MenuCommands menuCommandsFrom(const GamepadFrame& f) {
    MenuCommands m;
    m.up = down(f, SDL_CONTROLLER_BUTTON_DPAD_UP);
    m.down = down(f, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    m.left = down(f, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    m.right = down(f, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    m.accept = down(f, SDL_CONTROLLER_BUTTON_A);
    m.back = down(f, SDL_CONTROLLER_BUTTON_B);
    return m;
}
