// A property a fuzz target asserts: a broken one aborts with its text, so
// libFuzzer keeps the input; the replay build fails the same way.
#pragma once
#include <cstdio>
#include <cstdlib>

namespace corvane::fuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace corvane::fuzz

#define check(x) ((x) ? void() : ::corvane::fuzz::fail(#x))
