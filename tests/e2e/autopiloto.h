#pragma once
// An autopilot that plays a level through the simulator with a player's inputs only: the ignition,
// gear, pedal and steering keys. It reads what a player sees (where the truck, the trailer and the
// zone are, the speed, the wheel's position, whether the trailer is coupled, whether the countdown
// board is up) and follows the level's authored good drive: forward and reverse legs through points,
// backing onto the trailer, and reversing the rig with the trailer by steering the hitch angle.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/camino.h"
#include "e2e/sim_process.h"

struct TramoRuta {
    char modo = 'D';  // 'D' forward, 'R' reverse, 'A' back onto the trailer until it couples
    std::vector<Punto2> puntos;
    bool alZona = false;  // the last point is the zone's centre
    double recta = -1;    // metres run straight down the zone's axis at the end; < 0: the rig's own
};

struct NivelAutopiloto {
    int nivel = 0;
    int mapa = 0;
    std::string habilidad;
    double limiteSegundos = 0;
    double objetivoSegundos = 0;  // a clean run within it earns the third star
    bool remolque = false;
    std::vector<TramoRuta> ruta;
    std::vector<TramoRuta> atajo;  // a shorter way the layout is there to forbid (empty: none)
};

struct CamionAutopiloto {
    std::string nombre;
    double ejeTrasero = 0;   // z of the rear axle (group centre) from the truck's root
    double batalla = 0;      // front axle to rear axle group
    double enganche = 0;     // z of the hitch
    double ejeRemolque = 0;  // z of the trailer's axle group from the trailer's root
    double ojo = 0;          // z of the trailer's coupling point from its root
    double frente = 0, cola = 0;  // z of the truck's two ends
    double colaRemolque = 0;      // z of the trailer's rear end from its root
};

struct DatosAutopiloto {
    std::vector<NivelAutopiloto> niveles;
    std::vector<CamionAutopiloto> camiones;
    static DatosAutopiloto cargar(const std::string& fichero);
};

struct ResultadoAutopiloto {
    bool aparcado = false;
    double segundos = 0;  // the stopwatch at the finish
    int toques = -1;      // touches counted in the run, when the level counts them
    std::string motivo;   // why it gave up, if it did
};

struct OpcionesAutopiloto {
    bool girar = true;     // false: never touches the steering
    bool remolque = true;  // false: leaves the trailer where it stands
    std::vector<SimProcess::Exchange>* guion = nullptr;  // when set, receives the whole conversation
    int camara = 0;        // the view the drive opens on, as saved ("camara"); 0: the scene's own choice
    // Called at the level's start and every `cadaSegundos` of the drive with the process and the
    // drive's clock; it may query, never send input.
    std::function<void(SimProcess&, double)> observador;
    double cadaSegundos = 2;
    // Drives another program that speaks the protocol (the game with --script -), with these
    // arguments before the script's and this environment.
    std::string programa;
    std::vector<std::string> argumentos;
    SimProcess::Env entorno;
};

ResultadoAutopiloto conducirNivel(const NivelAutopiloto& nivel, int camion, const CamionAutopiloto& datos,
                                  OpcionesAutopiloto opciones = {});
