#pragma once
// The overview camera: keeps the whole rig (the truck's and the trailer's bodies, their length and
// height) and the whole parking zone inside the part of the screen the HUD leaves free, looking down
// at a slant. Its compass direction and slant are chosen once per drive, from the truck's start
// towards the zone, so the view never swings round as the truck crosses the zone; it then only moves in and
// out and along as the rig drives, following smoothly. Until truck and zone exist it stays put.
#include <vector>

#include "camera/piezas_rig.h"
#include "platform/scene.h"

class EncuadreVista : public Component {
public:
    static constexpr const char* kTypeName = "EncuadreVista";
    static void describe(TypeBuilder<EncuadreVista>& t);

    float inclinacion = 52;   // degrees below the horizon: low enough to show the place around
    // Starts farther from the bay than `distanciaCerca` metres look down more steeply, up to
    // `inclinacionLejos` from `distanciaLejos` on.
    float inclinacionLejos = 72;
    float distanciaCerca = 35, distanciaLejos = 60;
    float pendiente = 0;      // the slant chosen for this drive with `rumbo` (0: `inclinacion`)
    float margen = 1.5f;      // metres of ground kept in view around the zone
    float seguimiento = 3;    // fraction of the way per second
    // The free area is kept to with this much to spare (fraction of the screen), so the camera's
    // smooth following never lets the rig slip under a control.
    float holgura = 0.03f;
    bool colocada = false;    // the first placement lands; later ones follow
    GameObject* AreaLibre = nullptr;  // a layout whose screen rectangle is the part the HUD leaves free
    Rect areaLibre{0, 0, 1, 1};       // that rectangle as fractions of the screen, origin bottom-left
    Vec3 rumbo;                       // the view's compass direction, once chosen

    void fixedUpdate() override;

    struct Encuadre {
        Vec3 posicion;
        Quat rotacion;
    };
    // The nearest camera pose looking along `rumbo` at the slant that has every point inside
    // `area` (fractions of the picture) for a vertical field of view and aspect.
    Encuadre encuadrar(const std::vector<Vec3>& puntos, Vec3 rumbo, float campoVertical, float aspecto,
                       Rect area);
    // The rig's and the zone's corners as the overview frames them.
    void puntosAEncuadrar(std::vector<Vec3>& out);

private:
    // Kept between steps, so a steady drive allocates nothing.
    std::vector<Vec3> puntos_, enVista_;
    std::size_t contados_ = 0;
    RecuerdoRig rig_;
};
