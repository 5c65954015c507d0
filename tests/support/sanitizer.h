#pragma once
// RIGPARK_UNDER_ASAN: 1 in a build with AddressSanitizer, whichever compiler made it (gcc and clang
// say so differently), else 0. Tests that drive many levels sample a few there: it runs many times slower.
#if defined(__SANITIZE_ADDRESS__)
#define RIGPARK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RIGPARK_UNDER_ASAN 1
#endif
#endif
#ifndef RIGPARK_UNDER_ASAN
#define RIGPARK_UNDER_ASAN 0
#endif
