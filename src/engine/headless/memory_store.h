#pragma once
// Preferences in a plain map, for unit tests of game components: same rules as the persistent store.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/prefs.h"

class MemoryStore final : public PreferencesStore {
public:
    int getInt(std::string_view key) override { return read<int>(key); }
    void setInt(std::string_view key, int value) override { put(key, value); }
    float getReal(std::string_view key) override { return read<float>(key); }
    void setReal(std::string_view key, float value) override { put(key, value); }
    bool getBytes(std::string_view key, std::vector<std::uint8_t>& out, std::size_t most = SIZE_MAX,
                  std::size_t* size = nullptr) override;
    void setBytes(std::string_view key, std::span<const std::uint8_t> bytes) override;
    void deleteAll() override { values_.clear(); }

private:
    using Value = std::variant<int, float, std::vector<std::uint8_t>>;

    // Gives zero for a missing key and also for one of another type: after setInt("a", 3),
    // getReal("a") returns 0, not 3.
    template <typename T>
    T read(std::string_view key) const {
        const auto it = values_.find(key);
        const T* value = it == values_.end() ? nullptr : std::get_if<T>(&it->second);
        return value ? *value : T{};
    }
    void put(std::string_view key, Value value);

    // std::less<> allows lookups by string_view without a temporary string.
    std::map<std::string, Value, std::less<>> values_;
};
