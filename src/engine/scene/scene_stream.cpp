// Scene files built straight from the parser's events: objects and components are made as their
// keys arrive, and only each field's own value is held as a (small) JSON value while it is read.
// A big scene never exists as a document.
//
// The stream takes the keys in the order our files write them (an object's name and pose, its
// components, then its children; an instance's "template" first, then name and pose, overrides,
// children; a component's "type" may come anywhere). Anything else, and any fault, makes it give
// up: the caller then loads the same text through the document path, which accepts every key
// order and words every message, so both paths build the same scene or report the same fault.
#include "engine/scene/scene_build.h"

namespace {

// One value collected from the events, the way the document parser would have made it.
class ValueCapture {
public:
    void reset() {
        root_ = json();
        open_.clear();
    }
    // Each returns true when the value is complete.
    bool scalar(json v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return true;
        }
        add(std::move(v));
        return false;
    }
    void open(json container) {
        if (open_.empty()) {
            root_ = std::move(container);
            open_.push_back(&root_);
        } else {
            open_.push_back(add(std::move(container)));
        }
    }
    bool close() {
        open_.pop_back();
        return open_.empty();
    }
    void key(std::string k) { key_ = std::move(k); }
    json& value() { return root_; }

private:
    // Only the innermost open container grows, so pointers to the outer ones stay valid.
    json* add(json v) {
        json& top = *open_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        json& slot = top[key_];  // a repeated key keeps the last value, as the document parser does
        slot = std::move(v);
        return &slot;
    }
    json root_;
    std::vector<json*> open_;
    std::string key_;
};

}  // namespace

class SceneStream final : public nlohmann::json_sax<json> {
public:
    SceneStream(SceneFiles::Build& b, const std::string& file) : b_(b), ctx_{&file, nullptr} {}

    bool finished() const { return sawObjects_; }

    // ---- scalars ----
    bool null() override { return scalar(nullptr); }
    bool boolean(bool v) override { return scalar(v); }
    bool number_integer(number_integer_t v) override { return scalar(v); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(v); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(v); }
    bool string(string_t& v) override { return scalar(std::move(v)); }
    bool binary(binary_t&) override { return false; }

    // ---- containers ----
    bool start_object(std::size_t) override {
        if (++depth_ > kMaxFileNesting) return false;
        if (capturing_) {
            capture_.open(json::object());
            return true;
        }
        if (frames_.empty()) {
            frames_.push_back({Kind::Document});
            return true;
        }
        Frame& f = frames_.back();
        if (expect_ != Kind::None) return false;
        if (f.kind == Kind::Objects) frames_.push_back({Kind::Object, nullptr});
        else if (f.kind == Kind::Children) frames_.push_back({Kind::Object, f.parent});
        else if (f.kind == Kind::Components) frames_.push_back({Kind::Component, f.parent});
        else return false;
        return true;
    }
    bool end_object() override {
        --depth_;
        if (capturing_) return capture_.close() ? deliver() : true;
        Frame& f = frames_.back();
        if (f.kind == Kind::Object && !f.object && !f.instance) f.object = b_.scene.createObject("Object", f.parent);
        if (f.kind == Kind::Component && !f.component) return false;  // no "type"
        if (f.kind == Kind::Document && !sawObjects_) return false;
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (++depth_ > kMaxFileNesting) return false;
        if (capturing_) {
            capture_.open(json::array());
            return true;
        }
        if (expect_ == Kind::None || frames_.empty()) return false;
        GameObject* owner = frames_.back().object;
        frames_.push_back({expect_, owner});
        expect_ = Kind::None;
        return true;
    }
    bool end_array() override {
        --depth_;
        if (capturing_) return capture_.close() ? deliver() : true;
        frames_.pop_back();
        return true;
    }

    bool key(string_t& k) override {
        if (capturing_) {
            capture_.key(std::move(k));
            return true;
        }
        Frame& f = frames_.back();
        if (std::find(f.keys.begin(), f.keys.end(), k) != f.keys.end()) return false;  // repeated key
        f.keys.push_back(k);
        switch (f.kind) {
            case Kind::Document:
                if (k == "objects") {
                    sawObjects_ = true;
                    expect_ = Kind::Objects;
                    return true;
                }
                return startCapture(std::move(k));  // other keys are not read
            case Kind::Object: return objectKey(f, std::move(k));
            case Kind::Component: return startCapture(std::move(k));
            default: return false;
        }
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class Kind { None, Document, Objects, Object, Components, Component, Children };
    // Where an object's keys may come: each no earlier than the one before.
    enum Rank { kTemplate, kOwn, kComponents, kOverrides, kChildren };
    struct Frame {
        Kind kind;
        GameObject* parent = nullptr;  // objects: the parent; arrays and components: the owner
        GameObject* object = nullptr;  // objects: made at its first key (or its end)
        Component* component = nullptr;
        bool instance = false;
        int rank = kTemplate;
        std::string templateName;
        std::vector<std::string> keys;
        std::vector<std::pair<std::string, json>> early;  // a component's fields before its "type"
    };

    bool objectKey(Frame& f, std::string k) {
        if (!f.object && !f.instance) {
            if (k == "template") {
                f.instance = true;
                return startCapture(std::move(k));
            }
            f.object = b_.scene.createObject("Object", f.parent);
        }
        const auto& allowed = f.instance ? kInstanceKeys : kObjectKeys;
        if (!allowed.count(k)) return false;
        const int rank = k == "components" ? kComponents : k == "overrides" ? kOverrides : k == "children" ? kChildren : kOwn;
        // An instance applies its own keys, then overrides, then children; a plain object makes its
        // components before its children. Only those orders are taken.
        if (rank < f.rank && !(rank == kOwn && !f.instance)) return false;
        f.rank = std::max(f.rank, rank);
        if (k == "components") expect_ = Kind::Components;
        else if (k == "children") expect_ = Kind::Children;
        else return startCapture(std::move(k));
        return true;
    }

    bool scalar(json v) {
        if (capturing_) return capture_.scalar(std::move(v)) ? deliver() : true;
        return false;  // a bare value where objects, components or children belong
    }

    bool startCapture(std::string k) {
        capturing_ = true;
        captureKey_ = std::move(k);
        capture_.reset();
        return true;
    }

    // A whole value for the innermost frame's last key.
    bool deliver() {
        capturing_ = false;
        Frame& f = frames_.back();
        json& v = capture_.value();
        const std::string& k = captureKey_;
        switch (f.kind) {
            case Kind::Document: return true;
            case Kind::Object:
                if (k == "template") {
                    if (!v.is_string()) return false;
                    f.templateName = v.get<std::string>();
                    f.object = b_.instantiate(f.templateName, f.parent, ctx_, false);
                    return f.object != nullptr;
                }
                if (k == "name") {
                    if (!v.is_string()) return false;
                    f.object->setName(v.get<std::string>());
                    return true;
                }
                if (k == "overrides") return b_.applyOverrides(*f.object, v, f.templateName, ctx_);
                return b_.readPoseKey(*f.object, k, v, ctx_);
            case Kind::Component: return componentValue(f, k, v);
            default: return false;
        }
    }

    bool componentValue(Frame& f, const std::string& k, json& v) {
        if (k == "type") {
            if (!v.is_string()) return false;
            const Registry::Entry* e = b_.files.registry().find(v.get_ref<const std::string&>());
            if (!e) return false;
            f.component = b_.files.registry().create(*f.parent, *e);
            for (auto& [key, value] : f.early)
                if (!b_.readField(*f.component, key, value, ctx_)) return false;
            f.early.clear();
            return true;
        }
        if (!f.component) {
            f.early.emplace_back(k, std::move(v));
            return true;
        }
        return b_.readField(*f.component, k, v, ctx_);
    }

    SceneFiles::Build& b_;
    SceneFiles::Build::Ctx ctx_;
    std::vector<Frame> frames_;
    Kind expect_ = Kind::None;  // the container a structural key announced
    bool capturing_ = false;
    std::string captureKey_;
    ValueCapture capture_;
    std::size_t depth_ = 0;
    bool sawObjects_ = false;
};

bool SceneFiles::streamScene(Scene& scene, std::string_view text, const std::string& file) {
    std::string error;
    Build b(*this, scene, error);
    SceneStream stream(b, file);
    if (!json::sax_parse(text.begin(), text.end(), &stream, nlohmann::detail::input_format_t::json, true))
        return false;
    return stream.finished() && b.resolve();
}
