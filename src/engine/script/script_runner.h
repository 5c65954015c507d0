#pragma once
// The script protocol shared by the headless simulator and the windowed game: JSON lines in, one
// JSON line out per query. The command table and its handlers live here once; a host supplies what
// differs (how a frame runs, where pointers enter, screenshots and the window's size), so every line
// behaves the same in both.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/vec.h"
#include "engine/ui/pointer_feed.h"

class Audio;
class CaptureLog;
class Engine;
class Registry;

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual Engine& engine() = 0;
    virtual const Registry& registry() = 0;
    virtual CaptureLog& log() = 0;
    // Clips that field values may name (null: none).
    virtual const Audio* audio() = 0;
    // One frame of `dt` seconds (drawn and shown where there is a window).
    virtual void frame(float dt) = 0;
    // A raw pointer event, on the path a real pointer takes. `id` is PointerFeed's (checked).
    virtual void pointer(PointerPhase phase, int id, Vec2 at) = 0;
    // The lowest touch id not held, or -1.
    virtual int freeTouch() const = 0;
    // Writes the frame as it stands; the simulator has none and succeeds silently.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    virtual bool resize(int width, int height, std::string& error) = 0;
    // The player closed the window: the script stops where it is.
    virtual bool stopRequested() const { return false; }
};

// A line the game adds to the protocol (the engine knows none of the game's own): `run` returns
// false with a message for a bad line; it may print nothing.
struct ExtraScriptCommand {
    std::string key;
    std::vector<std::string> allowed;  // besides the key itself
    std::function<bool(const nlohmann::json& line, std::string& error)> run;
};

class ScriptRunner {
public:
    ScriptRunner(ScriptHost& host, float dt, std::ostream& out, std::ostream& err,
                 std::vector<ExtraScriptCommand> extra = {});
    // Exit status: 0 after the last line, 2 after a bad one (the message names its line).
    int run(std::istream& in);

private:
    using json = nlohmann::json;
    struct Command;
    static const std::vector<Command>& commands();

    int fail(const std::string& msg);
    bool bad(const std::string& msg);
    void print(const json& v);
    void printText(const std::string& value);
    bool dispatch(const json& j);
    bool frames(long n);

    class Scene* needScene();
    bool str(const json& j, const char* key, std::string& out);
    class GameObject* object(const json& j, const char* key);
    class Component* component(const json& j, GameObject& o);
    // The object at `key` and the component named by "component" on it.
    Component* component(const json& j, const char* key);
    // The field named by "field" on `c`.
    const struct FieldInfo* field(const json& j, const Component& c);

    // One handler per command, in the order of the protocol's table.
    bool doScene(const json& j);
    bool doFrames(const json& j);
    bool doSeconds(const json& j);
    bool doCall(const json& j);
    bool doPress(const json& j);
    bool doRelease(const json& j);
    bool doPointer(const json& j);
    bool doKey(const json& j);
    bool doGet(const json& j);
    bool doSet(const json& j);
    bool doActive(const json& j);
    bool doText(const json& j);
    bool doEnabled(const json& j);
    bool doPose(const json& j);
    bool doFind(const json& j);
    bool doPrefs(const json& j);
    bool doSetInt(const json& j);
    bool doSetReal(const json& j);
    bool doLog(const json& j);
    bool doTimeScale(const json& j);
    bool doSceneName(const json& j);
    bool doScreenshot(const json& j);
    bool doSize(const json& j);
    bool doUntil(const json& j);

    ScriptHost& host_;
    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    float dt_;
    int line_ = 0;
    std::string pendingScene_;
    int pendingSceneLine_ = 0;
    std::map<std::string, int> pressed_;  // widget path -> the touch id pressing it
    std::vector<ExtraScriptCommand> extra_;
    json* captured_ = nullptr;  // while `until` asks its query: where the answer goes instead of out
};
