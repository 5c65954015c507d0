// A game controller's axes and buttons as driver commands.
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>

#include "engine/app/gamepad.h"
#include "engine/app/key_map.h"

namespace {

std::uint32_t bit(SDL_GameControllerButton b) { return 1u << unsigned(b); }

struct AxisCase {
    const char* what;
    GamepadFrame in;
    float steer, throttle, brake;
};

TEST(Gamepad, AxesPastTheirDeadZones) {
    const AxisCase cases[] = {
        {"at rest", {}, 0, 0, 0},
        {"stick inside the dead zone", {kStickDeadZone * 0.9f}, 0, 0, 0},
        {"stick half way past it", {-(kStickDeadZone + (1 - kStickDeadZone) / 2)}, -0.5f, 0, 0},
        {"stick hard right", {1}, 1, 0, 0},
        {"d-pad wins over the stick", {0.7f, 0, 0, true, false}, -1, 0, 0},
        {"both d-pad sides cancel to the stick", {0.7f, 0, 0, true, true}, (0.7f - kStickDeadZone) / (1 - kStickDeadZone), 0, 0},
        {"triggers", {0, 1, 0.5f}, 0, (0.5f - kTriggerDeadZone) / (1 - kTriggerDeadZone), 1},
        {"a resting trigger's noise", {0, kTriggerDeadZone / 2, kTriggerDeadZone / 2}, 0, 0, 0},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        DriverCommands d = driverCommandsFrom(c.in);
        EXPECT_TRUE(d.connected);
        EXPECT_NEAR(d.steer, c.steer, 1e-5f);
        EXPECT_NEAR(d.throttle, c.throttle, 1e-5f);
        EXPECT_NEAR(d.brake, c.brake, 1e-5f);
    }
}

TEST(Gamepad, ButtonsMapToCommands) {
    struct Case {
        SDL_GameControllerButton button;
        bool DriverCommands::*flag;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, &DriverCommands::ignition},
        {SDL_CONTROLLER_BUTTON_Y, &DriverCommands::gearUp},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, &DriverCommands::gearUp},
        {SDL_CONTROLLER_BUTTON_X, &DriverCommands::gearDown},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, &DriverCommands::gearDown},
        {SDL_CONTROLLER_BUTTON_B, &DriverCommands::camera},
        {SDL_CONTROLLER_BUTTON_BACK, &DriverCommands::camera},
        {SDL_CONTROLLER_BUTTON_START, &DriverCommands::pause},
    };
    bool DriverCommands::*all[] = {&DriverCommands::ignition, &DriverCommands::gearUp, &DriverCommands::gearDown,
                                   &DriverCommands::camera, &DriverCommands::pause};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        GamepadFrame f;
        f.wentDown = bit(c.button);
        DriverCommands d = driverCommandsFrom(f);
        for (auto flag : all) EXPECT_EQ(d.*flag, flag == c.flag);
    }
}

TEST(Gamepad, MenuStepsAndPresses) {
    struct Case {
        SDL_GameControllerButton button;
        bool MenuCommands::*flag;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, &MenuCommands::up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, &MenuCommands::down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, &MenuCommands::left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, &MenuCommands::right},
        {SDL_CONTROLLER_BUTTON_A, &MenuCommands::accept},       {SDL_CONTROLLER_BUTTON_B, &MenuCommands::back},
        {SDL_CONTROLLER_BUTTON_START, nullptr},
    };
    bool MenuCommands::*all[] = {&MenuCommands::up,    &MenuCommands::down,   &MenuCommands::left,
                                 &MenuCommands::right, &MenuCommands::accept, &MenuCommands::back};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        GamepadFrame f;
        f.wentDown = bit(c.button);
        MenuCommands m = menuCommandsFrom(f);
        for (auto flag : all) EXPECT_EQ(m.*flag, flag == c.flag);
    }
    // A held d-pad steps once, on the frame it went down.
    GamepadFrame held;
    held.dpadLeft = true;
    EXPECT_FALSE(menuCommandsFrom(held).left);
}

TEST(Gamepad, PressesLastOneFrameButAxesStay) {
    Input in;
    GamepadFrame f{0.5f, 0, 1, false, false, bit(SDL_CONTROLLER_BUTTON_A)};
    in.setDriver(driverCommandsFrom(f));
    EXPECT_TRUE(in.driver().ignition);
    in.endFrame();
    EXPECT_FALSE(in.driver().ignition);
    EXPECT_FLOAT_EQ(in.driver().throttle, 1);
    EXPECT_GT(in.driver().steer, 0);
    in.releaseAll();
    EXPECT_EQ(in.driver().throttle, 0);
    EXPECT_TRUE(in.driver().connected);
}

TEST(KeyMap, SdlKeysBecomeTheGamesKeyNames) {
    struct Case {
        SDL_Keycode sym;
        const char* name;
    };
    const Case cases[] = {{SDLK_w, "w"},         {SDLK_a, "a"},           {SDLK_z, "z"},       {SDLK_0, "0"},
                          {SDLK_9, "9"},         {SDLK_KP_5, "5"},        {SDLK_LEFT, "left"}, {SDLK_SPACE, "space"},
                          {SDLK_RETURN, "return"}, {SDLK_KP_ENTER, "return"}, {SDLK_ESCAPE, "escape"},
                          {SDLK_AC_BACK, "escape"}, {SDLK_DELETE, "delete"}, {SDLK_F1, "f1"}, {SDLK_F12, "f12"},
                          {SDLK_PAGEDOWN, "page down"}};
    for (const Case& c : cases) EXPECT_EQ(keyName(keyCodeFromSdl(c.sym)), c.name) << c.name;
    EXPECT_EQ(keyCodeFromSdl(SDLK_CAPSLOCK), KeyCode::Unknown);
}

}  // namespace
