/*
 * A single pass keeps a depth counter and an in-string flag instead of recursing, so deep input
 * costs no stack.
 */
#include "common/json_depth.h"

std::size_t jsonNesting(std::string_view text, std::size_t stopAt) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escaped quote must not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) >= stopAt) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers are ignored, since the unsigned depth would wrap below zero.
            --depth;
        }
    }
    return deepest;
}
