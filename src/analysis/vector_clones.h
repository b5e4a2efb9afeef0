// Marks a loop-heavy function to be compiled twice on x86-64, for the baseline
// processor and for AVX2, the version being chosen once at start-up from the
// processor at hand. Both compute the same operations in the same order (fused
// multiply-add stays off), so they give the same results to the bit. Sanitizer
// builds keep one version: the choice is made by a resolver that runs before
// their runtime is ready.
#pragma once

#if defined(__x86_64__) && !defined(TONVELLE_SANITIZED)
#define TONVELLE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TONVELLE_VECTOR_CLONES
#endif
