// The frame loop: when components start, which hooks run on hidden or disabled ones, the order of one
// frame, how many physics steps a frame takes, and destroys at the end of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/widgets.h"
#include "support/engine_harness.h"
#include "support/probe_components.h"
#include "support/temp_assets.h"

using probes::Probe;

namespace {

// Destroys its targets during its first frame update.
class Destroyer : public Component {
public:
    // Scene JSON picks the component by this string, so it must match the "type" value the tests
    // write.
    static constexpr const char* kTypeName = "Destroyer";
    // JSON lists targets as paths such as "A/B"; the load turns them into the object pointers that
    // update() walks.
    static void describe(TypeBuilder<Destroyer>& t) { t.field<&Destroyer::targets>("targets"); }
    std::vector<GameObject*> targets;
    // destroy() leaves an object in the scene until the end of the frame, so the loop can go on to
    // a child of a target already marked, or meet the same target twice.
    void update() override {
        for (GameObject* o : targets) o->destroy();
        // The targets are gone once this frame ends, so a second update over the same list would
        // call through dangling pointers.
        targets.clear();
    }
};

// Switches its target on during its first physics step.
class Enabler : public Component {
public:
    static constexpr const char* kTypeName = "Enabler";
    static void describe(TypeBuilder<Enabler>& t) { t.field<&Enabler::target>("target"); }
    // Null when no target was given, and again once fixedUpdate() has used it.
    Probe* target = nullptr;
    // Runs inside a physics step, ahead of that step's trigger reports, which is the gap the
    // trigger test needs for switching a probe on.
    void fixedUpdate() override {
        if (target) target->setEnabled(true);
        target = nullptr;
    }
};

// Updates ahead of the rest of the scene, as a window that takes its presses first does.
class Early : public Component {
public:
    static constexpr const char* kTypeName = "Early";
    static constexpr bool kUpdatesFirst = true;
    static void describe(TypeBuilder<Early>&) {}
    // Ends in ".update" like the probes' own lines, so one suffix filter shows both kinds in the
    // order they ran.
    void update() override { services().log.write("early.update"); }
};

// Handed to each harness, because the types have to be registered before a scene that names them
// is loaded.
void registerTypes(Registry& r) {
    probes::registerAll(r);
    r.add<Destroyer>();
    r.add<Enabler>();
    r.add<Early>();
}

// Keeps the lines that begin with prefix, in log order. rfind with position 0 can match at index 0
// and nowhere else, so it is a starts-with test. Callers pass the dot too: "on." takes "on.start"
// but would not take a line from a label that merely begins with "on".
std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Four probes cover the ways to be live or not: enabled and shown, disabled itself, on a hidden
// object, and under a hidden parent. Awake comes with the load for all four; start waits until the
// probe is both enabled and shown through its ancestors.
TEST(Lifecycle, StartsOnceWhenFirstEnabledOnAnActiveObject) {
    EngineHarness h{registerTypes};
    h.load(R"({"objects":[
        {"name": "On", "components": [{"type": "Probe", "label": "on"}]},
        {"name": "Off", "components": [{"type": "Probe", "label": "off", "enabled": false}]},
        {"name": "Hidden", "shown": false, "components": [{"type": "Probe", "label": "hidden"}]},
        {"name": "Parent", "shown": false, "children": [
            {"name": "Child", "components": [{"type": "Probe", "label": "child"}]}]}]})");
    const char* paths[] = {"On", "Off", "Hidden", "Parent/Child"};
    for (const char* p : paths) EXPECT_EQ(h.comp<Probe>(p).awakes, 1) << p;

    // A 0.02 s frame holds exactly one physics step, so three frames give three fixedUpdate/update
    // pairs after a single start.
    h.frames(3, 0.02f);
    EXPECT_EQ(only(h.takeLog(), "on."),
              (std::vector<std::string>{"on.awake", "on.start", "on.fixedUpdate", "on.update", "on.fixedUpdate",
                                        "on.update", "on.fixedUpdate", "on.update"}));
    for (const char* p : {"Off", "Hidden", "Parent/Child"}) {
        auto& probe = h.comp<Probe>(p);
        // Counters never go below zero, so a zero sum means no start, no update and no step.
        EXPECT_EQ(probe.starts + probe.updates + probe.steps, 0) << p;
    }

    // Each probe is brought to life by undoing what held it back: its own switch, its object's
    // visibility, its parent's visibility.
    h.comp<Probe>("Off").setEnabled(true);
    h.at("Hidden").setShown(true);
    h.at("Parent").setShown(true);
    h.frames(1, 0.02f);
    for (const char* p : paths) {
        auto& probe = h.comp<Probe>(p);
        EXPECT_EQ(probe.starts, 1) << p;
        // "On" has been updating since the first frame, so its count is already above one; the
        // other three have had just this frame.
        EXPECT_GE(probe.updates, 1) << p;
    }
    // Every newly live probe started before its first hooks of that frame.
    std::vector<std::string> log = h.takeLog();
    // The log was emptied after the first three frames, taking the awake lines with it, so a
    // probe's first line here has to be its start.
    for (const char* label : {"off", "hidden", "child"}) {
        auto mine = only(log, std::string(label) + ".");
        ASSERT_FALSE(mine.empty());
        EXPECT_EQ(mine.front(), std::string(label) + ".start");
    }

    // Switching off and on again, or hiding and showing, never starts twice.
    h.comp<Probe>("Off").setEnabled(false);
    h.at("Parent").setShown(false);
    h.frames(1, 0.02f);
    h.comp<Probe>("Off").setEnabled(true);
    h.at("Parent").setShown(true);
    h.frames(1, 0.02f);
    for (const char* p : paths) EXPECT_EQ(h.comp<Probe>(p).starts, 1) << p;
}

// The same stimulus is sent to a trigger zone and a button while they are live, switched off and
// live again, and the probes' counters tell whether it arrived.
TEST(Lifecycle, HiddenOrDisabledComponentsGetNoHooks) {
    EngineHarness h{registerTypes};
    h.load(R"({"objects":[
        {"name": "Zona", "components": [{"type": "Probe", "label": "zona"}, {"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Otro", "components": [{"type": "BoxCollider"}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Boton", "components": [{"type": "Layout"}, {"type": "Probe", "label": "boton"}]}]}]})");
    // One quiet frame lets the probes start, so the counts below measure the stimulus and not the
    // start.
    h.frames(1, 0.02f);
    auto& zona = h.comp<Probe>("Zona");
    auto& boton = h.comp<Probe>("UI/Boton");
    Collider& otro = *h.at("Otro").getComponent<Collider>();
    // Taken once while the button is shown, so later presses hit the same point even when it is
    // hidden.
    Vec2 centre = h.comp<Layout>("UI/Boton").screenRect().center();

    // One round is one trigger contact, a press and a release, then a frame with one physics step
    // to report the contact. A live zone gains 1 trigger and a live button 2 pointer events.
    auto poke = [&] {
        h.physics().feed(h.at("Zona"), TriggerPhase::Stay, otro);
        h.engine().router().down(h.scene(), 0, centre);
        h.engine().router().up(h.scene(), 0, centre);
        h.frames(1, 0.02f);
    };
    // Shows that the stimulus reaches both probes while they are live; without this, unchanged
    // counters later could just mean a missed press.
    poke();
    ASSERT_EQ(zona.triggers, 1);
    ASSERT_EQ(boton.pointers, 2);

    struct Case {
        const char* name;
        // Called with true to switch off and false to restore. Each case must restore fully, since
        // the next one starts from what it leaves.
        std::function<void(bool)> off;
    } cases[] = {
        {"hidden objects", [&](bool o) { h.at("Zona").setShown(!o), h.at("UI/Boton").setShown(!o); }},
        {"hidden ancestor", [&](bool o) { h.at("Zona").setShown(!o), h.at("UI").setShown(!o); }},
        {"disabled components", [&](bool o) { zona.setEnabled(!o), boton.setEnabled(!o); }},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Totals keep growing from case to case, so each case compares with its own snapshot.
        int updates = zona.updates, steps = zona.steps, triggers = zona.triggers, pointers = boton.pointers;
        k.off(true);
        poke();
        EXPECT_EQ(zona.updates, updates);
        EXPECT_EQ(zona.steps, steps);
        EXPECT_EQ(zona.triggers, triggers);
        EXPECT_EQ(boton.pointers, pointers);
        k.off(false);
        poke();
        // Exactly one more trigger, and two more pointer events below: what was sent while
        // switched off is dropped, not saved up and delivered on return.
        EXPECT_EQ(zona.triggers, triggers + 1);
        EXPECT_EQ(boton.pointers, pointers + 2);
    }
}

// Input is gathered before any update, so a widget shown since the last frame could be pressed
// before it had started. Both ways in are tried: a press during the input phase and one sent
// directly to the router.
TEST(Lifecycle, APointerReachesAWidgetOnlyAfterItStarted) {
    EngineHarness h{registerTypes};
    h.load(R"({"objects":[{"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Boton", "shown": false, "components": [{"type": "Layout"}, {"type": "Probe", "label": "b"}]}]}]})");
    Vec2 centre = h.comp<Layout>("UI/Boton").screenRect().center();
    bool press = false;
    // Runs in the input phase of each frame; the flag keeps the first frame free of presses.
    h.engine().gatherInput = [&] {
        if (press) h.engine().router().down(h.scene(), 0, centre);
    };
    // The button is still hidden here, so this frame leaves it awake but not started.
    h.frames(1);
    h.at("UI/Boton").setShown(true);  // shown between frames; pressed as the next frame gathers input
    press = true;
    h.frames(1);
    auto log = only(h.takeLog(), "b.");
    // Skips b.awake at index 0 and compares the next two lines, so hooks later in the frame do not
    // matter.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 3),
              (std::vector<std::string>{"b.start", "b.pointerDown"}));
    // Straight through the router between frames, as the simulator presses, the same holds.
    h.engine().gatherInput = nullptr;
    // With the old button hidden, a press at the same centre can land on the new widget.
    h.at("UI/Boton").setShown(false);
    h.frames(1);
    h.scene().createObject("Nuevo", &h.at("UI"))->add<Layout>();
    auto* late = h.at("UI/Nuevo").add<Probe>();
    // The expected log already names awake "n", so awake has to run after this assignment, not
    // inside add().
    late->label = "n";
    // Pointer 0 went down above and was never released, so this press uses pointer 1. No frame
    // runs before the log is read: awake and start must come from the press itself.
    h.engine().router().down(h.scene(), 1, centre);
    EXPECT_EQ(only(h.takeLog(), "n."), (std::vector<std::string>{"n.awake", "n.start", "n.pointerDown"}));
}

// The contact is queued first, then Enabler switches the probe on in the step that reports it. The
// probe must start between the two. The expected log has no z.fixedUpdate, because a probe enabled
// during that pass joins too late for it.
TEST(Lifecycle, ATriggerSwitchedOnInAStepStartsBeforeThatStepReports) {
    EngineHarness h{registerTypes};
    h.load(R"({"objects":[
        {"name": "E", "components": [{"type": "Enabler", "target": "Zona"}]},
        {"name": "Zona", "components": [{"type": "Probe", "label": "z", "enabled": false},
                                        {"type": "BoxCollider", "isTrigger": true}]}]})");
    // The zone's own collider stands in as the other party, since the test checks when the report
    // comes and not who touched.
    h.physics().feed(h.at("Zona"), TriggerPhase::Enter, *h.at("Zona").getComponent<Collider>());
    h.frames(1, 0.02f);
    EXPECT_EQ(only(h.takeLog(), "z."), (std::vector<std::string>{"z.awake", "z.start", "z.trigger", "z.update"}));
}

// Waits before it writes, so starting it between frames logs nothing until the next frame's
// sequences phase. The loop has no end of its own; it stops with the probe that runs it.
Sequence noteEachFrame(Probe* p) {
    while (true) {
        co_await nextFrame();
        p->note("sequence");
    }
}

// Phase names, hooks, input and drawing all write to one log, so a single comparison fixes their
// order in a frame that also has a press, a contact, a destroy and a scene change waiting.
TEST(FrameLoop, RunsItsPhasesInOrder) {
    TempAssets assets;
    assets.scene("Otra", R"({"objects":[{"name": "N", "components": [{"type": "Probe", "label": "n"}]}]})");
    // The harness gets the temporary folder so that loadScene("Otra") can find the scene by name.
    EngineHarness h{registerTypes, assets.dir()};
    h.load(R"({"objects":[
        {"name": "Cuerpo", "components": [{"type": "Probe", "label": "p"}, {"type": "BoxCollider", "isTrigger": true}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Boton", "components": [{"type": "Layout"}, {"type": "Probe", "label": "w"}]}]}]})");
    Engine& e = h.engine();
    CaptureLog& log = h.platform.log();
    bool pressNow = false;
    e.onPhase = [&](const char* p) { log.write(std::string("phase:") + p); };
    e.gatherInput = [&] {
        log.write("gather");
        if (pressNow) e.router().down(*e.scene(), 0, h.comp<Layout>("UI/Boton").screenRect().center());
    };
    e.draw = [&](float) { log.write("draw"); };
    // A warm-up frame takes the awake and start lines out of the way. It also runs one physics
    // step, which counts in the total checked below.
    h.frames(1, 0.02f);
    h.takeLog();

    Probe& p = h.comp<Probe>("Cuerpo");
    p.startSequence(noteEachFrame(&p));
    h.physics().feed(h.at("Cuerpo"), TriggerPhase::Enter, *h.at("Cuerpo").getComponent<Collider>());
    // Asked for between frames, yet the probe still gets its whole next frame; p.destroy comes
    // after drawing.
    h.at("Cuerpo").destroy();
    // Also held back: the old scene plays the frame out and is swapped after the destroy phase,
    // when w.destroy precedes n.awake.
    e.loadScene("Otra");
    pressNow = true;
    h.frames(1, 0.04f);  // two physics steps
    // 0.04 s is two steps of 0.02 s, so the fixedUpdate, simulate and triggers phases appear twice
    // while update and draw appear once. The contact is reported in the first step and not
    // repeated in the second.
    EXPECT_EQ(h.takeLog(),
              (std::vector<std::string>{"phase:input", "gather", "w.pointerDown",
                                        "phase:fixedUpdate", "p.fixedUpdate", "w.fixedUpdate", "phase:simulate",
                                        "phase:triggers", "p.trigger",
                                        "phase:fixedUpdate", "p.fixedUpdate", "w.fixedUpdate", "phase:simulate",
                                        "phase:triggers",
                                        "phase:update", "p.update", "w.update",
                                        "phase:sequences", "p.sequence",
                                        "phase:draw", "draw",
                                        "phase:destroy", "p.destroy",
                                        "phase:sceneChange", "w.destroy", "n.awake"}));
    // One step from the warm-up frame and two from the long one.
    EXPECT_EQ(h.physics().steps, 3);

    // The press looks up UI/Boton, which left with the old scene.
    pressNow = false;
    h.frames(1, 0.02f);
    // The new scene's probe starts after input and before its first fixedUpdate. With no scene
    // waiting, the sceneChange phase does not appear.
    EXPECT_EQ(h.takeLog(), (std::vector<std::string>{"phase:input", "gather", "n.start", "phase:fixedUpdate",
                                                     "n.fixedUpdate", "phase:simulate", "phase:triggers",
                                                     "phase:update", "n.update", "phase:sequences", "phase:draw",
                                                     "draw", "phase:destroy"}));
}

struct StepCase {
    float dt;
    int frames;
    float timeScale;
    // Steps expected over the whole run, not per frame.
    int steps;
};

TEST(FrameLoop, StepsPhysicsEveryFixedTwoHundredthOfGameTime) {
    // Expected steps are game time divided by 0.02 s, whole steps only. Sixty frames of 1/60 s
    // make 1 s and 50 steps, or 25 at half speed; seven frames of 0.01 s make 0.07 s, so 3 steps
    // with 0.01 s left over.
    const StepCase cases[] = {
        {1.0f / 60, 60, 1, 50}, {0.02f, 10, 1, 10},   {1.0f / 60, 60, 0, 0}, {1.0f / 60, 60, 0.5f, 25},
        {0.01f, 7, 1, 3},       {1.0f / 30, 30, 1, 50}, {1.0f, 1, 1, 10},  // a stall steps at most 0.2 s
    };
    for (const StepCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.frames << " frames of " << k.dt << " s at scale " << k.timeScale);
        // A new harness per case, so neither leftover time nor counters carry over.
        EngineHarness h{registerTypes};
        h.load(R"({"objects":[{"name": "P", "components": [{"type": "Probe", "journal": false}]}]})");
        h.time().setTimeScale(k.timeScale);
        h.frames(k.frames, k.dt);
        EXPECT_EQ(h.physics().steps, k.steps);
        EXPECT_EQ(h.comp<Probe>("P").steps, k.steps);
        // Updates follow frames, not game time: at scale 0 there are 60 updates and no steps.
        EXPECT_EQ(h.comp<Probe>("P").updates, k.frames);
    }
}

// A replay forces each frame's delta; a pause (time scale 0 or the host's) holds the forced delta,
// and the first frame after the pause plays it, so a paused replay resumes on its recorded clock.
TEST(FrameLoop, AForcedDeltaWaitsOutAPause) {
    EngineHarness h{registerTypes};
    h.load(R"({"objects":[{"name": "P", "components": [{"type": "Probe", "journal": false}]}]})");
    GameTime& t = h.time();
    t.forceNextDelta(0.05f);
    t.setTimeScale(0);
    // Three paused frames, to show that the held delta survives more than one.
    h.frames(3, 1.0f / 60);
    EXPECT_EQ(t.deltaTime(), 0);
    EXPECT_TRUE(t.forcedDeltaHeld());
    EXPECT_EQ(h.physics().steps, 0);
    t.setTimeScale(1);
    h.frames(1, 1.0f / 60);
    // Compared exactly: the forced value has to come through unchanged, not merely close.
    EXPECT_EQ(t.deltaTime(), 0.05f);
    EXPECT_FALSE(t.forcedDeltaHeld());
    // 0.05 s holds two whole steps of 0.02 s, with 0.01 s left over.
    EXPECT_EQ(h.physics().steps, 2);
    h.frames(1, 1.0f / 60);
    EXPECT_FLOAT_EQ(t.deltaTime(), 1.0f / 60) << "forced once only";

    t.forceNextDelta(0.04f);
    // The same hold through the other kind of pause, with the time scale left at 1.
    h.engine().setPausedByHost(true);
    h.frames(2, 1.0f / 60);
    EXPECT_EQ(t.deltaTime(), 0);
    EXPECT_TRUE(t.forcedDeltaHeld());
    h.engine().setPausedByHost(false);
    h.frames(1, 1.0f / 60);
    EXPECT_EQ(t.deltaTime(), 0.04f);
    EXPECT_FALSE(t.forcedDeltaHeld());
}

// Expects both Early components ahead of both probes, though one sits on the last object and
// behind a probe there. Within each group the scene order stays.
TEST(FrameLoop, ComponentsThatUpdateFirstRunAheadOfTheSceneOrder) {
    EngineHarness h{registerTypes};
    h.load(R"({"objects":[
        {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
        {"name": "E", "components": [{"type": "Early"}]},
        {"name": "B", "components": [{"type": "Probe", "label": "b"}, {"type": "Early"}]}]})");
    // Reading the log also empties it, so each call covers the frames since the last read.
    const auto updates = [&] {
        std::vector<std::string> out;
        for (const std::string& l : h.takeLog())
            if (l.ends_with(".update")) out.push_back(l);
        return out;
    };
    h.frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"early.update", "early.update", "a.update", "b.update"}));
    h.at("E").destroy();  // swept from the first list like any other
    // The destroyed object stays until the end of this frame, so its log is thrown away and the
    // next frame is the one compared.
    h.frames(1);
    h.takeLog();
    h.frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"early.update", "a.update", "b.update"}));
}

// The target list names A twice, and B both directly and through its parent A. Each must still end
// exactly once.
TEST(FrameLoop, DestroysAtTheEndOfTheFrame) {
    EngineHarness h{registerTypes};
    h.load(R"({"objects":[
        {"name": "K", "components": [{"type": "Destroyer", "targets": ["A", "A/B", "A", "C"]}]},
        {"name": "A", "components": [{"type": "Probe", "label": "a"}], "children": [
            {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]},
        {"name": "C", "components": [{"type": "Probe", "label": "c"}]},
        {"name": "D", "components": [{"type": "Probe", "label": "d"}]}]})");
    bool stillThere = false;
    // Draw comes after update, where the destroys were asked for, so finding the objects here
    // shows they outlast the request.
    h.engine().onPhase = [&](const char* p) {
        if (std::string(p) == "draw") stillThere = h.scene().find("A/B") && h.scene().find("C");
    };
    h.frames(1);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(h.scene().find("A"), nullptr);
    EXPECT_EQ(h.scene().find("C"), nullptr);
    EXPECT_NE(h.scene().find("D"), nullptr);
    std::vector<std::string> log = h.takeLog();
    for (const char* label : {"a", "b", "c"}) {
        // No fixedUpdate is expected in between: the harness's default frame is too short for a
        // physics step.
        std::string who = std::string(label) + ".";
        // Hooks ran to the end of that frame, and each object ended once.
        EXPECT_EQ(only(log, who), (std::vector<std::string>{who + "awake", who + "start", who + "update",
                                                            who + "destroy"}));
    }
    // The Destroyer updates twice more, now with an empty list.
    h.frames(2);
    EXPECT_EQ(only(h.takeLog(), "d.update").size(), 2u);
    // K and D are left; B was never a root.
    EXPECT_EQ(h.scene().rootCount(), 2u);
}

}  // namespace
