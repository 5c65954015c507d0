/*
 * Enters the settings, garage, menu and navigation component types in the caller's registry. Six
 * front-end headers supply eleven types, so a new type in an existing header still needs its own
 * line here.
 */
#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "frontend/ajustes.h"
#include "frontend/garaje.h"
#include "frontend/menu.h"
#include "frontend/navegacion.h"
#include "frontend/personalizacion.h"
#include "frontend/traduce_texto.h"

void registerFrontendComponents(Registry& r) {
    r.add<Ajustes>();
    r.add<TraduceTexto>();
    r.add<Traductor>();
    r.add<Garaje>();
    r.add<Personalizacion>();
    r.add<Rotacion>();
    r.add<Giratorio>();
    r.add<Menu>();
    r.add<Compra>();
    r.add<Bandeja>();
    r.add<Navegacion>();
}
