#include "level/niveles.h"

#include <string>

#include "level/claves.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"

int nivelParaJugar(Services& s) {
    int n = s.prefs.getInt(claves::nivelActual);
    if (n >= 0 && n < kNiveles) return n;
    // 36 gives 0 and 40 gives 4; negatives go straight to 0 because % would keep their sign.
    int valido = n < 0 ? 0 : n % kNiveles;
    s.prefs.setInt(claves::nivelActual, valido);
    s.log.write("nivelActual " + std::to_string(n) + " is not a level; playing level " + std::to_string(valido));
    return valido;
}

int vehiculoParaJugar(Services& s, int plantillas) {
    int t = s.prefs.getInt(claves::vehiculoActual);
    if (t >= 0 && t < plantillas) return t;
    s.log.write("vehiculoActual " + std::to_string(t) + " has no truck template here; using truck 0");
    // Also returned when plantillas is 0, so callers must still check the index.
    return 0;
}

bool nivelAbierto(Services& s, int n) {
    return n >= 0 && n < kNiveles && n < s.prefs.getInt(claves::nivelDisponible);
}
