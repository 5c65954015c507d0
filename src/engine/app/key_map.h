#pragma once
// SDL key symbols to the game's key codes; keys the game never reads map to Unknown.
#include <SDL2/SDL_keycode.h>

#include "platform/input.h"

KeyCode keyCodeFromSdl(SDL_Keycode sym);
