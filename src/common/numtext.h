#pragma once
// Whole-number text for HUD counters and clocks.
//
// Formats: "0", "00", "000" round to the nearest whole number, halves away from zero (2.5 -> "3",
// -2.5 -> "-3"), then pad with leading zeros to 1, 2 or 3 digits; a minus sign goes before the
// padding ("-05"). "D2" pads to two digits but truncates towards zero instead of rounding
// (7.9 -> "07"), matching an integer conversion of the value. Any other format prints the plain
// rounded number. A value that rounds to zero never shows a sign. NaN and infinities print as
// "NaN", "Infinity" and "-Infinity".
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// A buffer this size always holds the whole text of formatNumberTo, terminator included.
inline constexpr int kNumberTextCapacity = 320;

// No heap use, for per-frame code. Like snprintf: writes at most capacity - 1 characters plus a
// terminating NUL (nothing when capacity <= 0) and returns the length of the whole text, so a
// result >= capacity means the text was cut short.
int formatNumberTo(char* out, int capacity, double value, std::string_view format);
std::string formatNumber(double value, std::string_view format);

// The whole minutes and seconds a time text shows (each part held to the clock's range, below, and
// rounded as "00" rounds it), so that comparisons of times agree with what the player reads.
struct ShownTime {
    double minutes = 0, seconds = 0;
};
ShownTime shownTime(double minutes, double seconds);
// Negative when a reads as the shorter time, positive when longer, 0 when both read the same.
// Times that are not finite never read shorter or longer.
int compareShown(ShownTime a, ShownTime b);
// Whether a stored best time is one: finite, not negative, within what the clock can count and
// longer than 00:00. Anything else (absent keys read 0; a negative or absurd value is damage) is no
// best at all, which any finish beats.
bool isBestTime(double minutes, double seconds);

// "mm:ss" with each part formatted as "00". The parts are rounded separately and nothing carries,
// so callers pass whole minutes and the remaining seconds. A clock never shows more than
// kClockMaxMinutes:59 (a longer time reads that), nor less than zero (NaN reads 0): times come from
// saves, and a corrupt one must still read as a clock.
inline constexpr double kClockMaxMinutes = 99;
inline constexpr double kClockMaxSeconds = 59;
int timeTextTo(char* out, int capacity, double minutes, double seconds);
std::string timeText(double minutes, double seconds);

// Text put together in a fixed buffer, for per-frame code. What does not fit is cut off and view()
// shows only what was written, so no value, however large, makes a caller read past the buffer.
template <std::size_t N>
class FixedText {
    static_assert(N >= 2);

public:
    FixedText& put(std::string_view s) {
        const std::size_t n = std::min(s.size(), room());
        s.copy(buf_ + len_, n);
        len_ += n;
        return *this;
    }
    FixedText& put(char c) { return put(std::string_view(&c, 1)); }
    FixedText& number(double value, std::string_view format) {
        return took(formatNumberTo(buf_ + len_, int(room() + 1), value, format));
    }
    FixedText& time(double minutes, double seconds) {
        return took(timeTextTo(buf_ + len_, int(room() + 1), minutes, seconds));
    }
    std::string_view view() const { return {buf_, len_}; }

private:
    std::size_t room() const { return N - 1 - len_; }
    // The formatters report the whole length; only what they wrote counts.
    FixedText& took(int full) {
        len_ += std::min(std::size_t(std::max(full, 0)), room());
        return *this;
    }
    char buf_[N];
    std::size_t len_ = 0;
};
