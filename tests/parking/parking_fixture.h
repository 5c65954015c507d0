/*
 * Loads a small scene from a JSON string and gives the parking tests direct access to the
 * controller running in it. A test writes the controller's flags through setAll or sends trigger
 * reports through feed, steps the game, then reads the outcome from the marker's colour, a text or
 * an object's visibility. The controller pointer is taken once in SetUp, so it belongs to the
 * scene loaded there.
 */
#pragma once
// A driving scene cut down to the parking controller, one zone and a rig of tagged colliders.
#include "level/game_fixture.h"
#include "controls/entrada.h"
#include "parking/control_parqueo.h"
#include "platform/physics.h"

// The marker's authored colour #123456 is none of the five _Color entries, so a test can tell an
// untouched marker from an evaluated one. C5 has corner number 5 while the controller has flags
// for 1 to 4, and Otro has a tag that sets no flag; both are there to be turned away. Zona and
// Camion each have a child called Frente, so lookups need the full path.
inline const char* kParkingScene = R"({"objects":[
  {"name":"Escenario","tag":"Escenario","components":[
    {"type":"Entrada"},
    {"type":"ControlParqueo","TableroCuentaRegresiva":"Escenario/Tablero","TextoCuentaRegresiva":"Escenario/Tablero/Digito",
     "tiempoLimite":3,"IconoCronometro":"UI/Icono","TextoTiempoCronometro":"UI/Crono",
     "VentanaFinal":"UI/Final","TableroCompletado":"UI/Final/Completado","TableroFallido":"UI/Final/Fallido",
     "TextoBonus":"UI/Final/Bonus","bonus":[100,20],
     "_Color":["#00ff00","#ffffff","#ff0000","#ffd700","#808080"],
     "TiempoActual":"UI/Final/Actual","MejorTiempo":"UI/Final/Mejor"}],
   "children":[{"name":"Tablero","shown":false,"children":[{"name":"Digito","components":[{"type":"Text","text":"3"}]}]}]},
  {"name":"UI","children":[
    {"name":"Crono","components":[{"type":"Text","text":"--:--"}]},
    {"name":"Icono","components":[{"type":"Image"}]},
    {"name":"Final","shown":false,"children":[
      {"name":"Completado","shown":false},{"name":"Fallido","shown":false},
      {"name":"Bonus","components":[{"type":"Text"}]},
      {"name":"Actual","components":[{"type":"Text"}]},
      {"name":"Mejor","components":[{"type":"Text"}]}]}]},
  {"name":"Zona","tag":"ZonaParqueo","components":[{"type":"IndicadorZona","Aparcado":"Zona/Visto","Contrario":"Zona/Cruz"}],
   "children":[
    {"name":"Visto","shown":false},{"name":"Cruz","shown":false},
    {"name":"Marca","tag":"MarcaZonaParqueo","components":[{"type":"MeshRenderer","color":"#123456"}]},
    {"name":"C1","components":[{"type":"PuntoParqueo","puntoParqueo":1},{"type":"BoxCollider","isTrigger":true}]},
    {"name":"C2","components":[{"type":"PuntoParqueo","puntoParqueo":2},{"type":"BoxCollider","isTrigger":true}]},
    {"name":"C3","components":[{"type":"PuntoParqueo","puntoParqueo":3},{"type":"BoxCollider","isTrigger":true}]},
    {"name":"C4","components":[{"type":"PuntoParqueo","puntoParqueo":4},{"type":"BoxCollider","isTrigger":true}]},
    {"name":"C5","components":[{"type":"PuntoParqueo","puntoParqueo":5},{"type":"BoxCollider","isTrigger":true}]},
    {"name":"Frente","components":[{"type":"DireccionParqueo","_Direccion":"Frontal"},{"type":"BoxCollider","isTrigger":true}]},
    {"name":"Fondo","components":[{"type":"DireccionParqueo","_Direccion":"Trasera"},{"type":"BoxCollider","isTrigger":true}]}]},
  {"name":"Camion","tag":"Player","components":[{"type":"RigidBody","mass":12000}],"children":[
    {"name":"Cuerpo","tag":"Cuerpo","components":[{"type":"BoxCollider"}]},
    {"name":"Cuerpo2","tag":"Cuerpo","components":[{"type":"BoxCollider"}]},
    {"name":"Remolque","tag":"Remolque","components":[{"type":"BoxCollider"}]},
    {"name":"Frente","tag":"Frontal","components":[{"type":"BoxCollider"}]},
    {"name":"Cola","tag":"Reversa","components":[{"type":"BoxCollider"}]},
    {"name":"Otro","tag":"Untagged","components":[{"type":"BoxCollider"}]}]}
]})";

class ParkingFixture : public GameFixture {
protected:
    ControlParqueo* control = nullptr;
    void SetUp() override {
        load(kParkingScene, "Escenario");
        step();
        control = &comp<ControlParqueo>("Escenario");
    }
    // The trigger name is looked up under Zona and the collider name under Camion. Tests step the
    // game after feeding, before they read the flags.
    void feed(const std::string& trigger, TriggerPhase phase, const std::string& collider) {
        physics().feed(at("Zona/" + trigger), phase, comp<BoxCollider>("Camion/" + collider));
    }
    // Covers the four corners and the two right-way flags only. contrario1 and contrario2 keep
    // their values, so a test that raises them must lower them itself.
    void setAll(bool v) {
        control->tr1 = control->tr2 = control->tr3 = control->tr4 = v;
        control->frontal = control->trasera = v;
    }
    // Returned by value, so a colour saved before a step can be compared with the one after it.
    Color marker() { return comp<MeshRenderer>("Zona/Marca").color; }
    // The scene lists five colours, so i runs from 0 to 4.
    Color entry(int i) { return control->_Color[std::size_t(i)]; }
    bool shown(const std::string& p) { return at(p).shown(); }
    std::string text(const std::string& p) { return comp<Text>(p).text; }
};
