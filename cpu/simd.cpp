/*
 * Reads the instruction-set cap from TUNNEL_SIMD and converts between levels and their names.
 * SimdCap settles its answer on the first call, while SimdCapProblem reads the environment afresh
 * and words a message for an unknown name.
 */
#include "cpu/simd.h"

#include <cstdlib>

namespace cpu {

namespace {

constexpr Simd kLevels[] = {Simd::kNone, Simd::kSse2, Simd::kAvx2, Simd::kAvx512};

// TUNNEL_SIMD's value, "" when unset.
std::string_view CapText() {
  const char* value = std::getenv("TUNNEL_SIMD");
  return value ? value : "";
}

}  // namespace

const char* SimdName(Simd level) {
  switch (level) {
    case Simd::kNone:
      return "none";
    case Simd::kSse2:
      return "sse2";
    case Simd::kAvx2:
      return "avx2";
    case Simd::kAvx512:
      return "avx512";
  }
  return "none";
}

std::optional<Simd> ParseSimd(std::string_view name) {
  for (const Simd level : kLevels) {
    if (name == SimdName(level)) return level;
  }
  return std::nullopt;
}

Simd SimdCap() {
  // An unset or unknown value falls back to the highest level, which means no cap.
  static const Simd kCap = ParseSimd(CapText()).value_or(Simd::kAvx512);
  return kCap;
}

std::optional<std::string> SimdCapProblem() {
  const std::string_view text = CapText();
  if (text.empty() || ParseSimd(text)) return std::nullopt;
  return "TUNNEL_SIMD=" + std::string(text) + " names no instruction set: use avx512, avx2, sse2 or none";
}

}  // namespace cpu
