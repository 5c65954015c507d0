#pragma once
// Type descriptions: each component (and each nested record) declares, once, its fields in their
// declared order and its public operations. The scene loader, template copies, button bindings and
// the simulator all work from these descriptions; nothing parses a component by hand.
//
//   static void describe(TypeBuilder<Entrada>& t) {
//       t.field<&Entrada::velocidad>("velocidad");
//       t.op<&Entrada::_Encendido>("_Encendido");
//   }
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/vec.h"

class Component;
class GameObject;
struct TypeInfo;
struct AudioClip;

enum class FieldKind {
    Bool, Int, Float, String, Vec2, Vec3, Color, Quat, Rect,
    Enum,       // stored as an int-sized enumeration
    Object,     // GameObject* (a path in a file, or a template)
    Component,  // pointer to a component of a described type (a path in a file)
    Record,     // nested described struct
    Binding,    // a bound operation (see Binding below)
    Clip,       // const AudioClip* (a clip name in a file)
    Array,      // std::vector of any of the above
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* nameOf(int v) const {
        for (auto& [n, x] : values)
            if (x == v) return &n;
        return nullptr;
    }
};

// A value as read from a field or property, or passed to an operation.
struct Arg {
    enum class Kind { None, Bool, Int, Float, String, Object, Component };
    Kind kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    GameObject* object = nullptr;
    Component* component = nullptr;
};

using PropertyValue = std::variant<bool, int, float, Vec3, Rect, std::string>;

// What a field holds, independent of where it lives.
struct ValueType {
    FieldKind kind = FieldKind::Int;
    const EnumInfo* enumInfo = nullptr;       // Enum
    // Component target type, or Record type; looked up lazily because types may refer to each other.
    const TypeInfo& (*targetFn)() = nullptr;
    const TypeInfo* target() const { return targetFn ? &targetFn() : nullptr; }
    // Array: element type and type-erased vector access.
    std::shared_ptr<const ValueType> element;
    std::size_t (*size)(const void* vec) = nullptr;
    void (*resize)(void* vec, std::size_t n) = nullptr;
    void* (*at)(void* vec, std::size_t i) = nullptr;
};

struct FieldInfo {
    std::string name;
    ValueType type;
    // Address of the value inside its owner; the owner is a Component* for component types and the
    // record itself for records. Null for read-only properties.
    std::function<void*(void*)> address;
    std::function<PropertyValue(const void*)> read;  // read-only properties only
    bool isProperty() const { return !address; }
};

struct OperationInfo {
    std::string name;
    Arg::Kind arg = Arg::Kind::None;
    const TypeInfo& (*argComponentTypeFn)() = nullptr;  // Arg::Kind::Component
    const TypeInfo* argComponentType() const { return argComponentTypeFn ? &argComponentTypeFn() : nullptr; }
    std::function<void(Component&, const Arg&)> invoke;
};

struct TypeInfo {
    std::string name;
    bool isComponent = false;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    bool (*isInstance)(const Component*) = nullptr;  // components: dynamic type test
    unsigned hooks = 0;                               // components: HookFlags it overrides

    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OperationInfo* operation(std::string_view n) const {
        for (auto& o : operations)
            if (o.name == n) return &o;
        return nullptr;
    }
};

// A button or event binding: target object, component type, operation and argument, resolved when
// the scene loads so that pressing costs one call.
struct Binding {
    GameObject* target = nullptr;
    std::string component;
    std::string op;
    Arg arg;
    // Resolved by the loader.
    Component* targetComponent = nullptr;
    const OperationInfo* operation = nullptr;
    void invoke() const;
};

template <class T> const TypeInfo& typeOf();
template <class E> const EnumInfo& enumOf();
template <class T> unsigned hookFlagsOf();  // defined with Component

namespace reflect_detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T>
concept Described = requires { &T::describe; };

template <class T> ValueType valueTypeOf();

template <class V> std::shared_ptr<const ValueType> elementOf() {
    return std::make_shared<const ValueType>(valueTypeOf<V>());
}

template <class T> ValueType valueTypeOf() {
    ValueType t;
    if constexpr (std::is_same_v<T, bool>) t.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int>) t.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<T, float>) t.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<T, std::string>) t.kind = FieldKind::String;
    else if constexpr (std::is_same_v<T, Vec2>) t.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<T, Vec3>) t.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<T, Color>) t.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<T, Quat>) t.kind = FieldKind::Quat;
    else if constexpr (std::is_same_v<T, Rect>) t.kind = FieldKind::Rect;
    else if constexpr (std::is_same_v<T, Binding>) t.kind = FieldKind::Binding;
    else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == sizeof(int), "enumerations are int-sized");
        t.kind = FieldKind::Enum;
        t.enumInfo = &enumOf<T>();
    } else if constexpr (std::is_same_v<T, GameObject*>) t.kind = FieldKind::Object;
    else if constexpr (std::is_same_v<T, const AudioClip*>) t.kind = FieldKind::Clip;
    else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
        t.kind = FieldKind::Component;
        t.targetFn = &typeOf<std::remove_pointer_t<T>>;
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        t.kind = FieldKind::Array;
        t.element = elementOf<E>();
        t.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
        t.resize = [](void* v, std::size_t n) { static_cast<T*>(v)->resize(n); };
        t.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    } else if constexpr (Described<T>) {
        t.kind = FieldKind::Record;
        t.targetFn = &typeOf<T>;
    } else {
        static_assert(sizeof(T) == 0, "field type cannot be described");
    }
    return t;
}

template <class M> struct MemberOf;
template <class C, class V> struct MemberOf<V C::*> {
    using Class = C;
    using Value = V;
};

template <class F> struct OpTraits;
template <class C> struct OpTraits<void (C::*)()> {
    using Class = C;
    using Param = void;
};
template <class C, class P> struct OpTraits<void (C::*)(P)> {
    using Class = C;
    using Param = std::remove_cvref_t<P>;
};

template <class R> PropertyValue toProperty(R v) {
    if constexpr (std::is_enum_v<R>) return static_cast<int>(v);
    else if constexpr (std::is_same_v<R, double>) return static_cast<float>(v);
    else return v;
}
}  // namespace reflect_detail

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Declares every field and operation of a described base class, in its order, first.
    template <class Base> TypeBuilder& base() {
        static_assert(std::is_base_of_v<Base, T>);
        const TypeInfo& b = typeOf<Base>();
        info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
        info_.operations.insert(info_.operations.end(), b.operations.begin(), b.operations.end());
        return *this;
    }

    template <auto Member> TypeBuilder& field(std::string name) {
        using M = reflect_detail::MemberOf<decltype(Member)>;
        using V = typename M::Value;
        using C = typename M::Class;
        FieldInfo f;
        f.name = std::move(name);
        f.type = reflect_detail::valueTypeOf<V>();
        f.address = [](void* owner) -> void* { return &(ownerAs<C>(owner)->*Member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A read-only value computed by a const member function (shown by the simulator).
    template <auto Getter> TypeBuilder& property(std::string name) {
        FieldInfo f;
        f.name = std::move(name);
        using R = std::remove_cvref_t<decltype((std::declval<const T&>().*Getter)())>;
        if constexpr (std::is_same_v<R, double>) f.type = reflect_detail::valueTypeOf<float>();
        else f.type = reflect_detail::valueTypeOf<R>();
        f.read = [](const void* owner) -> PropertyValue {
            const T* self = ownerAs<T>(const_cast<void*>(owner));
            return reflect_detail::toProperty((self->*Getter)());
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <auto Fn> TypeBuilder& op(std::string name) {
        using Tr = reflect_detail::OpTraits<decltype(Fn)>;
        using C = typename Tr::Class;
        using P = typename Tr::Param;
        OperationInfo o;
        o.name = std::move(name);
        if constexpr (std::is_void_v<P>) {
            o.arg = Arg::Kind::None;
            o.invoke = [](Component& c, const Arg&) { (static_cast<C&>(c).*Fn)(); };
        } else if constexpr (std::is_same_v<P, bool>) {
            o.arg = Arg::Kind::Bool;
            o.invoke = [](Component& c, const Arg& a) { (static_cast<C&>(c).*Fn)(a.b); };
        } else if constexpr (std::is_same_v<P, int>) {
            o.arg = Arg::Kind::Int;
            o.invoke = [](Component& c, const Arg& a) { (static_cast<C&>(c).*Fn)(a.i); };
        } else if constexpr (std::is_same_v<P, float>) {
            o.arg = Arg::Kind::Float;
            o.invoke = [](Component& c, const Arg& a) { (static_cast<C&>(c).*Fn)(a.f); };
        } else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
            o.arg = Arg::Kind::String;
            o.invoke = [](Component& c, const Arg& a) { (static_cast<C&>(c).*Fn)(a.s); };
        } else if constexpr (std::is_same_v<P, GameObject*>) {
            o.arg = Arg::Kind::Object;
            o.invoke = [](Component& c, const Arg& a) { (static_cast<C&>(c).*Fn)(a.object); };
        } else if constexpr (std::is_pointer_v<P> &&
                             std::is_base_of_v<Component, std::remove_pointer_t<P>>) {
            o.arg = Arg::Kind::Component;
            o.argComponentTypeFn = &typeOf<std::remove_pointer_t<P>>;
            o.invoke = [](Component& c, const Arg& a) {
                (static_cast<C&>(c).*Fn)(static_cast<P>(a.component));
            };
        } else {
            static_assert(sizeof(P) == 0, "operation argument cannot be bound");
        }
        info_.operations.push_back(std::move(o));
        return *this;
    }

private:
    template <class C> static C* ownerAs(void* owner) {
        if constexpr (std::is_base_of_v<Component, C>)
            return static_cast<C*>(static_cast<Component*>(owner));
        else
            return static_cast<C*>(owner);
    }
    TypeInfo& info_;
};

// Builds (once) and returns the description of a component or record type. The type provides
//   static constexpr const char* kTypeName = "...";  static void describe(TypeBuilder<T>&);
template <class T> const TypeInfo& typeOf() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = T::kTypeName;
        if constexpr (std::is_base_of_v<Component, T>) {
            i.isComponent = true;
            i.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            i.hooks = hookFlagsOf<T>();
        }
        TypeBuilder<T> b(i);
        T::describe(b);
        return i;
    }();
    return info;
}

// Enumerations provide a specialisation of this trait:
//   template <> struct EnumNames<TipoTraccion> { static EnumInfo make(); };
template <class E> struct EnumNames;
template <class E> const EnumInfo& enumOf() {
    static const EnumInfo info = EnumNames<E>::make();
    return info;
}
