// A broken invariant in a fuzz target: say which and abort, which libFuzzer
// records as a finding along with the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define CARE_FUZZ_EXPECT(condition)                                                       \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)
