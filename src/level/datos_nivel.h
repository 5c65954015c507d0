#pragma once
// What a level authors about itself beyond its content: its time limit and the target time of its
// third star (on the level's content object), the zone templates sized for it (on its zone point) and
// the trailer each truck meets in it (on the trailer's spot in the content).
#include <vector>

#include "platform/scene.h"

// On a level's content object: hands the level's limit to the parking controller when the level
// is shown, which is before any engine start can set the stopwatch going.
class DatosNivel : public Component {
public:
    static constexpr const char* kTypeName = "DatosNivel";
    static void describe(TypeBuilder<DatosNivel>& t);

    float tiempoLimite = 4;     // minutes (of 59 s, as the stopwatch counts them)
    float tiempoObjetivo = 60;  // seconds: a clean run within it earns the third star

    void start() override;
};

// On a level's zone point: zone templates by truck number, sized for this level. The zone placer
// uses them before its scene-wide ones.
class ZonaNivel : public Component {
public:
    static constexpr const char* kTypeName = "ZonaNivel";
    static void describe(TypeBuilder<ZonaNivel>& t);

    std::vector<GameObject*> ZonaParqueo;
};

// On a level's trailer spot: spawns, where it stands, the trailer the selected truck's hitch takes.
class GeneraRemolque : public Component {
public:
    static constexpr const char* kTypeName = "GeneraRemolque";
    static void describe(TypeBuilder<GeneraRemolque>& t);

    std::vector<GameObject*> Remolque;  // trailer templates, by truck number
    GameObject* RemolqueGenerado = nullptr;

    void start() override;
};
