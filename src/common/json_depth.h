#pragma once
// How deeply a JSON text nests arrays and objects, found by a linear scan before any parse: a
// document nested thousands deep exhausts the stack of anything that walks it recursively (copies,
// builders, the loaders), so those texts are refused up front.
#include <cstddef>
#include <string_view>

// The deepest nesting in `text`, counting no further than `stopAt`. Brackets inside strings do not
// count; the text need not be valid JSON (the parser reports that).
std::size_t jsonNesting(std::string_view text, std::size_t stopAt);
