#include "engine/headless/memory_store.h"

void MemoryStore::put(std::string_view key, Value value) {
    // Look up first: replacing must not build a std::string for the key.
    const auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

bool MemoryStore::getBytes(std::string_view key, std::vector<std::uint8_t>& out, std::size_t most, std::size_t* size) {
    const auto it = values_.find(key);
    const auto* bytes = it == values_.end() ? nullptr : std::get_if<std::vector<std::uint8_t>>(&it->second);
    if (size) *size = bytes ? bytes->size() : 0;
    if (!bytes || bytes->size() > most) {
        out.clear();
        return false;
    }
    out = *bytes;
    return true;
}

void MemoryStore::setBytes(std::string_view key, std::span<const std::uint8_t> bytes) {
    put(key, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}
