#pragma once
// Spawns the selected truck at the current level's start point, once per scene.
#include <vector>

#include "platform/scene.h"

class CargarNivel;

class GeneraCamion : public Component {
public:
    static constexpr const char* kTypeName = "GeneraCamion";
    static void describe(TypeBuilder<GeneraCamion>& t);

    GeneraCamion* _GeneraCamion = nullptr;
    std::vector<GameObject*> Vehiculo;  // truck templates, by truck number
    GameObject* VehiculoGenerado = nullptr;
    GameObject* PuntoCamion = nullptr;
    CargarNivel* _CargarNivel = nullptr;

    void start() override;

private:
    void _Generar();
};
