#pragma once
// Shows the current level's own content and the map it lies on.
#include <vector>

#include "platform/scene.h"

class CargarNivel : public Component {
public:
    static constexpr const char* kTypeName = "CargarNivel";
    static void describe(TypeBuilder<CargarNivel>& t);

    std::vector<GameObject*> Nivel;  // one per level
    std::vector<GameObject*> Mapa;   // one per map

    void start() override;
};
