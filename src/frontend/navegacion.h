#pragma once
// Menus without a pointer: the topmost open window's buttons take a visible focus that the arrow
// keys, Tab or the d-pad move; Enter, Space or A press the focused button, Escape, B or Start press the
// window's back button. A window opens with its primary button focused. It updates before the rest of
// the scene and takes the presses of an open window, which the game behind it then never sees.
#include <vector>

#include "common/vec.h"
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
        // A screen-wide panel under the window, shown while it is open: it dims what lies behind
        // and takes the pointer's presses there, so only the window's own buttons answer.
        GameObject* Velo = nullptr;
    };

    // Later entries lie above earlier ones (a notice after the window it covers).
    std::vector<Entrada> _Ventana;
    // The focus frame; it is moved onto the focused button and drawn over its edges.
    GameObject* Foco = nullptr;

    void update() override;

    // The focused button, or null when no listed window is open.
    GameObject* enfocado() const;
    // From now on `ventana` opens with `boton` focused (the level window on the level to play).
    void ponPrincipal(GameObject* ventana, GameObject* boton);

private:
    // What a window had focused when another covered it or its focused button went: where the
    // focus returns, onto that button or the one that took its place.
    struct Recuerdo {
        Button* boton = nullptr;  // compared only, never followed: it may be gone
        Vec2 centro;
        bool hay = false;
    };
    enum class Paso { Ninguno, Siguiente, Anterior, Arriba, Abajo, Izquierda, Derecha };
    const Entrada* ventanaAbierta() const;
    void botones(const Entrada& v, std::vector<Button*>& out) const;
    Button* inicial(const Entrada& v, const std::vector<Button*>& lista) const;
    Button* vuelta(std::size_t ventana, const std::vector<Button*>& lista) const;
    void recuerda();
    void velos();
    Button* mueve(const std::vector<Button*>& lista, Paso paso) const;
    void colocaFoco();

    const Entrada* ventana_ = nullptr;
    Button* foco_ = nullptr;
    std::vector<Button*> lista_;
    std::vector<Recuerdo> recuerdos_;  // one per window
};
