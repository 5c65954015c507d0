#pragma once
// A developer log that keeps its lines (for tests and the simulator) and may echo them to stderr.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/log.h"

class CaptureLog final : public Log {
public:
    explicit CaptureLog(bool echo = false) : echo_(echo) {}
    void write(std::string_view line) override {
        lines_.emplace_back(line);
        if (echo_) std::fprintf(stderr, "[log] %.*s\n", int(line.size()), line.data());
    }
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines written since the previous call.
    std::vector<std::string> takeNew() {
        std::vector<std::string> out(lines_.begin() + long(taken_), lines_.end());
        taken_ = lines_.size();
        return out;
    }
    bool contains(std::string_view line) const {
        for (auto& l : lines_)
            if (l == line) return true;
        return false;
    }

private:
    bool echo_;
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
};
