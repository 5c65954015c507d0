#pragma once
// The component registry: type name -> description and factory. The game registers its components,
// each back end registers the platform components it implements (a later registration of a name
// replaces the earlier one, so the Bullet back end can take over from the headless one).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene.h"

class Registry {
public:
    struct Entry {
        const TypeInfo* type = nullptr;
        unsigned hooks = 0;
        std::function<std::unique_ptr<Component>()> make;
    };

    // A concrete component type, described by itself.
    template <class T> void add() { addAs<T, T>(); }
    // A back-end class Impl for the described (usually abstract) platform type Base.
    template <class Base, class Impl> void addAs() {
        Entry e;
        e.type = &typeOf<Base>();
        e.hooks = hookFlagsOf<Impl>();
        e.make = [] { return std::unique_ptr<Component>(new Impl()); };
        entries_[e.type->name] = std::move(e);
    }
    template <class Base, class Impl, class Factory> void addAs(Factory f) {
        Entry e;
        e.type = &typeOf<Base>();
        e.hooks = hookFlagsOf<Impl>();
        e.make = [f] { return std::unique_ptr<Component>(f()); };
        entries_[e.type->name] = std::move(e);
    }

    const Entry* find(std::string_view name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }
    Component* create(GameObject& on, const Entry& e) const {
        return on.attach(e.make(), *e.type, e.hooks);
    }
    const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, Entry, std::less<>> entries_;
};
