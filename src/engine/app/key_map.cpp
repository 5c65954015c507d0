/*
 * Translates an SDL key symbol into the game's key code, by offset for runs of letters, digits and
 * function keys and by a switch for the rest. The offsets hold only while KeyCode lists A to Z,
 * Num0 to Num9 and F1 to F12 without gaps and in that order.
 */
#include "engine/app/key_map.h"

KeyCode keyCodeFromSdl(SDL_Keycode sym) {
    auto offset = [](KeyCode first, int n) { return static_cast<KeyCode>(static_cast<int>(first) + n); };
    if (sym >= SDLK_a && sym <= SDLK_z) return offset(KeyCode::A, sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return offset(KeyCode::Num0, sym - SDLK_0);
    // SDL puts keypad 0 after keypad 9, so the switch handles 0; keypad 3 gives Num1 + 2, that is
    // Num3.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return offset(KeyCode::Num1, sym - SDLK_KP_1);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return offset(KeyCode::F1, sym - SDLK_F1);
    switch (sym) {
        case SDLK_KP_0: return KeyCode::Num0;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // Android's back button
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        default: return KeyCode::Unknown;
    }
}
