#pragma once
// The built-in icons an Image can name, drawn procedurally as signed distance fields so no image
// file ships with the game. Every icon is white on clear; the Image's colour tints it.
//
//   name          also answers to       shows
//   arrow_left    izquierda             a bold triangle pointing left (steer left)
//   arrow_right   derecha               ... pointing right (steer right)
//   arrow_up      arriba                ... pointing up
//   arrow_down    abajo                 ... pointing down
//   pedal         acelerador            the tall throttle pedal with grooves
//   brake         freno                 the wide brake pedal with grooves
//   wheel         volante               a three-spoke steering wheel
//   key           encendido, llave      an ignition key
//   power         -                     the power symbol
//   gear_up       marcha_arriba         a chevron up
//   gear_down     marcha_abajo          a chevron down
//   camera        camara                a photo camera (switch camera)
//   pause         pausa                 two bars
//   play          -                     a triangle pointing right
//   lock          candado               a padlock
//   star          estrella              a five-pointed star
//   coin          moneda                a coin with a rim
//   settings      ajustes               a cog
//   home          casa                  a house
//   restart       reiniciar             a circular arrow
//   check         -                     a tick
//   close         cerrar                a cross
//   music         musica                a pair of notes
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/vec.h"

struct IconInfo {
    const char* name;
    std::array<const char*, 2> aliases;
    // Signed distance in cell units (the cell spans -1..1, y up); negative inside.
    float (*distance)(Vec2 p);
};

std::span<const IconInfo> builtInIcons();

// The icon's distance field, `cell` x `cell` bytes, top row first, in the atlas encoding.
void renderIconField(const IconInfo& icon, int cell, std::vector<std::uint8_t>& out);
