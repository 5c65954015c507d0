#pragma once
// Reading, writing and copying described fields by their kind: the one place that knows how each
// kind looks in JSON and how it is copied into a template copy.
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "platform/reflect.h"

class Audio;

// Where references found while reading go: the loader defers them until every object exists; the
// simulator resolves them at once.
class RefSink {
public:
    virtual ~RefSink() = default;
    virtual bool object(GameObject** slot, const nlohmann::json& v, std::string& err) = 0;
    virtual bool component(Component** slot, const TypeInfo& target, const nlohmann::json& v,
                           std::string& err) = 0;
    virtual bool binding(Binding* slot, const nlohmann::json& v, std::string& err) = 0;
    // An array is about to be read anew (an override replacing a template's): its old elements, and any
    // reference still pending inside them, go away.
    virtual void replacingArray(const ValueType& array, void* vec) {
        (void)array;
        (void)vec;
    }
};

struct Remap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* object(GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* component(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

namespace fieldops {
// The double nearest the shortest decimal of a float, so 0.1f prints as 0.1.
double shortFloat(float f);
// The address of a field inside a component or record.
void* address(const FieldInfo& f, void* owner);
bool fromJson(const ValueType& t, void* addr, const nlohmann::json& v, RefSink& refs,
              const Audio* audio, std::string& err);
nlohmann::json toJson(const ValueType& t, const void* addr);
nlohmann::json fieldToJson(const FieldInfo& f, const void* owner);
void copy(const ValueType& t, void* dst, const void* src, const Remap& remap);
const char* kindName(const ValueType& t);
// Checks that an argument in JSON suits an operation and fills it (objects through the sink).
bool argFromJson(const OperationInfo& op, const nlohmann::json& v, Arg& out,
                 const std::function<GameObject*(const std::string&)>& findObject, std::string& err);
}  // namespace fieldops
