#include "common/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

namespace float_text_portable {
namespace {

char* put(char* first, char* last, const std::string& s) {
    const std::size_t n = std::min<std::size_t>(s.size(), std::size_t(last - first));
    std::memcpy(first, s.data(), n);
    return first + n;
}

}  // namespace

// The fewest significant digits that read back exactly, then fixed or scientific notation,
// whichever is shorter (fixed on a tie), as std::to_chars chooses.
char* shortestFloatText(char* first, char* last, float f) {
    if (std::isnan(f)) return put(first, last, std::signbit(f) ? "-nan" : "nan");
    if (std::isinf(f)) return put(first, last, f < 0 ? "-inf" : "inf");
    if (f == 0) return put(first, last, std::signbit(f) ? "-0" : "0");
    char sci[48];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, double(f));
        if (std::strtof(sci, nullptr) == f) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, double(f));
    // sci is [-]d[.ddd]e[+-]xx: its digits and its decimal exponent.
    std::string mantissa, text(sci);
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') mantissa += text[i];
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int n = int(mantissa.size());

    std::string scientific = mantissa.substr(0, 1);
    if (n > 1) scientific += "." + mantissa.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += ex;

    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number is written with its exact digits, not the shortest ones padded with zeros.
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(f)));
        fixed = whole;
    }
    else if (exponent >= 0) fixed = mantissa.substr(0, std::size_t(exponent + 1)) + "." + mantissa.substr(std::size_t(exponent + 1));
    else fixed = "0." + std::string(std::size_t(-exponent - 1), '0') + mantissa;

    const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
    return put(first, last, (negative ? "-" : "") + best);
}

char* wholeNumberText(char* first, char* last, double whole) {
    const int n = std::snprintf(first, std::size_t(last - first), "%.0f", std::fabs(whole));
    return first + std::min<long>(n, last - first - 1);
}
}  // namespace float_text_portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
char* shortestFloatText(char* first, char* last, float f) { return std::to_chars(first, last, f).ptr; }

char* wholeNumberText(char* first, char* last, double whole) {
    return std::to_chars(first, last, std::fabs(whole), std::chars_format::fixed, 0).ptr;
}
#else
char* shortestFloatText(char* first, char* last, float f) {
    return float_text_portable::shortestFloatText(first, last, f);
}

char* wholeNumberText(char* first, char* last, double whole) {
    return float_text_portable::wholeNumberText(first, last, whole);
}
#endif
