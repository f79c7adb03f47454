// Hot loops written for the compiler to vectorise are built for AVX-512, AVX2 and plain x86-64
// processors, and the best version the processor runs is chosen when the program loads. Not under
// ThreadSanitizer: the chooser runs while the program is loaded, before the sanitizer's runtime
// is ready, and its instrumented code crashes there.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define HALDOR_VECTOR_CLONES \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define HALDOR_VECTOR_CLONES
#endif
