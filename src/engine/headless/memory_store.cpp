#include "engine/headless/memory_store.h"

void MemoryStore::put(std::string_view key, Value value) {
    // Look up first: replacing must not build a std::string for the key.
    const auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}
