#pragma once
#include "platform/reflect.h"

// Which end of the zone a direction trigger marks.
enum class Direccion { Frontal = 0, Trasera = 1 };
template <> struct EnumNames<Direccion> { static EnumInfo make(); };
