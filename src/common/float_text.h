#pragma once
// Numbers as text without locale, where not every standard library can do it: the shortest text
// that reads back as the same float (as std::to_chars(first, last, f) writes it), and a double
// rounded to a whole number in fixed notation.
#include <cstddef>

// Writes into [first, last) and returns the end of the text; the buffer must hold 32 characters.
char* shortestFloatText(char* first, char* last, float f);
// Writes the whole number `whole` (already rounded) without its sign; returns the end. The buffer
// must hold 310 characters.
char* wholeNumberText(char* first, char* last, double whole);

// The same texts by printf and strtof alone, for a library without floating-point to_chars; always
// built, so the desktop's tests hold them to std::to_chars.
namespace float_text_portable {
char* shortestFloatText(char* first, char* last, float f);
char* wholeNumberText(char* first, char* last, double whole);
}  // namespace float_text_portable
