#pragma once
// C++20 coroutines where the standard library has them; the browser build's libc++ still keeps
// them under std::experimental, which its clang accepts the same way.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
