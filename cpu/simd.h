// The instruction sets that the run-time choices (the renderer's frame
// passes and grid tracer, the window's colour conversion) may take: those
// the processor has, capped by the environment variable TUNNEL_SIMD, so that
// one machine can run and measure every narrower choice too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cpu {

// Each level allows the ones before it. kSse2 stands for the 128-bit lanes
// (SSE2 on x86-64, SIMD128 in WebAssembly); kNone for plain arithmetic.
enum class Simd { kNone, kSse2, kAvx2, kAvx512 };

// The level a TUNNEL_SIMD value names ("none", "sse2", "avx2", "avx512");
// std::nullopt for any other text.
std::optional<Simd> ParseSimd(std::string_view name);

// The value of TUNNEL_SIMD that names `level`.
const char* SimdName(Simd level);

// The widest level the choices may take: TUNNEL_SIMD's, read once, at the
// first call; kAvx512 (no cap) when it is unset, empty or names no level.
Simd SimdCap();

// Whether the choices may take `level` (level ≤ SimdCap()).
inline bool SimdAllowed(Simd level) { return level <= SimdCap(); }

// The sentence that refuses a TUNNEL_SIMD naming no level, for a program to
// report before it starts; std::nullopt when the value is unset, empty or valid.
std::optional<std::string> SimdCapProblem();

}  // namespace cpu
