#include "common/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/float_text.h"

namespace {

// Tracks the full length while copying only what fits, so callers learn the size they need.
struct Writer {
    char* out;
    int capacity;
    int length = 0;

    // One byte is always held back for the terminator. Once a piece is cut, length exceeds the
    // space and later pieces copy nothing: with capacity 4, "12345" stores "123" but counts 5.
    void put(std::string_view s) {
        const int room = std::max(0, capacity - 1 - length);
        const int n = std::min(room, static_cast<int>(s.size()));
        if (n > 0) std::memcpy(out + length, s.data(), static_cast<size_t>(n));
        length += static_cast<int>(s.size());
    }
    void zeros(int count) {
        for (int i = 0; i < count; ++i) put("0");
    }
    int finish() {
        // When the text was cut, length lies past the buffer, so the terminator goes in the last
        // byte instead.
        if (capacity > 0) out[std::min(length, capacity - 1)] = '\0';
        return length;
    }
};

void writeNumber(Writer& w, double value, std::string_view format) {
    if (!std::isfinite(value)) {
        w.put(std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity");
        return;
    }

    int minDigits = 1;
    bool truncate = false;
    if (format == "00") {
        minDigits = 2;
    } else if (format == "000") {
        minDigits = 3;
    } else if (format == "D2") {
        minDigits = 2;
        truncate = true;
    }

    // std::round rounds halves away from zero and, unlike floor(v + 0.5), is exact near .5.
    const double whole = truncate ? std::trunc(value) : std::round(value);
    // The largest double has 309 integer digits.
    char digits[kNumberTextCapacity];
    const int count = static_cast<int>(wholeNumberText(digits, digits + sizeof digits, whole) - digits);
    if (whole < 0) w.put("-");
    w.zeros(minDigits - count);
    w.put({digits, static_cast<size_t>(count)});
}

}  // namespace

int formatNumberTo(char* out, int capacity, double value, std::string_view format) {
    Writer w{out, capacity};
    writeNumber(w, value, format);
    return w.finish();
}

std::string formatNumber(double value, std::string_view format) {
    char buf[kNumberTextCapacity];
    const int n = formatNumberTo(buf, sizeof buf, value, format);
    return {buf, static_cast<size_t>(n)};
}

namespace {
// NaN is tested first because std::clamp would pass it through; infinities clamp to the limits.
double clockPart(double v, double most) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, most); }
}  // namespace

ShownTime shownTime(double minutes, double seconds) {
    if (minutes > kClockMaxMinutes) return {kClockMaxMinutes, kClockMaxSeconds};
    return {std::round(clockPart(minutes, kClockMaxMinutes)), std::round(clockPart(seconds, kClockMaxSeconds))};
}

bool isBestTime(double minutes, double seconds) {
    if (!std::isfinite(minutes) || !std::isfinite(seconds)) return false;
    if (minutes < 0 || seconds < 0 || minutes > kClockMaxMinutes || seconds >= 60) return false;
    const ShownTime t = shownTime(minutes, seconds);
    return t.minutes > 0 || t.seconds > 0;
}

int compareShown(ShownTime a, ShownTime b) {
    // Seconds count only when the minutes are equal. A NaN makes both orderings false and gives 0.
    if (a.minutes != b.minutes) return a.minutes < b.minutes ? -1 : b.minutes < a.minutes ? 1 : 0;
    return a.seconds < b.seconds ? -1 : b.seconds < a.seconds ? 1 : 0;
}

int timeTextTo(char* out, int capacity, double minutes, double seconds) {
    Writer w{out, capacity};
    const ShownTime t = shownTime(minutes, seconds);
    writeNumber(w, t.minutes, "00");
    w.put(":");
    writeNumber(w, t.seconds, "00");
    return w.finish();
}

std::string timeText(double minutes, double seconds) {
    // The longest clock text, "999:60", fits easily because shownTime bounds both parts.
    char buf[16];
    const int n = timeTextTo(buf, sizeof buf, minutes, seconds);
    return {buf, static_cast<size_t>(n)};
}
