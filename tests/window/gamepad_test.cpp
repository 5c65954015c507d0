// A game controller's axes and buttons as driver and menu commands, and presses taken by one reader.
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>

#include "engine/app/gamepad.h"
#include "engine/app/key_map.h"

namespace {

// Turns a button's index into its place in the wentDown mask. The button must be a real one: SDL's
// invalid button is -1, which cannot be used as a shift.
std::uint32_t bit(SDL_GameControllerButton b) { return 1u << unsigned(b); }

// The frame's values run in the order stick, brake trigger, throttle trigger, d-pad left, d-pad
// right, then the mask of buttons that went down.
struct AxisCase {
    const char* what;
    GamepadFrame in;
    float steer, throttle, brake;
};

TEST(Gamepad, AxesPastTheirDeadZones) {
    // Past the dead zone a value is rescaled as (value - zone) / (1 - zone), so it starts from 0
    // at the edge and still reaches 1 at the end. A stick half way between the edge and full left
    // therefore steers -0.5, with no jump on leaving the zone.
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
        PadAxes d = padAxesFrom(c.in);
        // This holds for the row at rest too: a connected pad is reported even when nobody touches
        // it.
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
    // The list lets each case check the flags that must stay off as well. A flag added to the
    // commands has to be added here, or a button that sets it by mistake goes unnoticed.
    bool DriverCommands::*all[] = {&DriverCommands::ignition, &DriverCommands::gearUp, &DriverCommands::gearDown,
                                   &DriverCommands::camera, &DriverCommands::pause};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        GamepadFrame f;
        f.wentDown = bit(c.button);
        Input in;
        feedGamepad(in, f);
        DriverCommands d = in.driver();
        // For A this expects ignition to be true and the other four to be false.
        for (auto flag : all) EXPECT_EQ(d.*flag, flag == c.flag);
    }
}

TEST(Gamepad, MenuStepsAndPresses) {
    // A null flag marks a button with no menu command. It equals no entry of the list below, so
    // every listed flag must then be false.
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
        Input in;
        feedGamepad(in, f);
        MenuCommands m = in.menu();
        for (auto flag : all) EXPECT_EQ(m.*flag, flag == c.flag);
    }
    // A held d-pad steps once, on the frame it went down.
    GamepadFrame held;
    // Only the held state is set and wentDown stays clear, as on the frames after the first. Menu
    // steps come from the mask, so a held direction does not race through the menu.
    held.dpadLeft = true;
    Input in;
    feedGamepad(in, held);
    EXPECT_FALSE(in.menu().left);
}

TEST(Gamepad, PressesLastOneFrameButAxesStay) {
    Input in;
    // Half stick, full throttle and one press of A: two values that last and one that does not.
    GamepadFrame f{0.5f, 0, 1, false, false, bit(SDL_CONTROLLER_BUTTON_A)};
    feedGamepad(in, f);
    EXPECT_TRUE(in.driver().ignition);
    in.endFrame();
    EXPECT_FALSE(in.driver().ignition);
    EXPECT_FLOAT_EQ(in.driver().throttle, 1);
    EXPECT_GT(in.driver().steer, 0);
    // Releasing everything zeroes the axes without waiting for another frame from the pad, but it
    // does not count as unplugging it.
    in.releaseAll();
    EXPECT_EQ(in.driver().throttle, 0);
    EXPECT_TRUE(in.driver().connected);
}

// A button is one press: whoever takes it takes every command it makes, for the rest of the frame.
TEST(Gamepad, ATakenPressIsGoneForEveryLaterReader) {
    struct Case {
        SDL_GameControllerButton button;
        PadButton pad;
        bool DriverCommands::*driver;
        bool MenuCommands::*menu;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_B, PadButton::B, &DriverCommands::camera, &MenuCommands::back},
        {SDL_CONTROLLER_BUTTON_A, PadButton::A, &DriverCommands::ignition, &MenuCommands::accept},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start, &DriverCommands::pause, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        Input in;
        // Y is pressed together with the tested button. None of the tested buttons shifts up, so
        // gearUp shows whether taking one press wrongly clears another.
        GamepadFrame f{0.5f, 0, 1, false, false, bit(c.button) | bit(SDL_CONTROLLER_BUTTON_Y)};
        feedGamepad(in, f);
        // The command must be present first, or its absence after the take would prove nothing.
        ASSERT_TRUE(in.driver().*c.driver);
        EXPECT_TRUE(in.takePad(c.pad));
        EXPECT_FALSE(in.driver().*c.driver);
        if (c.menu) {
            EXPECT_FALSE(in.menu().*c.menu);
        }
        EXPECT_FALSE(in.takePad(c.pad)) << "taken once";
        EXPECT_TRUE(in.driver().gearUp) << "another button's press stays";
        EXPECT_FLOAT_EQ(in.driver().throttle, 1) << "axes are not presses";
        // The same frame is fed again after the frame ends, so a mark left by the earlier take
        // would hide this press.
        in.endFrame();
        feedGamepad(in, f);
        EXPECT_TRUE(in.driver().*c.driver) << "the next press is new";
    }
}

TEST(Input, ATakenKeyPressIsGoneButTheKeyStaysHeld) {
    Input in;
    in.setKey(KeyCode::Escape, true);
    // The press can be asked for by name or by code, and looking at it does not use it up; only
    // takeKey does.
    EXPECT_TRUE(in.keyWentDown("escape"));
    EXPECT_TRUE(in.takeKey(KeyCode::Escape));
    EXPECT_FALSE(in.keyWentDown(KeyCode::Escape));
    EXPECT_FALSE(in.takeKey(KeyCode::Escape));
    EXPECT_TRUE(in.keyHeld(KeyCode::Escape));
    in.endFrame();
    EXPECT_FALSE(in.takeKey(KeyCode::Escape)) << "held is not pressed again";
    // Letting go and pressing again counts as a new press even with no end of frame between the
    // two.
    in.setKey(KeyCode::Escape, false);
    in.setKey(KeyCode::Escape, true);
    EXPECT_TRUE(in.takeKey(KeyCode::Escape));
}

TEST(KeyMap, SdlKeysBecomeTheGamesKeyNames) {
    struct Case {
        SDL_Keycode sym;
        const char* name;
    };
    // Several SDL keys may share one name: the keypad's 5 and Enter act as the main keys, and the
    // back key acts as escape.
    const Case cases[] = {{SDLK_w, "w"},         {SDLK_a, "a"},           {SDLK_z, "z"},       {SDLK_0, "0"},
                          {SDLK_9, "9"},         {SDLK_KP_5, "5"},        {SDLK_LEFT, "left"}, {SDLK_SPACE, "space"},
                          {SDLK_RETURN, "return"}, {SDLK_KP_ENTER, "return"}, {SDLK_ESCAPE, "escape"},
                          {SDLK_AC_BACK, "escape"}, {SDLK_DELETE, "delete"}, {SDLK_F1, "f1"}, {SDLK_F12, "f12"},
                          {SDLK_PAGEDOWN, "page down"}};
    for (const Case& c : cases) EXPECT_EQ(keyName(keyCodeFromSdl(c.sym)), c.name) << c.name;
    // A key without a mapping gives Unknown, so it cannot be mistaken for a key the game uses.
    EXPECT_EQ(keyCodeFromSdl(SDLK_CAPSLOCK), KeyCode::Unknown);
}

}  // namespace
