#pragma once
// Developer log: diagnostic lines for developers, never shown to the player.
#include <string_view>

class Log {
public:
    virtual ~Log() = default;
    virtual void write(std::string_view line) = 0;
};
