#pragma once
// The heading-up minimap: an orthographic camera above the truck that turns with it, markers for
// the truck and the parking zone, and a near and a far scale. A zone beyond the map's edge is shown
// by an edge marker instead: an arrow just inside the edge, on the line from the truck to the zone,
// pointing at it.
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
    GameObject* GuiaBordeZona = nullptr;  // the edge marker
    // How far inside the map's edge the edge marker sits, as a share of the map's half height, so
    // the whole arrow stays on the map at either scale.
    float margenBorde = 0.12f;
    bool zonaFueraDelMapa = false;

    void start() override;
    void fixedUpdate() override;
    void _CambiaMiniMapa();

private:
    void guiarZona(Vec3 camion, const Quat& rumbo, float altura);
};
