// Marks the fuzz properties' own checking loops as outside the fuzzer's coverage: their compares
// say nothing about the input and would only slow each run down.
#pragma once

#if defined(__clang__)
#define VGASPRITE_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define VGASPRITE_UNTRACED
#endif
