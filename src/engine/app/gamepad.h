#pragma once
// A game controller's state fed to the input as axes and button presses. Layout (SDL's standard
// controller names, Xbox-style positions; Input turns presses into commands):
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

PadAxes padAxesFrom(const GamepadFrame& frame);
// The game's name for an SDL_GameControllerButton; Count for the buttons the game does not read.
PadButton padButtonFromSdl(int button);
// This frame's axes and every press in `frame` into `input`.
void feedGamepad(Input& input, const GamepadFrame& frame);
