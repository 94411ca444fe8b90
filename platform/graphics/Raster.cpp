#include "platform/graphics/Raster_p.h"

namespace platform::graphics {

// Liang-Barsky: cuts the segment to the box; false when nothing of it is inside.
bool ClipSegment(double& X0, double& Y0, double& X1, double& Y1, double L, double T, double R, double B) {
  double T0 = 0, T1 = 1;
  const double DX = X1 - X0, DY = Y1 - Y0;
  auto Edge = [&](double P, double Q) {
    if (P == 0) return Q >= 0;
    const double U = Q / P;
    if (P < 0) {
      if (U > T1) return false;
      T0 = std::max(T0, U);
    } else {
      if (U < T0) return false;
      T1 = std::min(T1, U);
    }
    return true;
  };
  if (!Edge(-DX, X0 - L) || !Edge(DX, R - X0) || !Edge(-DY, Y0 - T) || !Edge(DY, B - Y0)) return false;
  const double SX = X0, SY = Y0;
  X0 = SX + T0 * DX, Y0 = SY + T0 * DY;
  X1 = SX + T1 * DX, Y1 = SY + T1 * DY;
  return true;
}

}  // namespace platform::graphics
