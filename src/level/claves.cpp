#include "level/claves.h"

#include <charconv>

namespace claves {
namespace {
std::string_view digits(long n, char (&buf)[24]) {
    // Indexes and prices are non-negative; a negative one keeps its sign rather than aliasing another key.
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return {buf, static_cast<std::size_t>(r.ptr - buf)};
}
}  // namespace

std::string numeroPalabra(long n, std::string_view palabra) {
    char buf[24];
    std::string k(digits(n, buf));
    k.append(palabra);
    return k;
}

std::string palabraNumero(std::string_view palabra, long n) {
    char buf[24];
    std::string k(palabra);
    k.append(digits(n, buf));
    return k;
}
}  // namespace claves
