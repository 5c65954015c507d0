#pragma once
// The pointer to the bay: while the parking zone is off the picture of the view being shown (the
// chase, overview or cab camera), an arrow on the edge of the HUD's free area points the way to it.
// Seen on the picture, the bay needs no pointer and the arrow hides.
#include "platform/rendering.h"
#include "platform/scene.h"

class ControlCamara;

class FlechaBahia : public Component {
public:
    static constexpr const char* kTypeName = "FlechaBahia";
    static void describe(TypeBuilder<FlechaBahia>& t);

    ControlCamara* _ControlCamara = nullptr;
    GameObject* Flecha = nullptr;     // a layout with the arrow's image, pointing along +x
    GameObject* AreaLibre = nullptr;  // the layout whose edge the arrow keeps to
    float borde = 0.06f;              // how far inside the picture the bay counts as seen
    bool bahiaFuera = false;

    void update() override;
    // Where a world point lands in a perspective camera's picture, as fractions from the bottom
    // left; z is the depth (behind the camera when negative).
    static Vec3 enImagen(const Camera& cam, Vec3 p);
};
