#include "engine/scene/field_ops.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/rotation.h"
#include "common/float_text.h"
#include "platform/audio.h"
#include "platform/scene.h"

using nlohmann::json;

namespace fieldops {
namespace {

// Fills out from an array holding between min and max numbers; out needs room for max. Entries
// past the array's length are left alone, so a caller can preset defaults for optional trailing
// values. On failure the numbers before the bad one have already been stored, which is why callers
// read into a local array and assign the target afterwards.
bool numbers(const json& v, float* out, std::size_t min, std::size_t max, std::string& err,
             const char* what) {
    if (!v.is_array() || v.size() < min || v.size() > max) {
        err = std::string("expected ") + what;
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            err = std::string("expected ") + what;
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

// Gives -1 for a character that is not a hex digit, which colorFromJson uses to tell a malformed
// colour from a valid one.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes either a hex string or an array of three or four numbers. The target is assigned only once
// the whole colour has been read, so a failure leaves it as it was.
bool colorFromJson(const json& v, Color& c, std::string& err) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {1, 1, 1, 1};
            // Each pass reads one two-digit channel. For "#ff8000" the channels are 255/255 = 1,
            // 128/255 = 0.502 and 0; at i = 2 the last digit index, 2 + 4 = 6, equals size - 1, so
            // it returns there with alpha still at its preset 1. With nine characters that test
            // first holds at i = 3. A bad digit breaks out to the error below.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) break;
                ch[i] = float(hi * 16 + lo) / 255.0f;
                if (i == 3 || 2 + i * 2 == s.size() - 1) {
                    c = {ch[0], ch[1], ch[2], ch[3]};
                    return true;
                }
            }
        }
        err = "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
        return false;
    }
    // The preset fourth value makes a three-number colour opaque. Array channels are stored as
    // given, not divided by 255 like the hex ones.
    float f[4] = {1, 1, 1, 1};
    if (!numbers(v, f, 3, 4, err, "a colour [r, g, b] or [r, g, b, a]")) return false;
    c = {f[0], f[1], f[2], f[3]};
    return true;
}

}  // namespace

// Yields null for a field that has no address function, so the result must be checked before use.
void* address(const FieldInfo& f, void* owner) { return f.address ? f.address(owner) : nullptr; }

// The phrases are worded to follow "expected " in the messages that fromJson builds.
const char* kindName(const ValueType& t) {
    switch (t.kind) {
        case FieldKind::Bool: return "a boolean";
        case FieldKind::Int: return "an integer";
        case FieldKind::Float: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Vec2: return "[x, y]";
        case FieldKind::Vec3: return "[x, y, z]";
        case FieldKind::Color: return "a colour";
        case FieldKind::Quat: return "angles [x, y, z]";
        case FieldKind::Rect: return "[x, y, width, height]";
        case FieldKind::Enum: return "an enumeration name or number";
        case FieldKind::Object: return "an object path, a template or null";
        case FieldKind::Component: return "a component path or null";
        case FieldKind::Record: return "an object of fields";
        case FieldKind::Binding: return "a binding {target, component, op, arg}";
        case FieldKind::Array: return "an array";
        case FieldKind::Clip: return "a clip name or null";
    }
    return "a value";
}

// Reads v into the value at addr. Nothing is rolled back on failure: record fields and array
// elements read before the bad one keep their new values. A null audio is allowed, but then every
// clip name is refused.
bool fromJson(const ValueType& t, void* addr, const json& v, RefSink& refs, const Audio* audio,
              std::string& err) {
    auto wrong = [&] {
        err = std::string("expected ") + kindName(t);
        return false;
    };
    switch (t.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return wrong();
            *static_cast<bool*>(addr) = v.get<bool>();
            return true;
        case FieldKind::Int: {
            if (!v.is_number()) return wrong();
            double d = v.get<double>();
            // Whole numbers are accepted however they are written, so 3.0 stores 3 while 2.5 is
            // refused. The range test has to come before the cast, because converting an
            // out-of-range double to int is undefined behaviour.
            if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return wrong();
            *static_cast<int*>(addr) = int(d);
            return true;
        }
        case FieldKind::Float:
            if (!v.is_number()) return wrong();
            *static_cast<float*>(addr) = v.get<float>();
            return true;
        case FieldKind::String:
            if (!v.is_string()) return wrong();
            *static_cast<std::string*>(addr) = v.get<std::string>();
            return true;
        case FieldKind::Vec2: {
            float f[2];
            if (!numbers(v, f, 2, 2, err, kindName(t))) return false;
            *static_cast<Vec2*>(addr) = {f[0], f[1]};
            return true;
        }
        case FieldKind::Vec3: {
            float f[3];
            if (!numbers(v, f, 3, 3, err, kindName(t))) return false;
            *static_cast<Vec3*>(addr) = {f[0], f[1], f[2]};
            return true;
        }
        // JSON gives three angles, which fromEuler turns into the stored quaternion; toJson writes
        // the four quaternion components instead.
        case FieldKind::Quat: {
            float f[3];
            if (!numbers(v, f, 3, 3, err, kindName(t))) return false;
            *static_cast<Quat*>(addr) = fromEuler(Vec3{f[0], f[1], f[2]});
            return true;
        }
        case FieldKind::Rect: {
            float f[4];
            if (!numbers(v, f, 4, 4, err, kindName(t))) return false;
            *static_cast<Rect*>(addr) = {f[0], f[1], f[2], f[3]};
            return true;
        }
        case FieldKind::Color: return colorFromJson(v, *static_cast<Color*>(addr), err);
        case FieldKind::Enum: {
            // Enum fields are accessed as int, so a described enum must have int as its underlying
            // type.
            int* slot = static_cast<int*>(addr);
            // A number is stored only if the enumeration has a name for it. Unlike the Int case, a
            // value written as 1.0 is refused, since it is not an integer in JSON.
            if (v.is_number_integer()) {
                int x = v.get<int>();
                if (!t.enumInfo->nameOf(x)) {
                    err = "no value " + std::to_string(x) + " in " + t.enumInfo->name;
                    return false;
                }
                *slot = x;
                return true;
            }
            if (v.is_string()) {
                // Names are compared exactly, including case.
                for (auto& [n, x] : t.enumInfo->values)
                    if (n == v.get_ref<const std::string&>()) {
                        *slot = x;
                        return true;
                    }
                err = "no value \"" + v.get<std::string>() + "\" in " + t.enumInfo->name;
                return false;
            }
            return wrong();
        }
        // The sink decides when the slot is filled. With a deferring sink, success here does not
        // mean that the pointer is set yet.
        case FieldKind::Object: return refs.object(static_cast<GameObject**>(addr), v, err);
        case FieldKind::Component:
            return refs.component(static_cast<Component**>(addr), *t.target(), v, err);
        case FieldKind::Binding: return refs.binding(static_cast<Binding*>(addr), v, err);
        case FieldKind::Clip: {
            auto* slot = static_cast<const AudioClip**>(addr);
            // An explicit null clears the clip, whereas an unknown name is an error and leaves the
            // old clip in place.
            if (v.is_null()) {
                *slot = nullptr;
                return true;
            }
            if (!v.is_string()) return wrong();
            const AudioClip* c = audio ? audio->clip(v.get<std::string>()) : nullptr;
            if (!c) {
                err = "no clip named \"" + v.get<std::string>() + "\"";
                return false;
            }
            *slot = c;
            return true;
        }
        // Only keys present in the JSON are visited, so fields that are not mentioned keep their
        // current values.
        case FieldKind::Record: {
            if (!v.is_object()) return wrong();
            for (auto it = v.begin(); it != v.end(); ++it) {
                const FieldInfo* f = t.target()->field(it.key());
                // Properties are refused together with unknown names: they are read through a
                // function and offer no address to write to.
                if (!f || f->isProperty()) {
                    err = "unknown field \"" + it.key() + "\" in " + t.target()->name;
                    return false;
                }
                if (!fromJson(f->type, f->address(addr), it.value(), refs, audio, err)) {
                    // Each level puts its own key or index in front, so the message ends up as a
                    // path from the outside in, such as "[2]: color: expected ...".
                    err = it.key() + ": " + err;
                    return false;
                }
            }
            return true;
        }
        case FieldKind::Array: {
            if (!v.is_array()) return wrong();
            // Must run before resize, while the old elements still exist and the sink can match
            // its pending slots against them. An empty array has no elements for a slot to lie in.
            if (t.size(addr) != 0) refs.replacingArray(t, addr);
            // Sized once before any element is read, because the element addresses handed to the
            // sink as slots must stay valid while the later elements are read.
            t.resize(addr, v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!fromJson(*t.element, t.at(addr, i), v[i], refs, audio, err)) {
                    err = "[" + std::to_string(i) + "]: " + err;
                    return false;
                }
            }
            return true;
        }
    }
    return wrong();
}

double shortFloat(float f) {
    if (!std::isfinite(f)) return 0;
    char buf[32];
    return std::strtod(std::string(buf, shortestFloatText(buf, buf + sizeof buf, f)).c_str(), nullptr);
}

// Object references come out as paths and clips as names, with null for an empty pointer; enums
// come out as their number.
json toJson(const ValueType& t, const void* addr) {
    // The accessors at and address take non-const pointers. The constness is dropped only to call
    // them, and nothing is written through the result.
    void* a = const_cast<void*>(addr);
    switch (t.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(addr);
        case FieldKind::Int: return *static_cast<const int*>(addr);
        case FieldKind::Float: return shortFloat(*static_cast<const float*>(addr));
        case FieldKind::String: return *static_cast<const std::string*>(addr);
        case FieldKind::Vec2: {
            auto v = *static_cast<const Vec2*>(addr);
            return json::array({shortFloat(v.x), shortFloat(v.y)});
        }
        case FieldKind::Vec3: {
            auto v = *static_cast<const Vec3*>(addr);
            return json::array({shortFloat(v.x), shortFloat(v.y), shortFloat(v.z)});
        }
        case FieldKind::Quat: {
            auto q = *static_cast<const Quat*>(addr);
            return json::array({shortFloat(q.x), shortFloat(q.y), shortFloat(q.z), shortFloat(q.w)});
        }
        case FieldKind::Rect: {
            auto r = *static_cast<const Rect*>(addr);
            return json::array({shortFloat(r.x), shortFloat(r.y), shortFloat(r.width), shortFloat(r.height)});
        }
        case FieldKind::Color: {
            auto c = *static_cast<const Color*>(addr);
            return json::array({shortFloat(c.r), shortFloat(c.g), shortFloat(c.b), shortFloat(c.a)});
        }
        case FieldKind::Enum: return *static_cast<const int*>(addr);
        case FieldKind::Object: {
            auto* o = *static_cast<GameObject* const*>(addr);
            return o ? json(o->path()) : json(nullptr);
        }
        case FieldKind::Component: {
            auto* c = *static_cast<Component* const*>(addr);
            // Only the path of the owning object is given; the component's type has to be known
            // from the field's description.
            return c ? json(c->gameObject().path()) : json(nullptr);
        }
        case FieldKind::Clip: {
            auto* c = *static_cast<const AudioClip* const*>(addr);
            return c ? json(c->name) : json(nullptr);
        }
        case FieldKind::Binding: {
            auto& b = *static_cast<const Binding*>(addr);
            return json{{"target", b.target ? json(b.target->path()) : json(nullptr)},
                        {"component", b.component},
                        {"op", b.op}};
        }
        case FieldKind::Record: {
            json o = json::object();
            // Properties are left out of records; fieldToJson is the function that reads them.
            for (auto& f : t.target()->fields)
                if (!f.isProperty()) o[f.name] = toJson(f.type, f.address(a));
            return o;
        }
        case FieldKind::Array: {
            json arr = json::array();
            for (std::size_t i = 0, n = t.size(addr); i < n; ++i) arr.push_back(toJson(*t.element, t.at(a, i)));
            return arr;
        }
    }
    return nullptr;
}

json fieldToJson(const FieldInfo& f, const void* owner) {
    if (f.isProperty()) {
        PropertyValue v = f.read(owner);
        return std::visit(
            [](auto&& x) -> json {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, Vec3>)
                    return json::array({shortFloat(x.x), shortFloat(x.y), shortFloat(x.z)});
                else if constexpr (std::is_same_v<X, Rect>)
                    return json::array({shortFloat(x.x), shortFloat(x.y), shortFloat(x.width), shortFloat(x.height)});
                else if constexpr (std::is_same_v<X, float>) return shortFloat(x);
                else return x;
            },
            v);
    }
    return toJson(f.type, f.address(const_cast<void*>(owner)));
}

// Assigns over an existing object at dst, which must already be constructed. Pointers to objects
// and components found in remap are redirected, and others are kept, so a reference to something
// outside the copied tree still points there.
void copy(const ValueType& t, void* dst, const void* src, const Remap& remap) {
    switch (t.kind) {
        case FieldKind::Bool: *static_cast<bool*>(dst) = *static_cast<const bool*>(src); return;
        case FieldKind::Int:
        case FieldKind::Enum: *static_cast<int*>(dst) = *static_cast<const int*>(src); return;
        case FieldKind::Float: *static_cast<float*>(dst) = *static_cast<const float*>(src); return;
        case FieldKind::String:
            *static_cast<std::string*>(dst) = *static_cast<const std::string*>(src);
            return;
        case FieldKind::Vec2: *static_cast<Vec2*>(dst) = *static_cast<const Vec2*>(src); return;
        case FieldKind::Vec3: *static_cast<Vec3*>(dst) = *static_cast<const Vec3*>(src); return;
        case FieldKind::Quat: *static_cast<Quat*>(dst) = *static_cast<const Quat*>(src); return;
        case FieldKind::Rect: *static_cast<Rect*>(dst) = *static_cast<const Rect*>(src); return;
        case FieldKind::Color: *static_cast<Color*>(dst) = *static_cast<const Color*>(src); return;
        case FieldKind::Clip:
            *static_cast<const AudioClip**>(dst) = *static_cast<const AudioClip* const*>(src);
            return;
        case FieldKind::Object:
            *static_cast<GameObject**>(dst) = remap.object(*static_cast<GameObject* const*>(src));
            return;
        case FieldKind::Component:
            *static_cast<Component**>(dst) = remap.component(*static_cast<Component* const*>(src));
            return;
        case FieldKind::Binding: {
            auto& d = *static_cast<Binding*>(dst);
            // The whole binding is copied first and its four pointers are redirected afterwards. A
            // pointer member added to Binding or its argument also needs a line here, or a copy
            // would go on acting on the original.
            d = *static_cast<const Binding*>(src);
            d.target = remap.object(d.target);
            d.targetComponent = remap.component(d.targetComponent);
            d.arg.object = remap.object(d.arg.object);
            d.arg.component = remap.component(d.arg.component);
            return;
        }
        // Goes field by field instead of assigning the struct, so that references nested inside
        // are remapped too. Members without a description are not copied.
        case FieldKind::Record:
            for (auto& f : t.target()->fields)
                if (!f.isProperty())
                    copy(f.type, f.address(dst), f.address(const_cast<void*>(src)), remap);
            return;
        case FieldKind::Array: {
            std::size_t n = t.size(src);
            // Gives dst the source's length before its elements are addressed; an empty source
            // leaves an empty array.
            t.resize(dst, n);
            for (std::size_t i = 0; i < n; ++i)
                copy(*t.element, t.at(dst, i), t.at(const_cast<void*>(src), i), remap);
            return;
        }
    }
}

// Checks v against the argument kind the operation declares. Cases that break out reach the
// general type message at the end, while those with a more precise message return directly.
bool argFromJson(const OperationInfo& op, const json& v, Arg& out,
                 const std::function<GameObject*(const std::string&)>& findObject, std::string& err) {
    // Reset first, so no value of an earlier argument survives, even when the call fails.
    out = Arg{};
    out.kind = op.arg;
    switch (op.arg) {
        case Arg::Kind::None:
            if (!v.is_null()) {
                err = op.name + " takes no argument";
                return false;
            }
            return true;
        case Arg::Kind::Bool:
            if (!v.is_boolean()) break;
            out.b = v.get<bool>();
            return true;
        case Arg::Kind::Int:
            // Accepts 2.0 as 2 and refuses 2.5, as fromJson does for integers.
            if (!v.is_number() || v.get<double>() != std::floor(v.get<double>())) break;
            out.i = v.get<int>();
            return true;
        case Arg::Kind::Float:
            if (!v.is_number()) break;
            out.f = v.get<float>();
            return true;
        case Arg::Kind::String:
            if (!v.is_string()) break;
            out.s = v.get<std::string>();
            return true;
        case Arg::Kind::Object:
        case Arg::Kind::Component: {
            // Null is a valid reference argument and leaves the object and component as the reset
            // set them.
            if (v.is_null()) return true;
            if (!v.is_string()) break;
            GameObject* o = findObject(v.get<std::string>());
            if (!o) {
                err = "no object at \"" + v.get<std::string>() + "\"";
                return false;
            }
            out.object = o;
            // JSON names a component by the path of its object; the operation's declared type
            // picks the component on it. The object is recorded as well.
            if (op.arg == Arg::Kind::Component) {
                out.component = o->findComponent(*op.argComponentType());
                if (!out.component) {
                    err = "no " + op.argComponentType()->name + " on \"" + v.get<std::string>() + "\"";
                    return false;
                }
            }
            return true;
        }
    }
    // Indexed by the numeric value of Arg::Kind, so the entries must stay in the order of that
    // enumeration.
    static const char* names[] = {"no argument", "a boolean", "an integer", "a number",
                                  "a string", "an object path", "a component path"};
    err = op.name + " takes " + names[int(op.arg)];
    return false;
}

}  // namespace fieldops
