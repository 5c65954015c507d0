#include <functional>
#include <string>

#include "frontend/navegacion.h"
#include "level/game_fixture.h"
#include "platform/input.h"
#include "platform/widgets.h"

namespace {
// A window of three buttons in a row above a fourth, a notice above it, and a counter per button.
std::string boton(const std::string& n, int x, int y, bool activo = true) {
    return R"({"name":")" + n + R"(","components":[{"type":"Layout","position":[)" + std::to_string(x) + "," +
           std::to_string(y) + R"(],"size":[100,50]},{"type":"Image"},{"type":"Button","interactable":)" +
           (activo ? "true" : "false") + R"(,"onClick":[{"target":"Cuenta","component":"Cuenta","op":"_)" + n +
           R"("}]}]})";
}
std::string escena() {
    return R"({"objects":[
      {"name":"Cuenta","components":[{"type":"Cuenta"}]},
      {"name":"UI","components":[{"type":"Canvas"},{"type":"Navegacion","Foco":"UI/Foco","_Ventana":[
          {"Ventana":"UI/Ventana","Principal":"UI/Ventana/B","Volver":"UI/Ventana/D"},
          {"Ventana":"UI/Aviso","Principal":"UI/Aviso/E","Velo":"UI/Velo"},
          {"Ventana":"UI/Rejilla","Principal":"UI/Rejilla/P"}]}],
       "children":[
        {"name":"Ventana","components":[{"type":"Layout","size":[800,600]}],"children":[
          )" + boton("A", -200, 100) + "," + boton("B", 0, 100) + "," + boton("C", 200, 100) + "," +
           boton("D", 0, -100) + "," + boton("X", 200, -100, false) + "," + boton("R", 200, 100) + R"(]},
        {"name":"Velo","shown":false,"components":[{"type":"Layout","anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},{"type":"Image"}]},
        {"name":"Aviso","shown":false,"components":[{"type":"Layout","size":[300,200]}],"children":[)" +
           boton("E", 0, 0) + R"(]},
        {"name":"Rejilla","shown":false,"components":[{"type":"Layout","size":[800,800]}],"children":[)" +
           boton("P", 0, 100) + "," + boton("Q", 0, -300) + "," + boton("S", 150, -110) + R"(]},
        {"name":"Foco","shown":false,"components":[{"type":"Layout","anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]}]}
      ]}]})";
}

// Counts the presses of each button, and notes the presses it still sees as the game would: it lies
// before the navigation in the scene, so without an order it would read them first.
class Cuenta : public Component {
public:
    static constexpr const char* kTypeName = "Cuenta";
    static void describe(TypeBuilder<Cuenta>& t) {
        t.op<&Cuenta::_A>("_A").op<&Cuenta::_B>("_B").op<&Cuenta::_C>("_C").op<&Cuenta::_D>("_D");
        t.op<&Cuenta::_E>("_E").op<&Cuenta::_X>("_X").op<&Cuenta::_R>("_R");
        t.op<&Cuenta::_P>("_P").op<&Cuenta::_Q>("_Q").op<&Cuenta::_S>("_S");
    }
    std::string pulsados;
    std::string vistos;
    void update() override {
        const Input& in = services().input;
        if (in.keyWentDown(KeyCode::Escape)) vistos += "[esc]";
        if (in.keyWentDown(KeyCode::Return)) vistos += "[return]";
        if (in.driver().pause) vistos += "[start]";
        if (in.driver().camera) vistos += "[b]";
        if (in.driver().ignition) vistos += "[a]";
    }
    void _A() { pulsados += "A"; }
    void _B() { pulsados += "B"; }
    void _C() { pulsados += "C"; }
    void _D() { pulsados += "D"; }
    void _E() { pulsados += "E"; }
    void _X() { pulsados += "X"; }
    void _R() { pulsados += "R"; }
    void _P() { pulsados += "P"; }
    void _Q() { pulsados += "Q"; }
    void _S() { pulsados += "S"; }
};
}  // namespace

class NavegacionTest : public GameFixture {
protected:
    void SetUp() override {
        game.registry().add<Cuenta>();
        load(escena());
        at("UI/Ventana/R").setShown(false);  // stands in for C once C goes, as choose does for buy
        step();
    }
    std::string foco() {
        GameObject* f = comp<Navegacion>("UI").enfocado();
        return f ? f->name() : "";
    }
    void tecla(KeyCode k) {
        engine().input().setKey(k, true);
        step();
        engine().input().setKey(k, false);
        step();
    }
    void mando(PadButton b) {
        engine().input().setPad(PadAxes{true});
        engine().input().pressPad(b);
        step();
        step();
    }
    std::string pulsados() { return comp<Cuenta>("Cuenta").pulsados; }
    std::string vistos() { return comp<Cuenta>("Cuenta").vistos; }
};

TEST_F(NavegacionTest, OpensOnThePrimaryAndTheFrameSitsOnTheFocus) {
    EXPECT_EQ(foco(), "B");
    GameObject* marco = comp<Navegacion>("UI").Foco;
    ASSERT_NE(marco, nullptr);
    EXPECT_TRUE(marco->active());
    // The frame is moved in the tree to become a child of the focused button, so it follows the
    // button's place and size.
    EXPECT_EQ(marco->parent(), &at("UI/Ventana/B"));
    tecla(KeyCode::Right);
    EXPECT_EQ(marco->parent(), &at("UI/Ventana/C"));
}

TEST_F(NavegacionTest, KeysMoveByPlaceAndTabByOrderSkippingDisabledButtons) {
    struct Paso {
        KeyCode tecla;
        const char* foco;
    };
    // Each row starts from the focus the previous one left, so the order matters. Down from C
    // reaches D and not the disabled X, Up from D picks B, which has the same x, and the last Tab
    // passes X and wraps to A.
    const Paso pasos[] = {{KeyCode::Right, "C"}, {KeyCode::Down, "D"}, {KeyCode::Up, "B"},
                          {KeyCode::Left, "A"}, {KeyCode::Tab, "B"},  {KeyCode::Tab, "C"},
                          {KeyCode::Tab, "D"},  {KeyCode::Tab, "A"}};
    for (const Paso& p : pasos) {
        tecla(p.tecla);
        EXPECT_EQ(foco(), p.foco) << keyName(p.tecla);
    }
}

TEST_F(NavegacionTest, EnterOrSpacePressesEscapeGoesBack) {
    tecla(KeyCode::Return);
    tecla(KeyCode::Right);
    tecla(KeyCode::Space);
    // The focus is still on C, yet Escape presses D, because it goes to the window's `Volver`
    // button and not to the focused one.
    tecla(KeyCode::Escape);
    EXPECT_EQ(pulsados(), "BCD");
}

TEST_F(NavegacionTest, GamepadDoesTheSame) {
    mando(PadButton::DpadRight);
    EXPECT_EQ(foco(), "C");
    mando(PadButton::A);
    mando(PadButton::B);
    mando(PadButton::Start);
    // A presses the focused C, then B and Start each press the back button D.
    EXPECT_EQ(pulsados(), "CDD");
}

// One press, one act: a press an open window answers is gone for the game, whatever their order in
// the scene; with no window open the game gets them all.
TEST_F(NavegacionTest, AnOpenWindowTakesItsPressesAndTheGameGetsTheRest) {
    const struct {
        const char* nombre;
        std::function<void()> pulsar;
        const char* acto;  // what the window does with it
        const char* visto;  // what the game sees with no window open
    } presses[] = {
        {"escape", [&] { tecla(KeyCode::Escape); }, "D", "[esc]"},
        {"B", [&] { mando(PadButton::B); }, "D", "[b]"},
        {"start", [&] { mando(PadButton::Start); }, "D", "[start]"},
        {"return", [&] { tecla(KeyCode::Return); }, "B", "[return]"},
        {"A", [&] { mando(PadButton::A); }, "B", "[a]"},
    };
    // Grows to "DDDBB". Pressing the back button does not move the focus, so the last two presses
    // still land on B.
    std::string actos;
    for (const auto& p : presses) {
        SCOPED_TRACE(p.nombre);
        p.pulsar();
        actos += p.acto;
        EXPECT_EQ(pulsados(), actos);
        EXPECT_EQ(vistos(), "") << "the game saw a press the window answered";
    }
    // The notice now lies on top and has no back button, so Escape presses nothing, but it must
    // not fall through to the window below or to the game.
    at("UI/Aviso").setShown(true);
    step();
    tecla(KeyCode::Escape);
    EXPECT_EQ(vistos(), "") << "a window without a back button still owns Escape";
    at("UI/Aviso").setShown(false);
    at("UI/Ventana").setShown(false);
    // Lets the navigation notice that both windows are closed before the same presses are sent
    // again.
    step();
    for (const auto& p : presses) {
        SCOPED_TRACE(p.nombre);
        // The log keeps what earlier rows added, so each row checks just its own addition.
        const std::string antes = vistos();
        p.pulsar();
        EXPECT_EQ(vistos(), antes + p.visto);
    }
    // With every window closed, the second round must not have pressed a single button.
    EXPECT_EQ(pulsados(), actos);
}

TEST_F(NavegacionTest, TheTopWindowTakesTheFocusAndGivesItBack) {
    at("UI/Aviso").setShown(true);
    step();
    EXPECT_EQ(foco(), "E");
    tecla(KeyCode::Escape);
    EXPECT_EQ(pulsados(), "") << "the notice has no back button";
    tecla(KeyCode::Return);
    EXPECT_EQ(pulsados(), "E");
    // Closing the notice is enough to hand the focus back; nothing tells the navigation directly.
    at("UI/Aviso").setShown(false);
    step();
    EXPECT_EQ(foco(), "B") << "the window below opens again on its primary";
    at("UI/Ventana").setShown(false);
    step();
    // With no window open there is no focused object, and the frame has to disappear with it.
    EXPECT_EQ(foco(), "");
    EXPECT_FALSE(comp<Navegacion>("UI").Foco->active());
    tecla(KeyCode::Return);
    EXPECT_EQ(pulsados(), "E") << "no window open: keys press nothing";
}

// A window comes back on top with the focus where it was; a focused button that goes hands the
// focus to the one that took its place (buy turning into choose), never keeping it on itself.
TEST_F(NavegacionTest, FocusReturnsWhereItWasOrToTheButtonThatTookItsPlace) {
    tecla(KeyCode::Right);
    ASSERT_EQ(foco(), "C");
    at("UI/Aviso").setShown(true);
    step();
    EXPECT_EQ(foco(), "E");
    at("UI/Aviso").setShown(false);
    step();
    EXPECT_EQ(foco(), "C") << "back where it was, not on the primary";

    at("UI/Ventana/C").setShown(false);
    at("UI/Ventana/R").setShown(true);
    step();
    EXPECT_EQ(foco(), "R");
    tecla(KeyCode::Return);
    EXPECT_EQ(pulsados(), "R");

    at("UI/Ventana").setShown(false);
    step();
    at("UI/Ventana").setShown(true);
    step();
    EXPECT_EQ(foco(), "B") << "a window opened afresh starts on its primary";
}

// The window's primary can be named at run time: the level window opens on the level to play.
TEST_F(NavegacionTest, APrimaryNamedLaterIsWhereTheWindowOpens) {
    at("UI/Ventana").setShown(false);
    step();
    comp<Navegacion>("UI").ponPrincipal(&at("UI/Ventana"), &at("UI/Ventana/D"));
    at("UI/Ventana").setShown(true);
    step();
    EXPECT_EQ(foco(), "D");
}

TEST_F(NavegacionTest, ArrowsPreferAButtonInLineOverANearerOneOffToTheSide) {
    at("UI/Rejilla").setShown(true);
    step();
    ASSERT_EQ(foco(), "P");
    tecla(KeyCode::Down);
    EXPECT_EQ(foco(), "Q") << "Q lies 400 below in line; S 210 below but 150 aside";
}

TEST_F(NavegacionTest, EscapeNeverPressesAHiddenOrGreyedBackButtonAndOneFramePressesOnce) {
    comp<Button>("UI/Ventana/D").interactable = false;
    tecla(KeyCode::Escape);
    EXPECT_EQ(pulsados(), "") << "greyed";
    comp<Button>("UI/Ventana/D").interactable = true;
    at("UI/Ventana/D").setShown(false);
    tecla(KeyCode::Escape);
    EXPECT_EQ(pulsados(), "") << "hidden";

    engine().input().setKey(KeyCode::Return, true);
    engine().input().setKey(KeyCode::Space, true);
    step();
    engine().input().setKey(KeyCode::Return, false);
    engine().input().setKey(KeyCode::Space, false);
    step();
    EXPECT_EQ(pulsados(), "B") << "Enter and Space in one frame are one press";
}

// An open window's veil covers what lies behind it and takes the pointer there.
TEST_F(NavegacionTest, AVeilShowsUnderItsWindowWhileItIsOpen) {
    EXPECT_FALSE(at("UI/Velo").shown());
    at("UI/Aviso").setShown(true);
    step();
    EXPECT_TRUE(at("UI/Velo").shown());
    at("UI/Aviso").setShown(false);
    step();
    EXPECT_FALSE(at("UI/Velo").shown());
}
