// The component registry and scene files: descriptions in declared order, every field kind read from
// JSON, template instances with overrides, references by path, prototypes, button bindings, and one
// clear message for each kind of malformed file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rotation.h"
#include "platform/widgets.h"
#include "support/engine_harness.h"
#include "support/probe_components.h"
#include "support/temp_assets.h"

using nlohmann::json;
using probes::AllFields;
using probes::MoreFields;
using probes::Probe;
using probes::Receiver;

namespace {

// Keeps the order of t.fields, because the tests compare whole lists and a field out of place must
// fail.
std::vector<std::string> fieldNames(const TypeInfo& t) {
    std::vector<std::string> out;
    for (auto& f : t.fields) out.push_back(f.name);
    return out;
}

// Takes over "Receiver" in a registry, as a back end takes over a platform type.
class LoudReceiver : public Receiver {
public:
    using DescribedAs = Receiver;
};

TEST(Registry, DescribesFieldsInDeclaredOrderAndFindsHooks) {
    // Adding, removing or moving a described field of AllFields means changing this list too. The
    // comparison covers order as well as names.
    const std::vector<std::string> own = {"flag",  "whole",   "real",  "words",   "flat",    "point", "tint",
                                          "turn",  "box",     "shade", "object",  "other",   "clip",  "pair",
                                          "wholes", "objects", "pairs", "action", "objectCount"};
    EXPECT_EQ(fieldNames(typeOf<AllFields>()), own);
    // MoreFields must list the same names first and put its one further field after them.
    std::vector<std::string> derived = own;
    derived.push_back("extra");
    EXPECT_EQ(fieldNames(typeOf<MoreFields>()), derived);
    // objectCount sits in the same list as the plain fields but is marked as a property. The
    // malformed-file table below relies on the difference: a file that sets objectCount is
    // refused.
    EXPECT_TRUE(typeOf<AllFields>().field("objectCount")->isProperty());
    EXPECT_FALSE(typeOf<AllFields>().field("objects")->isProperty());
    EXPECT_EQ(fieldNames(typeOf<probes::Pair>()), (std::vector<std::string>{"count", "who", "list"}));
    // This one asserts, since the next line dereferences the result and a null would end the whole
    // test program.
    ASSERT_NE(typeOf<Receiver>().operation("_Component"), nullptr);
    EXPECT_EQ(typeOf<Receiver>().operation("_Component")->arg, Arg::Kind::Component);
    EXPECT_EQ(typeOf<Receiver>().operation("_Float")->arg, Arg::Kind::Float);

    // The hooks are a bit mask compared as a whole, so a hook found by mistake fails the test just
    // as a missed one does.
    EXPECT_EQ(typeOf<Probe>().hooks, kHookUpdate | kHookFixedUpdate | kHookTrigger | kHookPointer);
    EXPECT_EQ(typeOf<AllFields>().hooks, 0u);
    EXPECT_EQ(typeOf<Receiver>().hooks, unsigned(kHookUpdate));

    // A later registration of a name replaces the earlier one; files name the described type.
    EngineHarness h{[](Registry& reg) {
        probes::registerAll(reg);
        reg.addAs<Receiver, LoudReceiver>();
    }};
    // The file says "Receiver", and addAs has put LoudReceiver behind that name. The object is
    // therefore built as a LoudReceiver, while a lookup by Receiver still finds it.
    h.load(R"({"objects":[{"name": "R", "components": [{"type": "Receiver"}]}]})");
    Receiver* r = h.at("R").getComponent<Receiver>();
    EXPECT_NE(dynamic_cast<LoudReceiver*>(r), nullptr);
    // Addresses are compared, not contents: the replacement must report the very description that
    // typeOf<Receiver> returns, or lookups by type description would miss it.
    EXPECT_EQ(&r->type(), &typeOf<Receiver>());
    EXPECT_EQ(r->hooks(), unsigned(kHookUpdate));
    EXPECT_EQ(h.platform.registry().find("Nada"), nullptr);
}

TEST(SceneFiles, ReadsEveryFieldKind) {
    EngineHarness h{probes::registerAll};
    // The clip has to exist before the load, because the file names it and an unknown clip name
    // makes a load fail.
    h.platform.audio().addClip("pitido", 2);
    // "Campos" uses the usual spelling of each kind and "Otra" the alternatives: an enumeration by
    // number, a colour as an array, a null reference. "#Marca/Hijo" starts from the object tagged
    // Marca and then steps to its child, while "Marca/Hijo" starts from the object's name. The two
    // meet at the same object here because Marca is both name and tag.
    h.load(R"({"objects":[
        {"name": "Marca", "tag": "Marca", "children": [{"name": "Hijo", "components": [{"type": "AllFields"}]}]},
        {"name": "R", "components": [{"type": "Receiver"}]},
        {"name": "Campos", "components": [{"type": "AllFields", "enabled": false,
            "flag": true, "whole": -3, "real": 0.25, "words": "hola", "flat": [1, 2], "point": [1, 2, 3],
            "tint": "#ff000080", "turn": [0, 90, 0], "box": [1, 2, 3, 4], "shade": "Bright",
            "object": "#Marca/Hijo", "other": "Marca/Hijo", "clip": "pitido",
            "pair": {"count": 4, "who": "R", "list": [5, 6]},
            "wholes": [7, 8, 9], "objects": ["R", null, "Marca"],
            "pairs": [{"count": 1}, {"who": "Campos"}],
            "action": {"target": "R", "component": "Receiver", "op": "_String", "arg": "pulsado"}}]},
        {"name": "Otra", "components": [{"type": "AllFields", "shade": 1, "tint": [0, 0.5, 1], "object": null}]}]})");
    auto& f = h.comp<AllFields>("Campos");
    EXPECT_FALSE(f.enabled());
    EXPECT_TRUE(f.flag);
    EXPECT_EQ(f.whole, -3);
    // 0.25 has an exact binary form, so strict equality holds without a tolerance.
    EXPECT_EQ(f.real, 0.25f);
    EXPECT_EQ(f.words, "hola");
    EXPECT_EQ(f.flat, (Vec2{1, 2}));
    EXPECT_EQ(f.point, (Vec3{1, 2, 3}));
    EXPECT_EQ(f.tint.r, 1.0f);
    EXPECT_EQ(f.tint.g, 0.0f);
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(f.tint.a, 128 / 255.0f, 1e-6);
    // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
    // -1. The absolute value accepts both.
    EXPECT_NEAR(std::abs(dot(f.turn, fromEuler(0, 90, 0))), 1, 1e-6);
    EXPECT_EQ(f.box, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(f.shade, probes::Shade::Bright);
    EXPECT_EQ(f.object, &h.at("Marca/Hijo"));
    EXPECT_EQ(f.other, h.at("Marca/Hijo").getComponent<AllFields>());
    ASSERT_NE(f.clip, nullptr);
    EXPECT_EQ(f.clip->name, "pitido");
    EXPECT_EQ(f.pair.count, 4);
    EXPECT_EQ(f.pair.who, &h.at("R"));
    EXPECT_EQ(f.pair.list, (std::vector<int>{5, 6}));
    EXPECT_EQ(f.wholes, (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(f.objects, (std::vector<GameObject*>{&h.at("R"), nullptr, &h.at("Marca")}));
    // The size is asserted before the elements are indexed.
    ASSERT_EQ(f.pairs.size(), 2u);
    EXPECT_EQ(f.pairs[0].count, 1);
    // An object may refer to itself: this record names "Campos", the object that carries it.
    EXPECT_EQ(f.pairs[1].who, &h.at("Campos"));
    // Invoking the binding checks target, component, operation and argument together, since the
    // text reaches R's Receiver only if all four were bound.
    f.action.invoke();
    EXPECT_EQ(h.comp<Receiver>("R").lastString, "pulsado");

    auto& g = h.comp<AllFields>("Otra");
    // The file gives the number 1 here, where "Campos" gives the name "Bright".
    EXPECT_EQ(g.shade, probes::Shade::Light);
    // With three numbers the alpha is left out and becomes 1.
    EXPECT_EQ(g.tint, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(g.object, nullptr);
}

// Shared by the template tests and by the override rows of the malformed-file table. Paths inside
// it count from its own root, so "Tapa" is the lid and "." is the box itself. Each instance must
// turn them into its own objects.
const char* kCaja = R"({"name": "Caja", "tag": "Caja", "components": [
    {"type": "AllFields", "whole": 1, "object": "Tapa", "objects": ["Tapa", "."],
     "pairs": [{"who": "Tapa"}]},
    {"type": "Button", "onClick": [{"target": "Tapa", "component": "Receiver", "op": "_Int", "arg": 1}]}],
  "children": [{"name": "Tapa", "position": [0, 1, 0],
                "components": [{"type": "Receiver"}, {"type": "AllFields", "words": "tapa"}]}]})";

// Each test gets a fresh folder with two templates, caja and caja_roja, the second built on the
// first. The tests work through h, which is a plain view of the harness that owned holds.
struct TemplateFiles : ::testing::Test {
    TempAssets assets;
    EngineHarness* h = nullptr;
    // Declared after assets, so the harness is destroyed before the TempAssets whose folder it was
    // given.
    std::unique_ptr<EngineHarness> owned;
    void SetUp() override {
        assets.templ("caja", kCaja);
        // A template that is itself an instance: its overrides are relative to its own root.
        assets.templ("caja_roja", R"({"template": "caja", "name": "CajaRoja",
            "overrides": {".": {"AllFields": {"object": ".", "words": "roja"}}}})");
        owned = std::make_unique<EngineHarness>(probes::registerAll, assets.dir());
        h = owned.get();
    }
};

TEST_F(TemplateFiles, InstancesAreIndependentCopiesWithOverrides) {
    // Uno is a plain instance, Dos overrides nearly everything, and Roja comes from a template
    // built on another. The keys under "overrides" count from the instance, so "Tapa" is the lid
    // of Dos. The references inside those overrides count from the scene, which is why the same
    // lid is written "Dos/Tapa" there and why they can also reach Fuera and Uno.
    h->load(R"({"objects":[
        {"name": "Fuera", "components": [{"type": "Receiver"}]},
        {"template": "caja", "name": "Uno", "position": [1, 0, 0]},
        {"template": "caja", "name": "Dos", "position": [2, 0, 0], "rotation": [0, 90, 0],
         "overrides": {
            ".": {"AllFields": {"whole": 2, "objects": ["Fuera", "Dos/Tapa", "Uno", "Uno/Tapa"],
                                "pairs": [{"who": "Fuera"}, {"who": "Uno"}, {"who": "Dos/Tapa"}]},
                  "Button": {"onClick": [
                      {"target": "Fuera", "component": "Receiver", "op": "_Nothing"},
                      {"target": "Dos/Tapa", "component": "Receiver", "op": "_Int", "arg": 2},
                      {"target": "Uno/Tapa", "component": "Receiver", "op": "_Float", "arg": 0.5}]}},
            "Tapa": {"shown": false, "tag": "T", "AllFields": {"words": "otra"}}},
         "children": [{"name": "Extra"}]},
        {"template": "caja_roja", "name": "Roja"}]})");
    GameObject& uno = h->at("Uno");
    GameObject& dos = h->at("Dos");
    auto& f1 = h->comp<AllFields>("Uno");
    auto& f2 = h->comp<AllFields>("Dos");
    // The scene entry renames the instance but gives no tag, so the template's tag stays.
    EXPECT_EQ(uno.tag(), "Caja");
    EXPECT_EQ(f1.whole, 1);
    EXPECT_EQ(f1.object, &h->at("Uno/Tapa"));
    // The template wrote ["Tapa", "."], which for this instance means its own lid and then itself,
    // in that order.
    EXPECT_EQ(f1.objects, (std::vector<GameObject*>{&h->at("Uno/Tapa"), &uno}));
    ASSERT_EQ(f1.pairs.size(), 1u);
    EXPECT_EQ(f1.pairs[0].who, &h->at("Uno/Tapa"));
    EXPECT_EQ(h->comp<AllFields>("Uno/Tapa").words, "tapa");
    EXPECT_TRUE(h->at("Uno/Tapa").shown());

    EXPECT_EQ(f2.whole, 2);
    // Dos does not override this field, so the template's "Tapa" still leads to the lid of Dos and
    // not to that of Uno.
    EXPECT_EQ(f2.object, &h->at("Dos/Tapa"));
    // An overridden array replaces the template's array and is not merged with it: four entries
    // stand here, not the template's two plus four.
    EXPECT_EQ(f2.objects, (std::vector<GameObject*>{&h->at("Fuera"), &h->at("Dos/Tapa"), &uno, &h->at("Uno/Tapa")}));
    ASSERT_EQ(f2.pairs.size(), 3u);
    EXPECT_EQ(f2.pairs[2].who, &h->at("Dos/Tapa"));
    EXPECT_EQ(h->comp<AllFields>("Dos/Tapa").words, "otra");
    EXPECT_FALSE(h->at("Dos/Tapa").shown());
    EXPECT_EQ(h->at("Dos/Tapa").tag(), "T");
    // Children listed in the scene entry join those of the template, so Dos has both Extra and
    // Tapa.
    EXPECT_NE(dos.findChild("Extra"), nullptr);
    EXPECT_NEAR(dos.position().x, 2, 1e-6);
    EXPECT_NEAR(dos.eulerAngles().y, 90, 1e-3);

    // Uno keeps the binding of the template, which passes 1 to its own lid.
    h->comp<Button>("Uno").click();
    EXPECT_EQ(h->comp<Receiver>("Uno/Tapa").lastInt, 1);
    // One click runs all three overriding bindings, and they land on three different objects. The
    // lid of Dos is hidden by its override, yet its Receiver still gets the call.
    h->comp<Button>("Dos").click();
    EXPECT_EQ(h->comp<Receiver>("Fuera").lastOp, "_Nothing");
    EXPECT_EQ(h->comp<Receiver>("Dos/Tapa").lastInt, 2);
    EXPECT_EQ(h->comp<Receiver>("Uno/Tapa").lastFloat, 0.5f);
    // Exactly one call shows that the template's own binding was replaced. Had it been kept beside
    // the new ones, the lid of Dos would have counted two.
    EXPECT_EQ(h->comp<Receiver>("Dos/Tapa").calls, 1);

    auto& roja = h->comp<AllFields>("Roja");
    // The "." in caja_roja was written inside that template, so it means the root of the Roja
    // instance.
    EXPECT_EQ(roja.object, &h->at("Roja"));
    EXPECT_EQ(roja.words, "roja");
    // caja_roja leaves this array alone, so the references of caja pass through both templates and
    // end on Roja's own objects.
    EXPECT_EQ(roja.objects, (std::vector<GameObject*>{&h->at("Roja/Tapa"), &h->at("Roja")}));
}

TEST_F(TemplateFiles, TemplateFieldsHoldOnePrototypePerTemplate) {
    // A field whose value is {"template": ...} does not place an instance in the scene. It
    // receives a prototype, a hidden original from which copies can be made.
    h->load(R"({"objects":[
        {"name": "A", "components": [{"type": "AllFields", "object": {"template": "caja"},
                                      "objects": [{"template": "caja"}, {"template": "caja_roja"}]}]}]})");
    auto& a = h->comp<AllFields>("A");
    GameObject* proto = a.object;
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(proto->isPrototype());
    EXPECT_FALSE(proto->active());
    // Both mentions of caja give the same object, while caja_roja gives another.
    EXPECT_EQ(a.objects[0], proto);
    EXPECT_NE(a.objects[1], proto);
    // A is the only root, although the load also made two prototypes.
    EXPECT_EQ(h->scene().rootCount(), 1u);
    // References inside a prototype lead to its own children, just as they do in an instance.
    EXPECT_EQ(proto->getComponent<AllFields>()->object, proto->findChild("Tapa"));

    // A copy must have its inner references moved to its own children. If they still led to the
    // prototype, the click below would reach the wrong Receiver.
    GameObject* copy = h->scene().instantiate(*proto, {0, 0, 5}, Quat{});
    EXPECT_EQ(copy->getComponent<AllFields>()->object, copy->findChild("Tapa"));
    copy->getComponent<Button>()->click();
    EXPECT_EQ(copy->findChild("Tapa")->getComponent<Receiver>()->lastInt, 1);
    // The click on the copy left no trace on the prototype.
    EXPECT_EQ(proto->findChild("Tapa")->getComponent<Receiver>()->calls, 0);
}

TEST(SceneFiles, ButtonBindingsCallOperationsWithTheirArgumentWhenPressed) {
    // One row per argument kind. called looks at the field of R's Receiver in which that kind of
    // argument is recorded.
    struct Case {
        const char* op;
        const char* arg;  // JSON, or null for none
        std::function<bool(EngineHarness&)> called;
    } cases[] = {
        {"_Nothing", nullptr, [](EngineHarness& h) { return h.comp<Receiver>("R").lastOp == "_Nothing"; }},
        {"_Int", "3", [](EngineHarness& h) { return h.comp<Receiver>("R").lastInt == 3; }},
        {"_Float", "2.5", [](EngineHarness& h) { return h.comp<Receiver>("R").lastFloat == 2.5f; }},
        {"_Bool", "true", [](EngineHarness& h) { return h.comp<Receiver>("R").lastBool; }},
        {"_String", "\"hola\"", [](EngineHarness& h) { return h.comp<Receiver>("R").lastString == "hola"; }},
        {"_Object", "\"Blanco\"", [](EngineHarness& h) { return h.comp<Receiver>("R").lastObject == &h.at("Blanco"); }},
        {"_Component", "\"Blanco\"",
         [](EngineHarness& h) { return h.comp<Receiver>("R").lastComponent == &h.comp<AllFields>("Blanco"); }},
    };
    // The scene is put together as JSON values rather than as one literal, so each row above
    // yields its own button without the text being written out again.
    json buttons = json::array();
    int i = 0;
    for (auto& k : cases) {
        json binding = {{"target", "R"}, {"component", "Receiver"}, {"op", k.op}};
        // The key is left out, not set to null, for an operation without an argument.
        if (k.arg) binding["arg"] = json::parse(k.arg);
        // The x positions run from -600 in steps of 110, so the seven buttons stand at -600, -490
        // and so on up to 60, and a press at the centre of one is meant for that one alone.
        json layout = {{"type", "Layout"}, {"position", json::array({-600 + 110 * i++, 0})}};
        // json::array is spelled out because a brace list holding a single json value may be taken
        // as a copy of that value instead of a list of one.
        json button = {{"type", "Button"}, {"onClick", json::array({binding})}};
        buttons.push_back({{"name", std::string("B") + k.op}, {"components", json::array({layout, button})}});
    }
    // An event-trigger list binds the same way, to a chosen pointer event.
    json upBinding = {{"target", "R"}, {"component", "Receiver"}, {"op", "_Int"}, {"arg", 9}};
    // The entry names "Up", so the binding must wait for the release of the pointer and do nothing
    // when it goes down.
    json entry = {{"event", "Up"}, {"bindings", json::array({upBinding})}};
    json trigger = {{"type", "EventTrigger"}, {"entries", json::array({entry})}};
    json layout = {{"type", "Layout"}, {"position", json::array({300, 200})}};
    buttons.push_back({{"name", "Evento"}, {"components", json::array({layout, trigger})}});
    auto object = [](const char* name, const char* type) {
        return json{{"name", name}, {"components", json::array({json{{"type", type}}})}};
    };
    json ui = object("UI", "Canvas");
    // The buttons become children of the canvas, which gives them the paths "UI/B_Int" and so on
    // that press receives.
    ui["children"] = buttons;
    json scene = {{"objects", json::array({object("R", "Receiver"), object("Blanco", "AllFields"), ui})}};
    EngineHarness h{probes::registerAll};
    h.load(scene.dump());
    h.frames(1);
    // Down and up at the same point with pointer 0 make one full click.
    auto press = [&](const std::string& path) {
        Vec2 at = h.comp<Layout>(path).screenRect().center();
        h.engine().router().down(h.scene(), 0, at);
        h.engine().router().up(h.scene(), 0, at);
    };
    int calls = 0;
    // All presses share one Receiver, whose recorded values stay from row to row. The call count
    // must therefore grow by exactly one each time, and lastOp must name the operation just
    // pressed.
    for (auto& k : cases) {
        SCOPED_TRACE(k.op);
        press(std::string("UI/B") + k.op);
        EXPECT_EQ(h.comp<Receiver>("R").calls, ++calls);
        EXPECT_EQ(h.comp<Receiver>("R").lastOp, k.op);
        EXPECT_TRUE(k.called(h));
    }
    Vec2 at = h.comp<Layout>("UI/Evento").screenRect().center();
    // Pointer 1 goes down first, and the count must not move. The 9 arrives with the release
    // below.
    h.engine().router().down(h.scene(), 1, at);
    EXPECT_EQ(h.comp<Receiver>("R").calls, calls);
    h.engine().router().up(h.scene(), 1, at);
    EXPECT_EQ(h.comp<Receiver>("R").lastInt, 9);
}

// One file that must be refused. The templates are pairs of name and JSON text, written before the
// load, and each entry of mentions must occur somewhere in the error message.
struct BadFile {
    const char* name;
    std::string scene;                                        // scenes/Mala.json
    std::vector<std::pair<std::string, std::string>> templates;
    std::vector<std::string> mentions;                        // file, object path, field, what
};

// A scene whose object A/B carries one AllFields with these members (or, with a "type", that component).
std::string withField(const std::string& members, const std::string& type = "AllFields") {
    // A carries a Receiver and no AllFields. It is thus a valid target for bindings, and also the
    // object on which a reference to an AllFields must fail. Faults placed through this helper are
    // reported at path A/B.
    return R"({"objects": [{"name": "A", "components": [{"type": "Receiver"}], "children": [
        {"name": "B", "components": [{"type": ")" + type + "\", " + members + "}]}]}]}";
}
// The binding becomes the only entry of a Button's onClick, so its faults are reported under the
// field Button.onClick.
std::string withBinding(const std::string& binding) { return withField("\"onClick\": [" + binding + "]", "Button"); }

TEST(SceneFiles, AMalformedFileFailsWithOneMessageNamingFileObjectAndField) {
    const std::string caja = "caja_mala";
    // The mentions fix where a fault is reported. A fault in a template names the template's file
    // and the path from its root, as in rota.json and Rota/Pieza. A bad override is charged to the
    // scene file, with the instance's path, as in Caja/Tapa. A bad array element gives its index:
    // in [1, 2.5] that is [1]. A cycle shows the whole chain, ending on the template it began
    // with.
    const BadFile cases[] = {
        {"bad JSON", R"({"objects": [{"name": "A",, }]})", {}, {"Mala.json", "bad JSON"}},
        {"not a scene", R"({"objetos": []})", {}, {"Mala.json", "objects"}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {}, {"Mala.json", "A", "colour"}},
        {"bad position", R"({"objects": [{"name": "A", "position": [1, 2]}]})", {}, {"Mala.json", "A", "position"}},
        {"unknown component",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nada"}]}]}]})",
         {},
         {"Mala.json", "A/B", "Nada"}},
        {"unknown field", withField(R"("nada": 1)"), {}, {"Mala.json", "A/B", "AllFields.nada"}},
        {"read-only field", withField(R"("objectCount": 1)"), {}, {"Mala.json", "A/B", "AllFields.objectCount"}},
        {"wrong type", withField(R"("whole": "x")"), {}, {"Mala.json", "A/B", "AllFields.whole", "integer"}},
        {"fraction for an integer", withField(R"("whole": 1.5)"), {}, {"A/B", "AllFields.whole"}},
        {"wrong type in a record", withField(R"("pair": {"count": true})"), {}, {"A/B", "AllFields.pair", "count"}},
        {"unknown record field", withField(R"("pair": {"nada": 1})"), {}, {"A/B", "AllFields.pair", "nada"}},
        {"wrong array element", withField(R"("wholes": [1, 2.5])"), {}, {"A/B", "AllFields.wholes", "[1]"}},
        {"unknown enumeration name", withField(R"("shade": "Purple")"), {}, {"A/B", "AllFields.shade", "Purple"}},
        {"unknown clip", withField(R"("clip": "nada")"), {}, {"A/B", "AllFields.clip", "nada"}},
        {"dangling object", withField(R"("object": "A/Nada")"), {}, {"Mala.json", "A/B", "AllFields.object", "A/Nada"}},
        {"dangling array element", withField(R"("objects": ["A", "Nada"])"), {}, {"A/B", "AllFields.objects", "Nada"}},
        {"component not on that object", withField(R"("other": "A")"), {}, {"A/B", "AllFields.other", "AllFields"}},
        {"missing template in a field", withField(R"("object": {"template": "nada"})"), {},
         {"Mala.json", "A/B", "AllFields.object", "nada"}},
        {"missing template", R"({"objects": [{"template": "nada"}]})", {}, {"Mala.json", "nada"}},
        {"cyclic template", R"({"objects": [{"template": "ciclo_a"}]})",
         {{"ciclo_a", R"({"name": "CA", "children": [{"template": "ciclo_b"}]})"},
          {"ciclo_b", R"({"name": "CB", "children": [{"template": "ciclo_a"}]})"}},
         {"ciclo_b.json", "CA/CB", "ciclo_a -> ciclo_b -> ciclo_a"}},
        {"fault inside a template", R"({"objects": [{"template": "rota"}]})",
         {{"rota", R"({"name": "Rota", "children": [{"name": "Pieza", "components": [{"type": "AllFields", "real": "x"}]}]})"}},
         {"rota.json", "Rota/Pieza", "AllFields.real"}},
        {"override of a missing object", R"({"objects": [{"template": ")" + caja + R"(", "overrides": {"Nada": {"shown": false}}}]})",
         {{caja, kCaja}},
         {"Mala.json", "Caja", "Nada"}},
        {"override of a missing component", R"({"objects": [{"template": ")" + caja + R"(", "overrides": {"Tapa": {"Probe": {}}}}]})",
         {{caja, kCaja}},
         {"Mala.json", "Caja/Tapa", "Probe"}},
        {"override of an unknown field", R"({"objects": [{"template": ")" + caja + R"(", "overrides": {"Tapa": {"AllFields": {"nada": 2}}}}]})",
         {{caja, kCaja}},
         {"Mala.json", "Caja/Tapa", "AllFields.nada"}},
        {"unknown binding operation", withBinding(R"({"target": "A", "component": "Receiver", "op": "_Nada"})"), {},
         {"Mala.json", "A/B", "Button.onClick", "_Nada"}},
        {"unknown binding component", withBinding(R"({"target": "A", "component": "Nada", "op": "_Int"})"), {},
         {"A/B", "Button.onClick", "Nada"}},
        {"dangling binding target", withBinding(R"({"target": "Nada", "component": "Receiver", "op": "_Int"})"), {},
         {"A/B", "Button.onClick", "Nada"}},
        {"unknown binding key", withBinding(R"({"target": "A", "component": "Receiver", "op": "_Int", "argument": 1})"),
         {},
         {"A/B", "Button.onClick", "argument"}},
        {"argument for an operation without one",
         withBinding(R"({"target": "A", "component": "Receiver", "op": "_Nothing", "arg": 1})"), {},
         {"A/B", "Button.onClick", "no argument"}},
        {"text for an integer", withBinding(R"({"target": "A", "component": "Receiver", "op": "_Int", "arg": "tres"})"),
         {},
         {"A/B", "Button.onClick", "an integer"}},
        {"fraction for an integer argument", withBinding(R"({"target": "A", "component": "Receiver", "op": "_Int", "arg": 0.5})"),
         {},
         {"A/B", "Button.onClick", "an integer"}},
        {"text for a number", withBinding(R"({"target": "A", "component": "Receiver", "op": "_Float", "arg": "x"})"), {},
         {"A/B", "Button.onClick", "a number"}},
        {"number for a boolean", withBinding(R"({"target": "A", "component": "Receiver", "op": "_Bool", "arg": 1})"), {},
         {"A/B", "Button.onClick", "a boolean"}},
        {"number for a text", withBinding(R"({"target": "A", "component": "Receiver", "op": "_String", "arg": 5})"), {},
         {"A/B", "Button.onClick", "a string"}},
        {"dangling object argument",
         withBinding(R"({"target": "A", "component": "Receiver", "op": "_Object", "arg": "Nada"})"), {},
         {"A/B", "Button.onClick", "Nada"}},
        {"component argument not on that object",
         withBinding(R"({"target": "A", "component": "Receiver", "op": "_Component", "arg": "A"})"), {},
         {"A/B", "Button.onClick", "AllFields"}},
    };
    // Nesting far past any real file exhausted the stack of the recursive walks.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each repeat opens an object and an array, so 50,000 of them nest 100,000 levels deep, far
    // beyond the 200 quoted in the message. The same text serves as a child in a scene and as a
    // whole template.
    const std::string deepChildren = [] {
        std::string t;
        for (int i = 0; i < 50000; ++i) t += R"({"name": "N", "children": [)";
        for (int i = 0; i < 50000; ++i) t += "]}";
        return t;
    }();
    // These rows are kept apart because their text is generated. The template row must name both
    // the scene and the template file.
    const BadFile deepCases[] = {
        {"deep value", withField(R"("wholes": )" + deep), {}, {"Mala.json", "nested deeper than 200"}},
        {"deep children", R"({"objects": [)" + deepChildren + "]}", {}, {"Mala.json", "nested deeper than 200"}},
        {"deep template", R"({"objects": [{"template": "honda"}]})", {{"honda", deepChildren}},
         {"Mala.json", "honda.json", "nested deeper than 200"}},
    };
    TempAssets assets;
    // A good scene is loaded first, so that each refused load has a running scene which it must
    // leave alone.
    assets.scene("Buena", R"({"objects": [{"name": "Viva", "components": [{"type": "Probe", "journal": false}]}]})");
    EngineHarness h{probes::registerAll, assets.dir()};
    std::string err;
    ASSERT_TRUE(h.engine().loadSceneNow("Buena", err)) << err;
    std::vector<BadFile> all(std::begin(cases), std::end(cases));
    // Both tables go through the one loop below, so the deep files face the same checks as the
    // rest.
    all.insert(all.end(), std::begin(deepCases), std::end(deepCases));
    for (const BadFile& k : all) {
        SCOPED_TRACE(k.name);
        // Each round writes its own text under the same scene name. No row may write a template
        // called "nada", because two rows count on it being missing.
        assets.scene("Mala", k.scene);
        for (auto& [name, text] : k.templates) assets.templ(name, text);
        // Cleared so that a message from an earlier row cannot satisfy this row's mentions.
        err.clear();
        EXPECT_FALSE(h.engine().loadSceneNow("Mala", err));
        // A refused file gives one line of text, however deep in the file the fault lies.
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
        for (const std::string& m : k.mentions) EXPECT_NE(err.find(m), std::string::npos) << m << " in: " << err;
        // The running scene is untouched.
        EXPECT_EQ(h.engine().activeSceneName(), "Buena");
        // The name alone could stay while the objects were lost, so an object of the good scene is
        // looked up as well.
        EXPECT_NE(h.scene().find("Viva"), nullptr);
    }
    // No frame has run until now, so two updates mean that the scene still runs after all the
    // refusals and that no failed load advanced it.
    h.frames(2);
    EXPECT_EQ(h.comp<Probe>("Viva").updates, 2);
}

TEST(SceneFiles, SceneNamesStayInsideTheScenesFolder) {
    TempAssets assets;
    assets.scene("Buena", R"({"objects": [{"name": "Viva"}]})");
    // This is a valid scene outside the scenes folder. If "../Fuera" were followed as a path it
    // could load, so the refusal has to come from the name itself.
    assets.write("Fuera.json", R"({"objects": [{"name": "Fuera"}]})");
    EngineHarness h{probes::registerAll, assets.dir()};
    // The names climb out directly, start at the file system root, are empty, climb out after
    // first stepping into a folder, or are far too long.
    for (const std::string& name : std::vector<std::string>{"../Fuera", "/etc/passwd", "", "a/../../Fuera", std::string(5000, 'x')}) {
        SCOPED_TRACE(name.substr(0, 40));
        std::string err;
        EXPECT_FALSE(h.engine().loadSceneNow(name, err));
        // The wording matters: a name that was accepted and merely had no file behind it would
        // also fail to load, but with another message.
        EXPECT_NE(err.find("is not a scene name"), std::string::npos) << err;
        // The 5000-letter name would break this limit if it were quoted in full.
        EXPECT_LT(err.size(), 200u) << "a refused name is quoted short";
    }
    std::string err;
    // A plain name must still load on the same engine after the refusals.
    EXPECT_TRUE(h.engine().loadSceneNow("Buena", err)) << err;
}

}  // namespace
