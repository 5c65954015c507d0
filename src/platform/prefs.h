#pragma once
// The persistent preferences store: a flat map from text keys to 32-bit ints, reals or byte strings
// (recorded runs). Absent keys (and keys written with another type) read 0, or no bytes. Writing replaces.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual int getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual float getReal(std::string_view key) = 0;
    virtual void setReal(std::string_view key, float value) = 0;
    // False, with `out` emptied, when the key holds no bytes, or more than `most`: a value that large
    // is not handed over (a damaged or forged save cannot make its reader copy or decode it whole),
    // and `size`, when given, is set to its size (0 when absent). Stores that keep no bytes (small test fakes) report
    // every key absent.
    virtual bool getBytes(std::string_view key, std::vector<std::uint8_t>& out, std::size_t most = SIZE_MAX,
                          std::size_t* size = nullptr) {
        (void)key;
        (void)most;
        out.clear();
        if (size) *size = 0;
        return false;
    }
    virtual void setBytes(std::string_view key, std::span<const std::uint8_t> bytes) {
        (void)key;
        (void)bytes;
    }
    virtual void deleteAll() = 0;
    // Housekeeping the engine runs where a stall does not hurt (scene loads); game code never calls it.
    virtual void checkpoint() {}
};
