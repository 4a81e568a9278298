#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant of a parser's answer. A broken one aborts like a crash, so that libFuzzer keeps
// the input and the replay test fails on it; it holds whether or not NDEBUG is defined.
#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
