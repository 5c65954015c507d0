#pragma once
// Menus without a pointer: the topmost open window's buttons take a visible focus that the arrow
// keys, Tab or the d-pad move; Enter, Space or A press the focused button, Escape, B or Start press the
// window's back button. A window opens with its primary button focused. It updates before the rest of
// the scene and takes the presses of an open window, which the game behind it then never sees.
#include <vector>

#include "platform/scene.h"

class Button;

class Navegacion : public Component {
public:
    static constexpr const char* kTypeName = "Navegacion";
    static constexpr bool kUpdatesFirst = true;
    static void describe(TypeBuilder<Navegacion>& t);

    struct Entrada {
        static constexpr const char* kTypeName = "Navegacion.Ventana";
        static void describe(TypeBuilder<Entrada>& t);
        GameObject* Ventana = nullptr;
        GameObject* Principal = nullptr;  // focused when the window opens
        GameObject* Volver = nullptr;     // pressed by Escape / B / Start; none: they do nothing here
        GameObject* Tambien = nullptr;    // more buttons reachable while this window is on top
    };

    // Later entries lie above earlier ones (a notice after the window it covers).
    std::vector<Entrada> _Ventana;
    // The focus frame; it is moved onto the focused button and drawn over its edges.
    GameObject* Foco = nullptr;

    void update() override;

    // The focused button, or null when no listed window is open.
    GameObject* enfocado() const;

private:
    enum class Paso { Ninguno, Siguiente, Anterior, Arriba, Abajo, Izquierda, Derecha };
    const Entrada* ventanaAbierta() const;
    void botones(const Entrada& v, std::vector<Button*>& out) const;
    Button* inicial(const Entrada& v, const std::vector<Button*>& lista) const;
    Button* mueve(const std::vector<Button*>& lista, Paso paso) const;
    void colocaFoco();

    const Entrada* ventana_ = nullptr;
    Button* foco_ = nullptr;
    std::vector<Button*> lista_;
};
