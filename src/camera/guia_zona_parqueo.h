#pragma once
// Turns a guide object with the truck's heading (laid flat), leaving its position alone.
#include "platform/scene.h"

class GuiaZonaParqueo : public Component {
public:
    static constexpr const char* kTypeName = "GuiaZonaParqueo";
    static void describe(TypeBuilder<GuiaZonaParqueo>& t);

    GameObject* ObjetoASeguir = nullptr;
    GameObject* GuiaObjeto = nullptr;
    Vec3 AnguloLocal;

    void start() override;
    void fixedUpdate() override;
};
