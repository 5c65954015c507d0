#pragma once
// Keeps the overview camera on the truck and its parking zone together: it looks down at the
// middle of the two from the truck's side, far enough back that both fit with a margin, and
// follows them smoothly as the truck drives. Until both exist it leaves the camera where it is.
#include "platform/scene.h"

class EncuadreVista : public Component {
public:
    static constexpr const char* kTypeName = "EncuadreVista";
    static void describe(TypeBuilder<EncuadreVista>& t);

    float inclinacion = 46;  // degrees below the horizon: low enough to show the place around
    float margen = 5;        // metres around truck and zone
    float seguimiento = 2;   // fraction of the way per second
    bool colocada = false;   // the first placement lands; later ones follow

    void fixedUpdate() override;

    // Where the camera goes to frame two points for a vertical field of view and aspect.
    struct Encuadre {
        Vec3 posicion;
        Quat rotacion;
    };
    Encuadre encuadrar(Vec3 camion, Vec3 zona, float campoVertical, float aspecto) const;
};
