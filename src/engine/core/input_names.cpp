/*
 * Translates between key codes and their lower-case names through one table indexed by the KeyCode
 * value. The table's order must therefore match the enum's, and both directions rely on it.
 */
#include <algorithm>
#include <array>
#include <cctype>

#include "platform/input.h"

namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kNames = {
    "",      "a",      "b",     "c",     "d",      "e",         "f",      "g",      "h",    "i",
    "j",     "k",      "l",     "m",     "n",      "o",         "p",      "q",      "r",    "s",
    "t",     "u",      "v",     "w",     "x",      "y",         "z",      "0",      "1",    "2",
    "3",     "4",      "5",     "6",     "7",      "8",         "9",      "left",   "right", "up",
    "down",  "space",  "return", "escape", "tab",  "backspace", "delete", "insert", "home", "end",
    "page up", "page down", "f1", "f2",  "f3",     "f4",        "f5",     "f6",     "f7",   "f8",
    "f9",    "f10",    "f11",   "f12"};
}  // namespace

KeyCode keyCodeFromName(std::string_view name) {
    char buf[16];
    // The buffer limits names to 15 characters; anything longer, or empty, is unknown without a
    // search.
    if (name.empty() || name.size() >= sizeof buf) return KeyCode::Unknown;
    for (std::size_t i = 0; i < name.size(); ++i) buf[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
    std::string_view lower(buf, name.size());
    // Aliases are replaced after lower-casing, so "Esc" becomes "esc" and then "escape".
    if (lower == "enter") lower = "return";
    if (lower == "esc") lower = "escape";
    // Index 0 holds the empty name and is skipped.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == lower) return static_cast<KeyCode>(i);
    return KeyCode::Unknown;
}

std::string_view keyName(KeyCode code) {
    auto i = static_cast<std::size_t>(code);
    // A code beyond the table gives an empty name instead of reading past the end.
    return i < kNames.size() ? kNames[i] : std::string_view{};
}
