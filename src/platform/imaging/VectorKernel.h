#pragma once

// Marks a hot loop over pixels: `[[UMBRASCOPE_VECTOR_KERNEL]] void f(...)`. The function is
// built once for every x86-64 and once each for AVX2 and AVX-512 machines, and the best one is
// picked when the program loads; GCC vectorises its plain loops (it does not at -O2 by itself).
//
// The picking code runs before ThreadSanitizer is ready, so builds with it keep one plain
// version; so do machines other than x86-64.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define UMBRASCOPE_VECTOR_CLONES gnu::target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4"),
#else
#define UMBRASCOPE_VECTOR_CLONES
#endif

#if defined(__clang__)
#define UMBRASCOPE_VECTOR_KERNEL UMBRASCOPE_VECTOR_CLONES
#else
#define UMBRASCOPE_VECTOR_KERNEL                                                      \
  UMBRASCOPE_VECTOR_CLONES gnu::optimize("tree-vectorize", "vect-cost-model=dynamic", \
                                         "no-trapping-math")
#endif
