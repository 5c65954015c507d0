/*
 * Copies the saved vehicle's body and rim colours into shared materials once at start, and reads
 * those materials back as plain vectors. Two independent rotators follow, one for the sky and one
 * for an object, both driven by the time service.
 */
#include "frontend/personalizacion.h"

#include "level/claves.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/time.h"

void Personalizacion::describe(TypeBuilder<Personalizacion>& t) {
    t.field<&Personalizacion::MaterialCuerpo>("MaterialCuerpo")
        .field<&Personalizacion::MaterialRin>("MaterialRin")
        .field<&Personalizacion::_Color>("_Color")
        .property<&Personalizacion::colorCuerpo>("colorCuerpo")
        .property<&Personalizacion::colorRin>("colorRin");
}

Vec3 colorDeMaterial(Services& s, const std::string& material) {
    if (material.empty()) return {};
    const Color c = s.rendering.sharedMaterial(material).color;
    return {c.r, c.g, c.b};
}

Vec3 Personalizacion::colorCuerpo() const { return colorDeMaterial(services(), MaterialCuerpo); }
Vec3 Personalizacion::colorRin() const { return colorDeMaterial(services(), MaterialRin); }

void Personalizacion::start() {
    // The fallback below takes the first entry of the table, so an empty table has to stop here
    // and leaves the materials as they are.
    if (_Color.empty()) return;
    PreferencesStore& p = services().prefs;
    const int i = p.getInt(claves::vehiculoActual);
    // A colour index outside the table (a damaged save) paints entry 0, the unpainted look.
    auto color = [&](std::string_view familia) {
        // Colours are kept per vehicle: vehicle 2 reads "colorVehiculo2" for the body and
        // "colorRin2" for the rims.
        const std::string clave = claves::palabraNumero(familia, i);
        const int c = p.getInt(clave);
        if (c >= 0 && c < int(_Color.size())) return _Color[std::size_t(c)];
        services().log.write("personalizacion: stored \"" + clave + "\" = " + std::to_string(c) +
                             " is outside the colour table; painting entry 0");
        return _Color.front();
    };
    Rendering& r = services().rendering;
    if (!MaterialCuerpo.empty()) r.sharedMaterial(MaterialCuerpo).color = color(claves::colorVehiculo);
    if (!MaterialRin.empty()) r.sharedMaterial(MaterialRin).color = color(claves::colorRin);
}

void Rotacion::describe(TypeBuilder<Rotacion>& t) { t.field<&Rotacion::velRotacion>("velRotacion"); }

void Rotacion::update() {
    // Computed from total time, so no angle is stored: at speed 2, 30 seconds in, the sky stands
    // at 60 degrees.
    services().rendering.setSkyFloat("_Rotation", float(services().time.time()) * velRotacion);
}

void Giratorio::describe(TypeBuilder<Giratorio>& t) { t.field<&Giratorio::velocidad>("velocidad"); }

// Accumulated here rather than read back from the pose, which would wrap and flip.
void Giratorio::update() {
    angulo_ += velocidad * services().time.deltaTime();
    // Keeps the sum small over a long stay: 355 plus a step of 10 gives 365, stored as 5.
    if (angulo_ >= 360) angulo_ -= 360;
    // Built on the angles taken at start, so the object's own x and z tilt is kept.
    gameObject().setLocalEulerAngles({base_.x, base_.y + angulo_, base_.z});
}
