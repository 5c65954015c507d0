#pragma once
// The run's touches and the level's stars. A touch is the rig striking something: a contact of the
// truck (or its coupled trailer) with a prop, car, barrier or wall that strikes above a small impulse,
// counted once per contact however long it lasts or however it bounces; the ground and the rig
// itself never count, nor does a car driving into the rig while it stands. When the level is
// completed the run earns one star for parking, a second for parking without a touch and a third
// for doing that within the level's target time; the best rating is kept per level.
#include <cstdint>
#include <vector>

#include "platform/scene.h"
#include "platform/widgets.h"

class CargarNivel;
class Enganche;
class ControlParqueo;
class Collider;
class RigidBody;

class ValoracionNivel : public Component {
public:
    static constexpr const char* kTypeName = "ValoracionNivel";
    static void describe(TypeBuilder<ValoracionNivel>& t);

    float umbralToque = 60;  // N·s in one substep: a firm nudge, not a graze
    int toques = 0;
    int estrellas = 0;       // this run's rating, once completed
    Text* TextoToques = nullptr;
    std::vector<GameObject*> Estrella;  // the result window's three stars, shown as earned
    CargarNivel* _CargarNivel = nullptr;

    void start() override;
    void fixedUpdate() override;
    void update() override;

    // Stars for a completed run: pure, so the rule is plain to test.
    static int valorar(int toques, float segundos, float objetivo);

private:
    struct Contacto {
        const Collider* collider;
        bool contado;   // already counted as a touch
        double ultimo;  // game time it was last in contact
    };
    void contar(const RigidBody& cuerpo, double ahora);
    static bool golpeDeOtro(const RigidBody& rig, const Collider& c);
    void mostrarToques();
    ControlParqueo* parqueo_ = nullptr;
    const RigidBody* cuerpo_ = nullptr;
    const Enganche* enganche_ = nullptr;
    std::uint64_t arbolVisto_ = ~std::uint64_t{0};
    std::vector<Contacto> tocando_;
    bool valorado_ = false;
};
