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
#define UMBRASCOPE_VECTORISED
#else
#define UMBRASCOPE_VECTORISED \
  gnu::optimize("tree-vectorize", "vect-cost-model=dynamic", "no-trapping-math")
#endif

#define UMBRASCOPE_VECTOR_KERNEL UMBRASCOPE_VECTOR_CLONES UMBRASCOPE_VECTORISED

// Kernels written on vectors of a set width (GCC's vector types) rather than plain loops need
// that width to be the registers': a vector wider than the registers a function is built for
// is taken apart slowly, through memory. Such a kernel is built once per vector unit, at its
// width, `[[UMBRASCOPE_AVX512_KERNEL]]` with 64-byte vectors, `[[UMBRASCOPE_AVX2_KERNEL]]` with
// 32-byte ones and a plain `[[UMBRASCOPE_VECTORISED]]` one with 16-byte ones, and the caller
// picks by vectorRegisterBytes(). Multiplies and adds are fused where the unit can fuse them,
// as in the cloned kernels.
#if defined(__x86_64__)
#define UMBRASCOPE_AVX2_KERNEL gnu::target("avx2,fma"), UMBRASCOPE_VECTORISED
#define UMBRASCOPE_AVX512_KERNEL gnu::target("avx512f,fma"), UMBRASCOPE_VECTORISED
#else
#define UMBRASCOPE_AVX2_KERNEL UMBRASCOPE_VECTORISED
#define UMBRASCOPE_AVX512_KERNEL UMBRASCOPE_VECTORISED
#endif

namespace platform {

// The width of the widest vector registers this machine gives the kernels above, in bytes:
// 64 with AVX-512, 32 with AVX2 and FMA, else 16.
inline int vectorRegisterBytes() {
#if defined(__x86_64__)
  static const int bytes = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma")) return 64;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return 32;
    return 16;
  }();
  return bytes;
#else
  return 16;
#endif
}

}  // namespace platform
