#pragma once
// The best run's ghost: while a level with a stored best run is driven, a translucent copy of the
// rig drives that run alongside, in step with the scene's clock. It is made of visuals only (no
// body, no collider, so nothing touches it), casts no shadow and draws on a layer the minimap
// leaves out. The settings can switch it off
// ("sinFantasma"); a replay shows none.
//
// It follows the run's pose track rather than re-driving its inputs: the live run has a frame
// clock of its own, and inputs replayed on another clock would drift from the path they drove.
#include <vector>

#include "platform/scene.h"
#include "replay/registro_entradas.h"

class Fantasma : public Component {
public:
    static constexpr const char* kTypeName = "Fantasma";
    static void describe(TypeBuilder<Fantasma>& t);

    // One pale colour for the whole rig, half see-through: it reads as a ghost on any ground and
    // is never mistaken for a real truck.
    Color color{0.55f, 0.85f, 1.0f, 0.5f};
    // The renderer layer it draws on: one the main views draw and the minimap camera leaves out.
    int capa = 2;
    bool visible = false;  // a ghost is driving this level

    void update() override;

private:
    void preparar();
    GameObject* copiar(const GameObject& origen, const char* nombre);

    bool listo_ = false;  // looked for a run (with or without finding one)
    PistaPoses pista_;
    GameObject* camion_ = nullptr;
    GameObject* remolque_ = nullptr;
};
