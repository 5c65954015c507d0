// Touches and stars: what counts as a touch, once per contact; the rating rule; the best rating kept
// per level; and the level window's stars.
#include "level/game_fixture.h"
#include "parking/control_parqueo.h"
#include "parking/valoracion_nivel.h"
#include "trailer/enganche.h"
#include "trailer/remolque.h"

namespace {
const char* kScene = R"({"objects":[
  {"name":"Escenario","tag":"Escenario","components":[
    {"type":"ControlParqueo","modoCronometro":false,"TableroCompletado":"Final/Completado"},
    {"type":"ValoracionNivel","umbralToque":60,"TextoToques":"Final/Toques","Estrella":["Final/Completado/E0","Final/Completado/E1","Final/Completado/E2"],
     "_CargarNivel":"Niveles"}]},
  {"name":"Niveles","components":[{"type":"CargarNivel","Nivel":["Niveles/N0"]}],
   "children":[{"name":"N0","shown":false,"components":[{"type":"DatosNivel","tiempoLimite":3,"tiempoObjetivo":60}]}]},
  {"name":"Camion","tag":"Player","components":[{"type":"RigidBody"}],
   "children":[{"name":"Enganche","components":[{"type":"Enganche"}]}]},
  {"name":"Remolque","components":[{"type":"RigidBody"},{"type":"Remolque"}]},
  {"name":"Muro","components":[{"type":"BoxCollider"}]},
  {"name":"Coche","components":[{"type":"RigidBody"},{"type":"BoxCollider","layer":3}]},
  {"name":"Cono","components":[{"type":"BoxCollider"}]},
  {"name":"Suelo","components":[{"type":"BoxCollider","layer":1}]},
  {"name":"Otro","components":[{"type":"BoxCollider","layer":2}]},
  {"name":"Zona","components":[{"type":"BoxCollider","isTrigger":true}]},
  {"name":"Final","children":[{"name":"Completado","shown":false,"children":[{"name":"E0","shown":false},{"name":"E1","shown":false},{"name":"E2","shown":false}]},
    {"name":"Toques","components":[{"type":"Text"}]}]}]})";
}  // namespace

class Valoracion : public GameFixture {
protected:
    void SetUp() override {
        load(kScene, "Escenario");
        step();
        cuerpo = static_cast<FakeRigidBody*>(at("Camion").getComponent<RigidBody>());
        valoracion = &comp<ValoracionNivel>("Escenario");
    }
    void tocar(std::initializer_list<std::pair<const char*, float>> contactos, FakeRigidBody* quien_toca = nullptr) {
        FakeRigidBody* b = quien_toca ? quien_toca : cuerpo;
        b->contactos.clear();
        for (auto [quien, impulso] : contactos) b->contactos.push_back({at(quien).getComponent<Collider>(), impulso});
        step();
        b->contactos.clear();
    }
    FakeRigidBody* remolque() { return static_cast<FakeRigidBody*>(at("Remolque").getComponent<RigidBody>()); }
    void enganchar(bool si) {
        Enganche& e = comp<Enganche>("Camion/Enganche");
        e.enganchado = si;
        e._Remolque = &comp<Remolque>("Remolque");
    }
    FakeRigidBody* cuerpo = nullptr;
    ValoracionNivel* valoracion = nullptr;
};

TEST_F(Valoracion, ATouchIsOneFirmContactWithSomethingThatIsNotGroundOrRig) {
    // The outer list of pasos holds steps and the inner one the contacts within a step, so
    // {{Muro}, {}, {Muro}} is a hit, one clear step and a second hit.
    struct Caso {
        const char* que;
        std::vector<std::vector<std::pair<const char*, float>>> pasos;
        int toques;
    } casos[] = {
        {"a firm knock on a wall", {{{"Muro", 500}}}, 1},
        {"a graze below the threshold", {{{"Muro", 20}}}, 0},
        {"held against the wall for several steps", {{{"Muro", 500}}, {{"Muro", 40}}, {{"Muro", 400}}}, 1},
        {"a bounce off the wall is the same touch", {{{"Muro", 500}}, {}, {{"Muro", 300}}}, 1},
        {"two things at once", {{{"Muro", 500}, {"Cono", 90}}}, 2},
        {"the ground, the rig itself and a trigger", {{{"Suelo", 5000}, {"Otro", 5000}, {"Zona", 5000}}}, 0},
        {"a graze that then strikes is one touch", {{{"Muro", 10}}, {{"Muro", 900}}, {{"Muro", 900}}}, 1},
    };
    for (const Caso& c : casos) {
        // Reloading the scene starts the row with a count of zero and renews the cuerpo and
        // valoracion pointers, which belonged to the previous scene.
        SetUp();
        for (const auto& paso : c.pasos) {
            cuerpo->contactos.clear();
            for (auto [quien, impulso] : paso) cuerpo->contactos.push_back({at(quien).getComponent<Collider>(), impulso});
            step();
        }
        EXPECT_EQ(valoracion->toques, c.toques) << c.que;
        // The label is written with a leading space, so one touch reads " 1".
        EXPECT_EQ(comp<Text>("Final/Toques").text, " " + std::to_string(c.toques)) << c.que;
    }
}

TEST_F(Valoracion, StrikingTheSameWallAgainLaterIsAnotherTouch) {
    tocar({{"Muro", 500}});
    // In the bounce case a single clear step still joins two hits into one touch; forty clear
    // steps are long enough to end it.
    for (int i = 0; i < 40; ++i) tocar({});  // 0.8 s clear of it
    tocar({{"Muro", 500}});
    EXPECT_EQ(valoracion->toques, 2);
}

TEST_F(Valoracion, TouchesStopCountingWhenTheLevelEnds) {
    tocar({{"Muro", 500}});
    comp<ControlParqueo>("Escenario").setEnabled(false);  // timed out or completed
    // The wall contact is released first, so the knock on the cone is a fresh contact that would
    // have made the count 2.
    tocar({});
    tocar({{"Cono", 500}});
    EXPECT_EQ(valoracion->toques, 1);
}

TEST(ValoracionRegla, OneStarParkedTwoCleanThreeCleanAndInTime) {
    struct Caso {
        int toques;
        float segundos, objetivo;
        int estrellas;
    } casos[] = {{0, 30, 45, 3}, {0, 45, 45, 3}, {0, 45.5f, 45, 2}, {1, 20, 45, 1}, {4, 200, 45, 1}};
    for (const Caso& c : casos)
        EXPECT_EQ(ValoracionNivel::valorar(c.toques, c.segundos, c.objetivo), c.estrellas)
            << c.toques << " touches, " << c.segundos << " s of " << c.objetivo;
}

TEST_F(Valoracion, CompletionShowsTheStarsAndKeepsTheBestPerLevel) {
    // The level number forms the key of the stored rating, so level 4 is kept under estrellas4.
    prefs().setInt("nivelActual", 4);
    prefs().setInt("estrellas4", 2);
    tocar({{"Muro", 500}});  // one touch: a single star, worse than the stored two
    // Showing the completed board is what sets off the rating in the next step, so the touch has
    // to be counted before this.
    at("Final/Completado").setShown(true);
    step();
    EXPECT_EQ(valoracion->estrellas, 1);
    EXPECT_TRUE(at("Final/Completado/E0").shown());
    EXPECT_FALSE(at("Final/Completado/E1").shown());
    EXPECT_EQ(prefs().getInt("estrellas4"), 2) << "a worse run never lowers the stored rating";
}

TEST_F(Valoracion, ACleanRunRaisesTheStoredRating) {
    prefs().setInt("nivelActual", 7);
    at("Final/Completado").setShown(true);
    step();
    EXPECT_EQ(valoracion->estrellas, 3) << "no level data: the target is 0 s, which a run still at 0 s meets";
    EXPECT_EQ(prefs().getInt("estrellas7"), valoracion->estrellas);
    for (const char* e : {"Final/Completado/E0", "Final/Completado/E1"}) EXPECT_TRUE(at(e).shown()) << e;
}

TEST_F(Valoracion, ACoupledTrailersKnocksAreTouchesAndAStandingOnesAreNot) {
    enganchar(true);
    tocar({{"Muro", 500}}, remolque());
    EXPECT_EQ(valoracion->toques, 1) << "the towed trailer is part of the rig";
    enganchar(false);
    for (int i = 0; i < 40; ++i) step();
    tocar({{"Cono", 500}}, remolque());
    EXPECT_EQ(valoracion->toques, 1) << "a trailer left standing is not the rig";
}

// The third star's target is seconds of game time, read off the stopwatch's minutes of 59 s.
TEST_F(Valoracion, TheThirdStarsTargetReadsTheStopwatchsMinutesOf59Seconds) {
    struct Caso {
        float minuto, segundo;
        int estrellas;
    } casos[] = {{0, 58.5f, 3}, {1, 0.5f, 3}, {1, 1.5f, 2}, {2, 0, 2}};
    for (const Caso& c : casos) {
        SetUp();
        ControlParqueo& p = comp<ControlParqueo>("Escenario");
        p.minuto = c.minuto;
        p.segundo = c.segundo;
        at("Final/Completado").setShown(true);
        step();
        EXPECT_EQ(valoracion->estrellas, c.estrellas) << c.minuto << " min " << c.segundo << " s against 60 s";
    }
}

// A car that strikes the rig while it stands is no touch of the player's; the rig driven into a
// car, or into one that is standing itself, is.
TEST_F(Valoracion, ACarStrikingAStandingRigIsNoTouchOfThePlayers) {
    struct Caso {
        const char* que;
        Vec3 rig, coche;
        int toques;
    } casos[] = {
        {"a moving car strikes the standing rig", {0, 0, 0}, {4, 0, 0}, 0},
        {"the rig drives into a moving car", {3, 0, 0}, {4, 0, 0}, 1},
        {"the rig creeps into a standing car", {0.3f, 0, 0}, {0, 0, 0}, 1},
    };
    for (const Caso& c : casos) {
        SetUp();
        cuerpo->setVelocity(c.rig);
        at("Coche").getComponent<RigidBody>()->setVelocity(c.coche);
        tocar({{"Coche", 500}});
        cuerpo->setVelocity({3, 0, 0});  // the same contact goes on once the rig moves
        tocar({{"Coche", 500}});
        EXPECT_EQ(valoracion->toques, c.toques) << c.que;
    }
}
