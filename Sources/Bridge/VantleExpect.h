// The argument check of the interface functions: a failed check is a programming error of the caller, so it
// names the condition and the place, and stops the process.
#pragma once

#include <cstdio>
#include <cstdlib>

#define VANTLE_EXPECT(condition)                                                                       \
  do {                                                                                                 \
    if (!(condition)) {                                                                                \
      std::fprintf(stderr, "VANTLE_EXPECT(%s) failed at %s:%d\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                                    \
    }                                                                                                  \
  } while (0)
