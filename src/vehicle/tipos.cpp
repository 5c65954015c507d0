/*
 * Names the values of the two enums for the reflection tables, and tells callers how many wheels a
 * drive layout needs and what to call it in a message.
 */
#include "vehicle/tipos.h"

EnumInfo EnumNames<TipoTraccion>::make() {
    return {"TipoTraccion",
            {{"TraccionCuatroPorDos", 0},
             {"TraccionSeisPorDos", 1},
             {"TraccionSeisPorCuatro", 2},
             {"TraccionFrontal", 3},
             {"TraccionTotal", 4}}};
}

EnumInfo EnumNames<TipoVelocidad>::make() { return {"TipoVelocidad", {{"MPH", 0}, {"KPH", 1}}}; }

int ruedasNecesarias(TipoTraccion t) {
    switch (t) {
        case TipoTraccion::TraccionCuatroPorDos: return 4;
        case TipoTraccion::TraccionSeisPorDos:
        case TipoTraccion::TraccionSeisPorCuatro: return 6;
        case TipoTraccion::TraccionFrontal:
        case TipoTraccion::TraccionTotal: return 2;
    }
    return 2;
}

const char* nombreTraccion(TipoTraccion t) {
    // A number outside the table has no name, so the caller gets readable text rather than null.
    const std::string* n = enumOf<TipoTraccion>().nameOf(static_cast<int>(t));
    return n ? n->c_str() : "an unknown layout";
}
