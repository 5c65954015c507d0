/*
 * Loads a scene with truck, trailer and controls, and drives coupling by hand: a trigger contact
 * is fed to the fake physics, then a step lets the components react. Tests read the outcome from
 * the hitch, the trailer's joint and the log.
 */
#pragma once
// A truck with a hitch trigger and the test trailer, plus colliders with other tags, and the
// cockpit's trailer controls: the release button and the four notices.
#include <algorithm>

#include "level/game_fixture.h"
#include "platform/physics.h"
#include "platform/widgets.h"
#include "trailer/enganche.h"
#include "trailer/mando_remolque.h"
#include "trailer/remolque.h"

// The trailer comes from a template and gains two extra children here. Mayuscula and Jugador carry
// tags the hitch must not couple to; the collider that does couple, Remolque/Enganche, is the
// template's own. Object names double as lookup paths in the helpers and tests, so renaming one
// breaks both.
inline const char* kTrailerScene = R"({"objects":[
  {"name":"Camion","tag":"Player","components":[{"type":"RigidBody","mass":12000}],"children":[
    {"name":"Quinta","position":[0,1.2,-2],"components":[
      {"type":"BoxCollider","isTrigger":true,"layer":4,"size":[1,0.5,1]},{"type":"Enganche"}]},
    {"name":"Cuerpo","tag":"Cuerpo","components":[{"type":"BoxCollider","layer":2}]}]},
  {"name":"Mando","components":[{"type":"AudioSource"},
    {"type":"MandoRemolque","BotonSoltar":"Mando/Soltar","Avisos":["Mando/Enganchado","Mando/Bajando","Mando/Suelto","Mando/Detener"],
     "Sonido":"Mando","SonidoEnganche":"enganche","SonidoSuelta":"suelta"}],"children":[
    {"name":"Soltar","components":[{"type":"Layout"},
      {"type":"Button","onClick":[{"target":"Mando","component":"MandoRemolque","op":"_SoltarTrailer"}]}]},
    {"name":"Enganchado","shown":false},{"name":"Bajando","shown":false},{"name":"Suelto","shown":false},
    {"name":"Detener","shown":false}]},
  {"template":"test/trailer_prueba","name":"Remolque","position":[0,0,-10],"children":[
    {"name":"Mayuscula","tag":"Enganche","components":[{"type":"BoxCollider"}]},
    {"name":"Jugador","tag":"Player","components":[{"type":"BoxCollider"}]}]}
]})";

class TrailerFixture : public GameFixture {
protected:
    void SetUp() override {
        load(kTrailerScene, "Escenario");
        // One step lets the starts run, so tests begin with the components' references already
        // resolved.
        step();
    }
    Enganche& hitch() { return comp<Enganche>("Camion/Quinta"); }
    Remolque& trailer() { return comp<Remolque>("Remolque"); }
    Joint& joint() { return comp<Joint>("Remolque"); }
    RigidBody& truckBody() { return comp<RigidBody>("Camion"); }
    // Only supplies the contact; nothing reacts until a step follows. Feeding without stepping
    // lets a test choose what else happens before that step.
    void feed(TriggerPhase phase, const std::string& collider) {
        physics().feed(at("Camion/Quinta"), phase, comp<BoxCollider>(collider));
    }
    // Feeds the coupling collider for one step.
    void inside(TriggerPhase phase = TriggerPhase::Stay) {
        feed(phase, "Remolque/Enganche");
        step();
    }
    // Counts whole-line matches over the full log, so "ENGANCHADO" does not also count "DES -
    // ENGANCHADO".
    long logged(const std::string& line) {
        const auto& l = game.log().lines();
        return std::count(l.begin(), l.end(), line);
    }
    // True only when all three linear axes are locked; one free axis is enough for false.
    bool locked() {
        return joint().xMotion == JointMotion::Locked && joint().yMotion == JointMotion::Locked &&
               joint().zMotion == JointMotion::Locked;
    }
    // Undoes the lock so a test can tell whether a later step applies it again.
    void freeAxes() { joint().xMotion = joint().yMotion = joint().zMotion = JointMotion::Free; }
    // Height of the support legs relative to the trailer: 0 at the start of the scene, larger as
    // they rise.
    float legs() { return at("Remolque/Soporte").localPosition().y; }
};
