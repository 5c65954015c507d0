#pragma once
// The heading-up minimap: an orthographic camera above the truck that turns with it, markers for
// the truck and the parking zone, and a near and a far scale.
#include "platform/rendering.h"
#include "platform/scene.h"

class MiniMapa : public Component {
public:
    static constexpr const char* kTypeName = "MiniMapa";
    static void describe(TypeBuilder<MiniMapa>& t);

    Camera* _Camara = nullptr;
    GameObject* CamaraMiniMapa = nullptr;
    GameObject* ObjetoASeguir = nullptr;
    GameObject* ZonaParqueo = nullptr;
    GameObject* BotonPequeño = nullptr;
    GameObject* BotonGrande = nullptr;
    float alturaMP = 10;
    GameObject* GuiaObjeto = nullptr;
    int miniMapaActual = 0;  // 0 near, 1 far
    Vec3 AnguloLocal;
    GameObject* GuiaZonaParqueo = nullptr;

    void start() override;
    void fixedUpdate() override;
    void _CambiaMiniMapa();
};
