/*
 * Polls two configurable keys while Tecla is set and edits the save directly.
 */
#include "level/borrar_prefs.h"

#include "level/claves.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"

void BorrarPrefs::describe(TypeBuilder<BorrarPrefs>& t) {
    t.field<&BorrarPrefs::Tecla>("Tecla").field<&BorrarPrefs::tecla>("tecla");
}

void BorrarPrefs::update() {
    if (!Tecla) return;
    Services& s = services();
    // The size checks here and below let a shorter list leave a key out.
    if (tecla.size() > 0 && s.input.keyWentDown(tecla[0])) {
        s.prefs.deleteAll();
        s.log.write("Borrado completado");
    }
    if (tecla.size() > 1 && s.input.keyWentDown(tecla[1])) {
        // Both counters move together: 5 available and 4 current become 6 and 5.
        s.prefs.setInt(claves::nivelDisponible, s.prefs.getInt(claves::nivelDisponible) + 1);
        s.prefs.setInt(claves::nivelActual, s.prefs.getInt(claves::nivelActual) + 1);
        s.log.write("UN NIVEL MAS");
    }
}
