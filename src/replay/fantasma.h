#pragma once
// The best run's ghost: while a level with a stored best run is driven, a translucent copy of the
// rig the run was recorded with (its truck, and the trailer that truck meets here) drives that run
// alongside, in step with the scene's clock. It is made of visuals only (no body, no collider, so
// nothing touches it), casts no shadow and draws on a layer the minimap leaves out. The settings can
// switch it off ("sinFantasma"); a replay shows none.
//
// It follows the run's pose track rather than re-driving its inputs: the live run has a frame
// clock of its own, and inputs replayed on another clock would drift from the path they drove. Its
// wheels roll with the distance each body travels and its front wheels steer with the run's
// recorded steering, as the truck turns them.
#include <utility>
#include <vector>

#include "platform/scene.h"
#include "replay/registro_entradas.h"

class Wheel;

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
    int camion = -1;       // the catalogue truck it shows (-1: the player's own, or no ghost)

    void update() override;

private:
    // A wheel model of the copy, turned about its authored rest pose.
    struct Rueda {
        GameObject* modelo = nullptr;
        Quat reposo;
        float radio = 0.5f;
        bool dirige = false;  // turned by the steering
    };
    // One body of the ghost (truck or trailer) and its wheels.
    struct Cuerpo {
        GameObject* raiz = nullptr;
        std::vector<Rueda> ruedas;
        Vec3 previa;
        bool hayPrevia = false;
        float rodado = 0;  // metres rolled, signed: forward positive
    };

    void preparar();
    const GameObject* plantillaCamion(int recorded, const GameObject& jugador);
    const GameObject* plantillaRemolque(int numeroCamion);
    void copiar(const GameObject& origen, const char* nombre, Cuerpo& cuerpo, int dirigidas);
    GameObject* copiarArbol(const GameObject& o, GameObject* padre, const std::vector<GameObject*>& modelos,
                            std::vector<GameObject*>& copiasModelo);
    // Moves a body to its pose and turns its wheels; `giro` is the steer of the steered wheels.
    void llevar(Cuerpo& cuerpo, Vec3 p, Quat q, float giro);
    // The recorded steering command (-1 to 1) at scene time `t`.
    float volanteEn(double t);

    bool listo_ = false;  // looked for a run (with or without finding one)
    PistaPoses pista_;
    // (scene time from which it holds, steering command), at each change in the run's log.
    std::vector<std::pair<double, float>> volantes_;
    std::size_t iVolante_ = 0;
    float limiteGiro_ = 45;  // the recorded truck's steer limit, degrees
    Cuerpo camion_, remolque_;
};
