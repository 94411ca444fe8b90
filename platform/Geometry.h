// Small geometry helpers the layer shares: wide values brought back to 32 bits, the
// Win32 MulDiv, and the area a control of any size occupies.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/Types.h"

namespace platform {

// A value computed wide, saturated to the 32-bit range.
inline constexpr int32_t Clamp32(int64_t V) {
  return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

// The Win32 MulDiv: A * B / C rounded half away from zero, computed in 64 bits and
// saturated to the 32-bit range. C must not be 0.
inline constexpr int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  const int64_t P = static_cast<int64_t>(A) * B;
  return Clamp32((P >= 0 ? P + C / 2 : P - C / 2) / C);
}

// The area a control occupies for painting and hit testing: its bounds normalised (a
// negative extent counts from the other side) and at least one pixel each way, so that a
// control of zero or negative size is still painted and can repair itself. Computed
// wide so that no 32-bit input overflows.
inline constexpr TRect NormalisedArea(int32_t L, int32_t T, int32_t W, int32_t H) {
  int64_t L1 = L, R1 = int64_t{L} + W, T1 = T, B1 = int64_t{T} + H;
  if (R1 < L1) std::swap(L1, R1);
  if (B1 < T1) std::swap(T1, B1);
  if (R1 == L1) ++R1;
  if (B1 == T1) ++B1;
  return TRect{Clamp32(L1), Clamp32(T1), Clamp32(R1), Clamp32(B1)};
}

}  // namespace platform
