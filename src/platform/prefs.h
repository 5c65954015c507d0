#pragma once
// The persistent preferences store: a flat map from text keys to 32-bit ints or reals.
// Absent keys (and keys written with the other type) read 0. Writing replaces.
#include <string_view>

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual int getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual float getReal(std::string_view key) = 0;
    virtual void setReal(std::string_view key, float value) = 0;
    virtual void deleteAll() = 0;
    // Housekeeping the engine runs where a stall does not hurt (scene loads); game code never calls it.
    virtual void checkpoint() {}
};
