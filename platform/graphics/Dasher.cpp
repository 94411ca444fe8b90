#include "platform/graphics/Dasher_p.h"

namespace platform::graphics {

Dashes DashesOf(const Pattern& Pat) {
  Dashes D;
  bool On = true;
  uint32_t Run = 0;
  for (uint32_t I = 0; I < Pat.Length; ++I) {
    if ((((Pat.Bits >> I) & 1u) != 0) != On) {
      D.push_back(Run);
      Run = 0;
      On = !On;
    }
    ++Run;
  }
  D.push_back(Run);
  return D;
}

void DashedStrokePolygon(const Path&, const Dashes&, const Affine&, double, Polygon&) {}

}  // namespace platform::graphics
