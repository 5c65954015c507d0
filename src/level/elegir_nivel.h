#pragma once
// The level window of the menu: one button per level, the open ones playable, each with its label
// and best time and the stars it earned; choosing one stores it and loads the driving scene.
#include <vector>

#include "platform/scene.h"

class Reproductor;

class ElegirNivel : public Component {
public:
    static constexpr const char* kTypeName = "ElegirNivel";
    static void describe(TypeBuilder<ElegirNivel>& t);

    int nivelDisponible = 0;
    std::vector<GameObject*> BotonNivel;
    std::vector<GameObject*> IconoBloqueo;
    std::vector<GameObject*> IconoSuperado;
    GameObject* VentanaNivel = nullptr;
    GameObject* VentanaCargando = nullptr;
    Reproductor* _Reproductor = nullptr;

    void start() override;
    void _CargarNivel(int nivel);

private:
    void _Actualiza();
    static void mostrarEstrellas(GameObject& boton, int estrellas);
};
