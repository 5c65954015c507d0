#pragma once
// The truck's drive layout and the unit of its speed limit.
#include "platform/reflect.h"

// Which wheels (indices into ColisionRueda) are driven.
enum class TipoTraccion {
    TraccionCuatroPorDos = 0,   // 2 and 3
    TraccionSeisPorDos = 1,     // 4 and 5
    TraccionSeisPorCuatro = 2,  // 2, 3, 4 and 5
    TraccionFrontal = 3,        // 0 and 1
    TraccionTotal = 4,          // every wheel
};
template <> struct EnumNames<TipoTraccion> { static EnumInfo make(); };

enum class TipoVelocidad { MPH = 0, KPH = 1 };
template <> struct EnumNames<TipoVelocidad> { static EnumInfo make(); };

// Fewest wheels the layout needs, the steered pair included.
int ruedasNecesarias(TipoTraccion t);
const char* nombreTraccion(TipoTraccion t);
