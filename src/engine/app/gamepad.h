#pragma once
// A game controller's state turned into driver commands. Layout (SDL's standard controller names,
// Xbox-style positions):
//   left stick x or d-pad left/right   steer (the d-pad wins while pressed)
//   right trigger / left trigger        throttle / brake
//   A                                   ignition
//   Y or right shoulder                 gear up
//   X or left shoulder                  gear down
//   B or back                           next camera
//   start                               pause
// In menus the d-pad moves the focus, A presses the focused button and B goes back.
#include <cstdint>

#include "platform/input.h"

struct GamepadFrame {
    float stickX = 0;        // -1..1
    float leftTrigger = 0;   // 0..1
    float rightTrigger = 0;  // 0..1
    bool dpadLeft = false;
    bool dpadRight = false;
    std::uint32_t wentDown = 0;  // bit (1 << SDL_GameControllerButton) per button pressed this frame
};

inline constexpr float kStickDeadZone = 0.15f;
inline constexpr float kTriggerDeadZone = 0.05f;

DriverCommands driverCommandsFrom(const GamepadFrame& frame);
MenuCommands menuCommandsFrom(const GamepadFrame& frame);
