// The scene graph: lookups by tag and by component kind, copies of templates, scene changes, and the
// world and local pose of objects with parents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rotation.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/engine_harness.h"
#include "support/probe_components.h"
#include "support/temp_assets.h"

using probes::AllFields;
using probes::Probe;
using probes::Receiver;

namespace {

// Turns found components into their labels, so that a failed comparison prints readable names and
// the order counts.
std::vector<std::string> labels(const std::vector<Probe*>& ps) {
    std::vector<std::string> out;
    for (Probe* p : ps) out.push_back(p->label);
    return out;
}

TEST(Lookups, FindTheFirstActiveObjectWithATagInSceneOrder) {
    EngineHarness h{probes::registerAll};
    // Scene order goes through a parent's whole subtree before the next sibling. Dentro is passed
    // over because its parent is hidden, and X because it is hidden itself. Z, lower down under Y,
    // then comes before W and S.
    h.load(R"({"objects":[
        {"name": "Oculto", "shown": false, "children": [{"name": "Dentro", "tag": "Meta"}]},
        {"name": "R", "children": [
            {"name": "X", "tag": "Meta", "shown": false},
            {"name": "Y", "children": [{"name": "Z", "tag": "Meta"}]},
            {"name": "W", "tag": "Meta"}]},
        {"name": "S", "tag": "Meta"}]})");
    EXPECT_EQ(h.scene().findWithTag("Meta"), &h.at("R/Y/Z"));
    // A path that starts with "#" asks the same question as findWithTag.
    EXPECT_EQ(h.scene().find("#Meta"), &h.at("R/Y/Z"));
    EXPECT_EQ(h.scene().findWithTag("Nada"), nullptr);
    // Z is still shown itself but now has a hidden parent, so the answer moves on to W.
    h.at("R/Y").setShown(false);
    EXPECT_EQ(h.scene().findWithTag("Meta"), &h.at("R/W"));
}

// Answers are kept between changes, so each kind of change must show in the next answer and in
// the tree's version; moving an object changes neither.
TEST(Lookups, TagAnswersAndTreeVersionFollowEveryChangeOfTheTree) {
    EngineHarness h{probes::registerAll};
    h.load(R"({"objects":[
        {"name": "R", "children": [
            {"name": "X", "tag": "Meta", "shown": false},
            {"name": "Y", "children": [{"name": "Z", "tag": "Meta"}]},
            {"name": "W", "tag": "Meta"}]},
        {"name": "S", "tag": "Meta"}]})");
    Scene& s = h.scene();
    GameObject& r = h.at("R");
    GameObject& x = h.at("R/X");
    GameObject& z = h.at("R/Y/Z");
    GameObject& w = h.at("R/W");
    GameObject& sObj = h.at("S");
    // This first lookup gives the later ones an earlier answer that could have gone stale.
    EXPECT_EQ(s.findWithTag("Meta"), &z);
    std::uint64_t version = s.treeVersion();
    // Compares with the version seen at the last call and then stores the new one. Each call
    // therefore covers just the steps since the previous call, and a step that skips it would blur
    // into the next.
    auto changed = [&] {
        const bool moved = s.treeVersion() != version;
        version = s.treeVersion();
        return moved;
    };
    z.setPosition({3, 4, 5});
    h.frames(1);
    EXPECT_FALSE(changed());
    EXPECT_EQ(s.findWithTag("Meta"), &z);

    // One retagging alters two answers: Z leaves "Meta" and becomes the first "Otro".
    z.setTag("Otro");
    EXPECT_TRUE(changed());
    EXPECT_EQ(s.findWithTag("Meta"), &w);
    EXPECT_EQ(s.findWithTag("Otro"), &z);
    // X comes before W among the children of R, so showing it makes it the first match.
    x.setShown(true);
    EXPECT_TRUE(changed());
    EXPECT_EQ(s.findWithTag("Meta"), &x);
    x.setParent(nullptr);  // now the last root
    EXPECT_TRUE(changed());
    EXPECT_EQ(s.findWithTag("Meta"), &w);
    w.destroy();
    EXPECT_EQ(s.findWithTag("Meta"), &w) << "a destroyed object stays until the frame ends";
    // The frame's end removes W. S is now first, because X was moved behind it as the last root.
    h.frames(1);
    EXPECT_TRUE(changed());
    EXPECT_EQ(s.findWithTag("Meta"), &sObj);
    // The new object is the last child of R, yet it precedes S because the whole of R comes first.
    s.createObject("N", &r)->setTag("Meta");
    EXPECT_TRUE(changed());
    EXPECT_EQ(s.findWithTag("Meta"), &h.at("R/N"));
    // Hiding a parent must also drop the kept answer for a tag that only its child carries.
    h.at("R/Y").setShown(false);
    EXPECT_TRUE(changed());
    EXPECT_EQ(s.findWithTag("Otro"), nullptr);
    h.at("R/N").add<Probe>();
    EXPECT_TRUE(changed()) << "a new component";
}

TEST(Lookups, FindComponentsOnTheObjectItsAncestorsAndItsDescendants) {
    EngineHarness h{probes::registerAll};
    // Leaf has two Probes to show the order within one object. Off is hidden with a shown child
    // below it, to tell an object's own flag from that of its parent.
    h.load(R"({"objects":[
        {"name": "Top", "components": [{"type": "Probe", "label": "top"}], "children": [
            {"name": "Mid", "components": [{"type": "AllFields"}], "children": [
                {"name": "Leaf", "components": [{"type": "Probe", "label": "leaf"}, {"type": "Probe", "label": "leaf2"}]}]},
            {"name": "Off", "shown": false, "components": [{"type": "Probe", "label": "off"}], "children": [
                {"name": "Deep", "components": [{"type": "Probe", "label": "deep"}]}]}]}]})");
    Scene& s = h.scene();
    GameObject* proto = s.createPrototype("Proto");
    proto->add<Probe>()->label = "proto";
    // Hidden carries no Probe, so both prototype rows below expect just the prototype's own label.
    s.createObject("Hidden", proto)->setShown(false);
    EXPECT_EQ(s.find("Proto"), nullptr);  // prototypes are not among the roots

    // getComponent looks at the object itself and not at its parents or children, which do have
    // Probes here.
    EXPECT_EQ(h.at("Top/Mid").getComponent<Probe>(), nullptr);
    EXPECT_EQ(h.at("Top/Mid/Leaf").getComponent<Probe>()->label, "leaf");
    // The search through the parents starts at the object itself, so Leaf answers with its own
    // first Probe. Mid has none and climbs to Top.
    EXPECT_EQ(h.at("Top/Mid/Leaf").getComponentInParent<Probe>()->label, "leaf");
    EXPECT_EQ(h.at("Top/Mid").getComponentInParent<Probe>()->label, "top");
    EXPECT_EQ(h.at("Top/Mid/Leaf").getComponentInParent<AllFields>(), h.at("Top/Mid").getComponent<AllFields>());
    // The search goes upwards and not down: Mid, below Top, does have an AllFields.
    EXPECT_EQ(h.at("Top").getComponentInParent<AllFields>(), nullptr);
    const TypeInfo& probe = typeOf<Probe>();
    EXPECT_EQ(h.at("Top/Mid").findComponentInParent(probe), h.at("Top").getComponent<Probe>());

    // The expected labels stand in scene order, with the components of one object in the order
    // they were added. If the starting object is hidden, the search without hidden objects finds
    // nothing at all. A prototype is not active, yet a search that starts from it treats it as
    // shown.
    struct Case {
        GameObject* from;
        bool includeHidden;
        std::vector<std::string> expected;
    } cases[] = {
        {&h.at("Top"), false, {"top", "leaf", "leaf2"}},
        {&h.at("Top"), true, {"top", "leaf", "leaf2", "off", "deep"}},
        {&h.at("Top/Off"), false, {}},
        {&h.at("Top/Off"), true, {"off", "deep"}},
        {&h.at("Top/Off/Deep"), false, {}},  // shown itself, but under a hidden parent
        {&h.at("Top/Off/Deep"), true, {"deep"}},
        {proto, false, {"proto"}},
        {proto, true, {"proto"}},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from->path() << (k.includeHidden ? " with hidden" : " shown only"));
        std::vector<Probe*> typed;
        k.from->getComponentsInChildren(typed, k.includeHidden);
        EXPECT_EQ(labels(typed), k.expected);
        // The form that takes a type description must agree.
        std::vector<Component*> described;
        k.from->findComponentsInChildren(probe, k.includeHidden, described);
        std::vector<Probe*> cast;
        // The cast relies on the search having returned nothing but Probes, the type it was asked
        // for.
        for (Component* c : described) cast.push_back(static_cast<Probe*>(c));
        EXPECT_EQ(labels(cast), k.expected);
    }
}

// A prototype with internal references (object, component, binding, record, arrays) and one outside.
// Kinds that a lookup by type must see through: a subclass of a described kind, and a component
// whose Component part does not start the object (another base comes first), looked up by the
// class, by its other base and by Probe.
struct Etiqueta {
    virtual ~Etiqueta() = default;
    int marca = 0;
};
struct ProbeHija : Probe {
    using DescribedAs = Probe;
};
struct ProbeMixta : Etiqueta, Probe {
    using DescribedAs = Probe;
};

TEST(Lookups, ByKindFindSubclassesAndOtherBasesTheSameOnEveryCall) {
    EngineHarness h{probes::registerAll};
    h.load(R"({"objects":[{"name": "A"}, {"name": "B"}]})");
    GameObject& a = h.at("A");
    GameObject& b = h.at("B");
    auto* hija = a.add<ProbeHija>();
    hija->label = "hija";
    a.add<AllFields>();
    auto* mixta = b.add<ProbeMixta>();
    mixta->label = "mixta";
    mixta->marca = 7;
    Probe* llano = b.add<Probe>();
    ASSERT_NE(static_cast<void*>(static_cast<Probe*>(mixta)), static_cast<void*>(mixta));
    for (int vuelta = 0; vuelta < 3; ++vuelta) {  // the first lookup learns each kind, later ones recall it
        SCOPED_TRACE(vuelta);
        EXPECT_EQ(a.getComponent<Probe>(), hija);
        EXPECT_EQ(a.getComponent<ProbeHija>(), hija);
        EXPECT_EQ(a.getComponent<ProbeMixta>(), nullptr);
        EXPECT_EQ(a.getComponent<Etiqueta>(), nullptr);
        EXPECT_NE(a.getComponent<AllFields>(), nullptr);
        EXPECT_EQ(b.getComponent<Probe>(), mixta);
        EXPECT_EQ(b.getComponent<ProbeMixta>(), mixta);
        ASSERT_NE(b.getComponent<Etiqueta>(), nullptr);
        EXPECT_EQ(b.getComponent<Etiqueta>()->marca, 7);
        EXPECT_EQ(b.getComponent<ProbeHija>(), nullptr);
        EXPECT_EQ(b.getComponent<AllFields>(), nullptr);
        std::vector<Probe*> todos;
        b.getComponentsInChildren(todos, false);
        EXPECT_EQ(todos, (std::vector<Probe*>{mixta, llano}));
        std::vector<Etiqueta*> etiquetas;
        b.getComponentsInChildren(etiquetas, false);
        EXPECT_EQ(etiquetas, (std::vector<Etiqueta*>{mixta}));
    }
}

// A prototype with internal references (object, component, binding, record, arrays) and one outside.
struct CopyFixture : ::testing::Test {
    EngineHarness h{probes::registerAll};
    GameObject* proto = nullptr;
    GameObject* lid = nullptr;
    GameObject* outside = nullptr;
    void SetUp() override {
        h.load(R"({"objects":[{"name": "Fuera", "components": [{"type": "AllFields"}]}]})");
        Scene& s = h.scene();
        outside = &h.at("Fuera");
        proto = s.createPrototype("Caja");
        // Each kind of reference is given an inner target, and the lists mix inner and outer ones.
        // A copy must therefore decide entry by entry what to redirect.
        auto* box = proto->add<AllFields>();
        proto->add<Probe>()->label = "caja";
        lid = s.createObject("Tapa", proto);
        lid->setLocalPosition({0, 1, 0});
        // Hidden so that the copies can be checked for keeping the flag.
        lid->setShown(false);
        auto* lidFields = lid->add<AllFields>();
        auto* lidReceiver = lid->add<Receiver>();
        box->whole = 42;
        box->object = lid;
        box->other = lidFields;
        box->objects = {lid, outside, proto};
        box->pair.who = lid;
        box->pairs = {probes::Pair{1, outside, {1}}, probes::Pair{2, lid, {2}}};
        // The binding is filled in by hand, with both the names and the resolved component and
        // operation, because it does not come from a scene file here.
        box->action.target = lid;
        box->action.component = "Receiver";
        box->action.op = "_Int";
        box->action.arg.kind = Arg::Kind::Int;
        box->action.arg.i = 7;
        box->action.targetComponent = lidReceiver;
        box->action.operation = typeOf<Receiver>().operation("_Int");
        // A reference from a child to the outside, which the copies must keep as it is.
        lidFields->other = outside->getComponent<AllFields>();
        h.frames(1);
    }
};

TEST_F(CopyFixture, CopiesPointIntoThemselvesAndKeepOutsideReferences) {
    Quat turn = fromEuler(0, 90, 0);
    // Two copies are made, so that one whose references led to the other would be caught as well.
    GameObject* a = h.scene().instantiate(*proto, {5, 0, 0}, turn);
    GameObject* b = h.scene().instantiate(*proto, {-5, 0, 0}, Quat{});
    for (GameObject* copy : {a, b}) {
        SCOPED_TRACE(copy->position().x);
        GameObject* copyLid = copy->findChild("Tapa");
        ASSERT_NE(copyLid, nullptr);
        // Without this check a copy that shared the prototype's lid could pass the comparisons
        // below.
        ASSERT_NE(copyLid, lid);
        auto* f = copy->getComponent<AllFields>();
        EXPECT_EQ(f->whole, 42);
        EXPECT_EQ(f->object, copyLid);
        EXPECT_EQ(f->other, copyLid->getComponent<AllFields>());
        // The order stays as in the prototype: the lid and the root are swapped for the copy's
        // own, and the outside object between them is kept.
        EXPECT_EQ(f->objects, (std::vector<GameObject*>{copyLid, outside, copy}));
        EXPECT_EQ(f->pair.who, copyLid);
        EXPECT_EQ(f->pairs[0].who, outside);
        EXPECT_EQ(f->pairs[1].who, copyLid);
        EXPECT_EQ(copyLid->getComponent<AllFields>()->other, outside->getComponent<AllFields>());
        // The redirected binding must carry its argument 7 to the lid of this copy.
        f->action.invoke();
        EXPECT_EQ(copyLid->getComponent<Receiver>()->lastInt, 7);
        EXPECT_FALSE(copyLid->shown());
        EXPECT_TRUE(copy->active());
        EXPECT_FALSE(copy->isPrototype());
    }
    // Neither copy's binding reached the prototype, and copying left its own references in place.
    EXPECT_EQ(lid->getComponent<Receiver>()->calls, 0);
    EXPECT_EQ(proto->getComponent<AllFields>()->object, lid);
    // The lid sits 1 above the copy, and a turn about y does not change its height.
    EXPECT_NEAR(a->findChild("Tapa")->position().y, 1, 1e-6);
    EXPECT_NEAR(a->position().x, 5, 1e-6);
    EXPECT_NEAR(a->eulerAngles().y, 90, 1e-3);

    // Copies awake at once and start with the next frame; the prototype itself never runs.
    Probe* copyProbe = a->getComponent<Probe>();
    EXPECT_EQ(copyProbe->awakes, 1);
    EXPECT_EQ(copyProbe->starts, 0);
    // After two frames there is one start and two updates, so the first update comes in the same
    // frame as the start.
    h.frames(2);
    EXPECT_EQ(copyProbe->starts, 1);
    EXPECT_EQ(copyProbe->updates, 2);
    Probe* original = proto->getComponent<Probe>();
    // The counts are sums of calls, so a total of zero means that none of the three was ever made,
    // though several frames ran.
    EXPECT_EQ(original->awakes + original->starts + original->updates, 0);
}

// Two scenes whose Probes write their labels to the log. Uno also has a Layout on a canvas, so
// that a pointer can be held on it during the change.
struct TempScenes : ::testing::Test {
    TempAssets assets;
    void SetUp() override {
        assets.scene("Uno", R"({"objects":[
            {"name": "A", "components": [{"type": "Probe", "label": "uno"}]},
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "Boton", "components": [{"type": "Layout"}, {"type": "Probe", "label": "boton"}]}]}]})");
        assets.scene("Dos", R"({"objects":[{"name": "B", "components": [{"type": "Probe", "label": "dos"}]}]})");
    }
};

// Sets the flag when it is destroyed. As a local of a coroutine it shows when the coroutine's
// frame is freed, even if the coroutine never ran to its end.
struct FrameGone {
    bool* gone;
    ~FrameGone() { *gone = true; }
};
// The wait is far longer than the test runs, so the flag can turn true only because the suspended
// sequence was destroyed.
Sequence holdForever(bool* gone) {
    FrameGone g{gone};
    co_await wait(1000);
}

TEST_F(TempScenes, LoadingASceneEndsTheOldOneAndKeepsOnlyThePreferences) {
    EngineHarness h{probes::registerAll, assets.dir()};
    std::string err;
    ASSERT_TRUE(h.engine().loadSceneNow("Uno", err)) << err;
    // Moves the clock well away from zero, so that the reset checked after the change can be seen.
    h.frames(120);
    bool gone = false;
    h.comp<Probe>("A").startSequence(holdForever(&gone));
    // Pointer 3 is pressed and not released. The assertion below makes sure it really was
    // captured, or the later check would prove nothing.
    h.engine().router().down(h.scene(), 3, h.comp<Layout>("UI/Boton").screenRect().center());
    ASSERT_TRUE(h.engine().router().captured(3));
    h.platform.prefs().setInt("guardado", 5);
    h.takeLog();

    h.engine().loadScene("Dos");
    EXPECT_EQ(h.engine().activeSceneName(), "Uno");  // only at the end of the frame
    h.frames(1);
    EXPECT_EQ(h.engine().activeSceneName(), "Dos");
    EXPECT_EQ(h.scene().find("A"), nullptr);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(h.engine().router().captured(3));
    EXPECT_EQ(h.platform.prefs().getInt("guardado"), 5);
    // The old scene ends before the new one wakes.
    auto log = h.takeLog();
    // Updates of the old scene in its last frame come earlier in the log, so only the last three
    // entries are compared.
    std::vector<std::string> tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"uno.destroy", "boton.destroy", "dos.awake"}));
    // The clock counts from the load.
    EXPECT_EQ(h.time().time(), 0.0);
    // One frame of 0.25 on a clock at zero gives exactly 0.25. Had the clock carried on from the
    // 120 frames before, the value would be larger.
    h.frames(1, 0.25f);
    EXPECT_EQ(h.time().time(), 0.25);

    // A scene that cannot be loaded leaves the current one running, with a log line.
    h.engine().loadScene("Ninguna");
    h.frames(1);
    EXPECT_EQ(h.engine().activeSceneName(), "Dos");
    EXPECT_NE(h.engine().lastLoadError().find("Ninguna.json"), std::string::npos);
    // One update comes from the 0.25 frame and one from the frame of the failed load. The frame
    // that brought the scene in gave none, because the change came at its end.
    EXPECT_EQ(h.comp<Probe>("B").updates, 2);
    EXPECT_GT(h.time().time(), 0.25);
    auto failed = h.takeLog();
    ASSERT_FALSE(failed.empty());
    // rfind with position 0 matches only at the start, so the log line must begin with this text
    // and may go on with the reason.
    EXPECT_EQ(failed.back().rfind("scene \"Ninguna\" could not be loaded: ", 0), 0u) << failed.back();
}

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}
// A quaternion and its negative turn alike, so the absolute dot product is compared with 1.
void expectSameTurn(Quat a, Quat b, const char* what) { EXPECT_NEAR(std::abs(dot(a, b)), 1, 1e-5) << what; }

TEST(Pose, WorldPoseFollowsTheParents) {
    EngineHarness h{probes::registerAll};
    h.load(R"({"objects":[
        {"name": "P", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
            {"name": "C", "position": [1, 0, 0], "rotation": [0, 90, 0]}]},
        {"name": "Q", "position": [0, 0, 10], "rotation": [30, 0, 0]},
        {"name": "Loose", "position": [4, 5, 6], "rotation": [10, 20, 30]}]})");
    GameObject& p = h.at("P");
    // The local offset (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and added to (1, 2,
    // 3), which gives (1, 2, 1).
    GameObject& c = h.at("P/C");
    // A quarter turn about y takes +x to -z; the parent's scale stretches the offset.
    expectNear(c.position(), {1, 2, 1}, "child position");
    expectSameTurn(c.rotation(), fromEuler(0, 180, 0), "child rotation");
    expectNear(c.eulerAngles(), {0, 180, 0}, "child angles");
    expectNear(c.forward(), {0, 0, -1}, "child forward");
    expectNear(c.right(), {-1, 0, 0}, "child right");
    expectNear(c.up(), {0, 1, 0}, "child up");
    expectNear(c.lossyScale(), {2, 2, 2}, "child scale");
    // Passes through scale, turn and offset and back again, so an inverse that undid them in the
    // wrong order would show.
    expectNear(p.inverseTransformPoint(p.transformPoint({0.5f, -1, 2})), {0.5f, -1, 2}, "round trip");

    // Worked back from the world origin: the offset from P is (-1, -2, -3), undoing the quarter
    // turn gives (3, -2, -1), and halving for the scale gives (1.5, -1, -0.5).
    c.setPosition({0, 0, 0});
    expectNear(c.position(), {0, 0, 0}, "world position set");
    expectNear(c.localPosition(), {1.5f, -1, -0.5f}, "local after world set");
    // The parent already turns by 90 degrees, so a world turn of 45 leaves -45 for the child.
    c.setRotation(fromEuler(0, 45, 0));
    expectSameTurn(c.localRotation(), fromEuler(0, -45, 0), "local after world rotation set");
    GameObject& q = h.at("Q");
    q.translate({0, 0, 2});  // along its own forward, which a 30 degree pitch tilts down
    // Two units along a direction pitched by 30 degrees go 2 sin 30 = 1 down and 2 cos 30 = 1.732
    // ahead.
    expectNear(q.position(), {0, -1, 10 + 1.7320508f}, "after moving forward");

    // Re-parenting keeps the world pose unless told otherwise; a cycle is refused.
    GameObject& loose = h.at("Loose");
    // Taken before the parent changes, as the pose that must survive both moves.
    Vec3 wp = loose.position();
    Quat wr = loose.rotation();
    loose.setParent(&h.at("Q"));
    EXPECT_EQ(loose.parent(), &h.at("Q"));
    expectNear(loose.position(), wp, "kept world position");
    expectSameTurn(loose.rotation(), wr, "kept world rotation");
    loose.setParent(nullptr);
    expectNear(loose.position(), wp, "back at the root");
    EXPECT_EQ(h.scene().find("Loose"), &loose);
    Vec3 local = c.localPosition();
    // With false the local numbers stay, so the world pose is free to change with the new parent.
    c.setParent(&h.at("Q"), false);
    expectNear(c.localPosition(), local, "kept local position");
    p.setParent(&c);  // c is no longer under p, so this is allowed
    EXPECT_EQ(p.parent(), &c);
    c.setParent(&p);  // would make a cycle
    // The refused call leaves the tree as it was, with C still under Q and P under C.
    EXPECT_EQ(c.parent(), &h.at("Q"));
    EXPECT_EQ(h.scene().find("Q/C/P"), &p);
}

TEST(Pose, ReparentingUnderAHiddenObjectDeactivates) {
    EngineHarness h{probes::registerAll};
    h.load(R"({"objects":[
        {"name": "Hidden", "shown": false},
        {"name": "Mover", "components": [{"type": "Probe", "journal": false}], "children": [{"name": "Kid"}]}]})");
    h.frames(1);
    Probe& probe = h.comp<Probe>("Mover");
    // Mover keeps its own shown flag, yet it and its child turn inactive through the new parent.
    h.at("Mover").setParent(&h.at("Hidden"));
    EXPECT_FALSE(h.at("Hidden/Mover").active());
    EXPECT_FALSE(h.at("Hidden/Mover/Kid").active());
    h.frames(2);
    // Still the one update from before the move, although two more frames have run.
    EXPECT_EQ(probe.updates, 1);
    // Leaving the hidden parent is enough to make both active again, without a call to setShown.
    h.at("Hidden/Mover").setParent(nullptr);
    EXPECT_TRUE(h.at("Mover/Kid").active());
    h.frames(1);
    // Just one more update: the two frames spent inactive are not made up for.
    EXPECT_EQ(probe.updates, 2);
}

}  // namespace
