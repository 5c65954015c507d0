#pragma once
// The driver's-seat view: the camera rides at the truck's eye point (the object tagged "OjoCabina"
// in each truck's template), and while it is shown the two wing mirrors are live: each a small
// mirror-imaged camera at its mirror head (tagged "EspejoI" and "EspejoD"), looking back along the
// rig's flank. The truck is spawned after the scene starts, so the points are looked up until found.
// Each mirror is turned out so that the inner edge of its picture runs kBordeInterior degrees in
// from the truck's back axis, whatever shape the HUD gives it: the rig's own side shows as a thin
// strip at that edge and the rest is what lies beside and behind the rig.
#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"

class VistaCabina : public Component {
public:
    static constexpr const char* kTypeName = "VistaCabina";
    static void describe(TypeBuilder<VistaCabina>& t);

    std::vector<Camera*> Espejo = std::vector<Camera*>(2);  // left, right
    GameObject* Ojo = nullptr;
    bool espejosVivos = true;  // off: the cab view alone (what the mirrors cost is measured so)
    static constexpr float kBordeInterior = 5;

    void update() override;

private:
    void buscarPuntos();
    void apuntarEspejos();
};
