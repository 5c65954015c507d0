/*
 * Gives tests components whose state shows what the engine did to them. Each type's describe()
 * ties member pointers to the text names used from outside C++, and registerAll() hands the
 * component types to a Registry. While frames run, hooks and bound operations record what arrives
 * in plain public members, which a test reads back directly or by name.
 */
#pragma once
// Component types that only tests register: a probe that writes each hook it receives to the developer
// log (so one log shows the order of a frame), a type with a field of every kind, and a receiver of
// bound operations.
#include <string>
#include <vector>

#include "engine/scene/registry.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"

namespace probes {
enum class Shade { Dark, Light, Bright };
}  // namespace probes

// The specialization has to sit outside the probes namespace, next to the EnumNames template,
// which is why the namespace closes and reopens around it. It also comes ahead of AllFields, whose
// description includes a Shade field.
template <> struct EnumNames<probes::Shade> {
    // The numbers repeat the enumerators' implicit values, Dark 0 to Bright 2, so reordering or
    // inserting a shade means changing this table too.
    static EnumInfo make() { return {"Shade", {{"Dark", 0}, {"Light", 1}, {"Bright", 2}}}; }
};

namespace probes {

class Probe : public Component {
public:
    static constexpr const char* kTypeName = "Probe";
    static void describe(TypeBuilder<Probe>& t) {
        // Label and journal are bound as data members, while the two counts go through const
        // getters with no setter supplied.
        t.field<&Probe::label>("label")
            .field<&Probe::journal>("journal")
            .property<&Probe::updateCount>("updates")
            .property<&Probe::stepCount>("steps");
    }
    std::string label = "P";
    bool journal = true;

    // The counters advance even with journal off, so a test can silence the log and still count
    // hooks.
    int awakes = 0, starts = 0, updates = 0, steps = 0, triggers = 0, pointers = 0, destroys = 0;
    int updateCount() const { return updates; }
    int stepCount() const { return steps; }

    void awake() override { ++awakes, note("awake"); }
    void start() override { ++starts, note("start"); }
    void update() override { ++updates, note("update"); }
    void fixedUpdate() override { ++steps, note("fixedUpdate"); }
    // Every phase lands in the same counter and the same log text: an enter followed by a leave
    // adds 2 and writes two equal lines.
    void onTrigger(TriggerPhase, Collider&) override { ++triggers, note("trigger"); }
    // Press and release share one counter, so a full click on this object adds 2; only the log
    // tells them apart.
    void onPointerDown(const PointerEvent&) override { ++pointers, note("pointerDown"); }
    void onPointerUp(const PointerEvent&) override { ++pointers, note("pointerUp"); }
    void onDestroy() override { ++destroys, note("destroy"); }

    // Lines have the form label, dot, hook, such as "P.awake" with the default label. Distinct
    // labels keep several probes apart in the shared log.
    void note(std::string_view what) {
        if (journal) services().log.write(label + "." + std::string(what));
    }
};

// A plain struct rather than a component: it has its own description so that it can be nested as a
// value, alone or in a vector, inside AllFields.
struct Pair {
    static constexpr const char* kTypeName = "Pair";
    static void describe(TypeBuilder<Pair>& t) {
        t.field<&Pair::count>("count").field<&Pair::who>("who").field<&Pair::list>("list");
    }
    int count = 0;
    GameObject* who = nullptr;
    std::vector<int> list;
};

// Holds one member of each kind a description can bind: scalars, text, math values, an enum,
// pointers to objects, components and clips, a nested struct, vectors and a binding. A new kind
// needs both a member and a line in describe(), or it stays invisible by name.
class AllFields : public Component {
public:
    static constexpr const char* kTypeName = "AllFields";
    static void describe(TypeBuilder<AllFields>& t) {
        t.field<&AllFields::flag>("flag")
            .field<&AllFields::whole>("whole")
            .field<&AllFields::real>("real")
            .field<&AllFields::words>("words")
            .field<&AllFields::flat>("flat")
            .field<&AllFields::point>("point")
            .field<&AllFields::tint>("tint")
            .field<&AllFields::turn>("turn")
            .field<&AllFields::box>("box")
            .field<&AllFields::shade>("shade")
            .field<&AllFields::object>("object")
            .field<&AllFields::other>("other")
            .field<&AllFields::clip>("clip")
            .field<&AllFields::pair>("pair")
            .field<&AllFields::wholes>("wholes")
            .field<&AllFields::objects>("objects")
            .field<&AllFields::pairs>("pairs")
            .field<&AllFields::action>("action")
            .property<&AllFields::objectCount>("objectCount");
    }
    bool flag = false;
    int whole = 0;
    float real = 0;
    std::string words;
    Vec2 flat;
    Vec3 point;
    Color tint;
    Quat turn;
    Rect box;
    Shade shade = Shade::Dark;
    GameObject* object = nullptr;
    AllFields* other = nullptr;
    const AudioClip* clip = nullptr;
    Pair pair;
    std::vector<int> wholes;
    std::vector<GameObject*> objects;
    std::vector<Pair> pairs;
    Binding action;
    // Computed from the vector on each read, so it cannot drift from it; null entries count as
    // well.
    int objectCount() const { return int(objects.size()); }
};

// A described base first, then its own field.
class MoreFields : public AllFields {
public:
    static constexpr const char* kTypeName = "MoreFields";
    static void describe(TypeBuilder<MoreFields>& t) { t.base<AllFields>().field<&MoreFields::extra>("extra"); }
    int extra = 0;
};

// Operations of every bindable argument kind; each call is written down in fields a script can read.
class Receiver : public Component {
public:
    static constexpr const char* kTypeName = "Receiver";
    static void describe(TypeBuilder<Receiver>& t) {
        // The recorded values are bound as fields, the per-frame state as getters, and the
        // operations under names equal to their C++ names. The called() strings repeat those names
        // by hand, so a rename touches three places.
        t.field<&Receiver::calls>("calls")
            .field<&Receiver::lastOp>("lastOp")
            .field<&Receiver::lastInt>("lastInt")
            .field<&Receiver::lastFloat>("lastFloat")
            .field<&Receiver::lastBool>("lastBool")
            .field<&Receiver::lastString>("lastString")
            .field<&Receiver::lastObject>("lastObject")
            .field<&Receiver::lastComponent>("lastComponent")
            .property<&Receiver::frameCount>("frames")
            .property<&Receiver::holdingW>("holdingW")
            .op<&Receiver::_Nothing>("_Nothing")
            .op<&Receiver::_Int>("_Int")
            .op<&Receiver::_Float>("_Float")
            .op<&Receiver::_Bool>("_Bool")
            .op<&Receiver::_String>("_String")
            .op<&Receiver::_Object>("_Object")
            .op<&Receiver::_Component>("_Component")
            .op<&Receiver::_TimeScale>("_TimeScale")
            .op<&Receiver::_Load>("_Load")
            .op<&Receiver::_Log>("_Log");
    }
    int calls = 0;
    std::string lastOp;
    int lastInt = 0;
    float lastFloat = 0;
    bool lastBool = false;
    std::string lastString;
    GameObject* lastObject = nullptr;
    AllFields* lastComponent = nullptr;

    int frames = 0;
    bool heldW = false;
    int frameCount() const { return frames; }
    bool holdingW() const { return heldW; }
    void update() override {
        ++frames;
        // Sampled once per update, so holdingW() answers for the latest update and not for the
        // moment it is read.
        heldW = services().input.keyHeld("w");
    }

    void _Nothing() { called("_Nothing"); }
    void _Int(int v) { called("_Int"), lastInt = v; }
    void _Float(float v) { called("_Float"), lastFloat = v; }
    void _Bool(bool v) { called("_Bool"), lastBool = v; }
    // Taken by value, so the text can be moved into the field without a second copy.
    void _String(std::string v) { called("_String"), lastString = std::move(v); }
    void _Object(GameObject* o) { called("_Object"), lastObject = o; }
    void _Component(AllFields* c) { called("_Component"), lastComponent = c; }
    void _TimeScale(float s) { called("_TimeScale"), services().time.setTimeScale(s); }
    // The call is recorded before the load is requested, as with the other operations that reach a
    // service.
    void _Load(std::string scene) { called("_Load"), services().scenes.loadScene(scene); }
    void _Log(std::string line) { called("_Log"), services().log.write(line); }

private:
    // Shared first step of every operation. Only the matching last-value field is then written, so
    // the others keep older values: _Int(5) followed by _Bool(true) leaves calls at 2, lastOp at
    // "_Bool" and lastInt still at 5.
    void called(const char* op) {
        ++calls;
        lastOp = op;
    }
};

// What the game reads of pointers each frame: the touches (the first one's id, position and motion)
// and the mouse.
class InputProbe : public Component {
public:
    static constexpr const char* kTypeName = "InputProbe";
    static void describe(TypeBuilder<InputProbe>& t) {
        t.field<&InputProbe::touches>("touches")
            .field<&InputProbe::touchId>("touchId")
            .field<&InputProbe::touchAt>("touchAt")
            .field<&InputProbe::touchMoved>("touchMoved")
            .field<&InputProbe::mouseAt>("mouseAt")
            .field<&InputProbe::mouseHeld>("mouseHeld");
    }
    int touches = 0;
    // Stays -1 until an update has seen a touch.
    int touchId = -1;
    Vec2 touchAt, touchMoved, mouseAt;
    bool mouseHeld = false;
    void update() override {
        const Input& in = services().input;
        touches = in.touchCount();
        // Reading touch 0 needs at least one touch. With none, the id, position and motion keep
        // the last touch's values while touches falls to 0, so check touches before relying on
        // them.
        if (touches > 0) {
            touchId = in.touch(0).id;
            touchAt = in.touch(0).position;
            touchMoved = in.touch(0).delta;
        }
        mouseAt = in.mousePosition();
        mouseHeld = in.mouseHeld(0);
    }
};

// Pair is left out because it is not a component; it is reached through the fields of AllFields.
inline void registerAll(Registry& r) {
    r.add<Probe>();
    r.add<InputProbe>();
    r.add<AllFields>();
    r.add<MoreFields>();
    r.add<Receiver>();
}

}  // namespace probes
