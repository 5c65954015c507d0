#pragma once
// The heading-up minimap: an orthographic camera above the truck that turns with it, markers for
// the truck, its trailer and the parking zone, each the shape of what it marks seen from above, and
// a near and a far scale. The near scale is the one the scene opens with; the far one takes in at
// least 90 m each way and always the zone. A zone beyond the map's edge is shown by an edge marker
// instead: an arrow just inside the edge, on the line from the truck to the zone, pointing at it.
#include "platform/rendering.h"
#include "camera/piezas_rig.h"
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
    GameObject* GuiaRemolque = nullptr;  // the trailer's marker, shown while there is one
    // A dark see-through sheet just over the ground under the truck, seen only by the map: the
    // ground reads dark and every prop and wall standing out of it reads bright.
    GameObject* Fondo = nullptr;
    float tamañoCerca = 0;               // the near scale: the camera's own at start
    float tamañoLejos = 90;              // the far scale's least half height

    void start() override;
    void fixedUpdate() override;
    void _CambiaMiniMapa();

private:
    void guiarZona(Vec3 camion, const Quat& rumbo, float altura);
    void guiarRemolque(float altura);
    void ajustarEscala(Vec3 camion, const Quat& rumbo);
    Vec3 centroZona() const;
    RecuerdoRig rig_;
};
