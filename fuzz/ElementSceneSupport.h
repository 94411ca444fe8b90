// What the scene's files share: the names they print and the lookups they make. Not a
// part of the scene's interface.
#pragma once

#include <cstdint>
#include <string>

#include "components/kxBaseDragResize.h"
#include "platform/Backend.h"
#include "platform/Types.h"

namespace fuzzing {

// A window no form of ours has: another program's, which gets the input a hidden
// window of ours cannot.
inline constexpr platform::WindowId kElsewhere = 0x7FFFFFF0;

inline uint16_t ButtonBit(platform::TMouseButton B) { return static_cast<uint16_t>(1u << static_cast<unsigned>(B)); }

inline const char* ButtonName(platform::TMouseButton B) {
  return B == platform::mbLeft ? "left" : B == platform::mbRight ? "right" : "middle";
}

inline const char* FormName(int Form) { return Form == 1 ? "second form" : "main form"; }

inline std::string RectText(const platform::TRect& R) {
  return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) + ", " +
         std::to_string(R.Bottom) + ")";
}

// The k-th grab handle among the element's components (creation order), or null.
inline components::TkxBaseGrabHandle* HandleOf(const components::TkxBaseDragResize* E, int K) {
  for (int I = 0; I < E->ComponentCount(); ++I)
    if (auto* H = dynamic_cast<components::TkxBaseGrabHandle*>(E->Components(I)); H && K-- == 0) return H;
  return nullptr;
}

}  // namespace fuzzing
