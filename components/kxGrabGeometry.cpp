/*
 * Computes where handles sit, what a drag does to the bounds and which handle takes over after a
 * flip, from its arguments alone. Sums and differences of coordinates wrap, and bounds are snapped
 * through one function that needs a nonzero grid, which GridStep supplies.
 */
#include "components/kxGrabGeometry.h"

namespace components {

using namespace platform;

// For R from (10, 20) to (110, 80) and size 8, H is 4 and the middle (60, 50), so the first points
// are (6, 16), (56, 16) and (106, 16). The order must match THandleIndex.
TGrabPoints GrabPoints(TRect R, int32_t HandleSize) {
  const int32_t H = HandleSize / 2;
  const int32_t MX = WrapAdd(R.Left, WrapSub(R.Right, R.Left) / 2);
  const int32_t MY = WrapAdd(R.Top, WrapSub(R.Bottom, R.Top) / 2);
  const int32_t L = WrapSub(R.Left, H), T = WrapSub(R.Top, H);
  const int32_t Rt = WrapSub(R.Right, H), B = WrapSub(R.Bottom, H);
  const int32_t CX = WrapSub(MX, H), CY = WrapSub(MY, H);
  return {TPoint{L, T}, TPoint{CX, T}, TPoint{Rt, T}, TPoint{Rt, CY},
          TPoint{Rt, B}, TPoint{CX, B}, TPoint{L, B}, TPoint{L, CY}};
}

TRect GrabRect(TPoint GrabPoint, int32_t HandleSize) {
  const int32_t Side = WrapAdd(WrapAdd(HandleSize, HandleSize), 2);
  return Bounds(WrapSub(GrabPoint.X, 1), WrapSub(GrabPoint.Y, 1), Side, Side);
}

TCursor HandleCursor(int32_t Index) {
  constexpr TCursor kCursor[kHandleCount] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE,
                                             crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
  return IsHandle(Index) ? kCursor[Index] : crDefault;
}

// Left and right handles swap, top and bottom stay; applying it twice gives the index back.
int32_t MirrorHorz(int32_t Index) {
  constexpr int32_t kMirror[kHandleCount] = {2, 1, 0, 7, 6, 5, 4, 3};
  return IsHandle(Index) ? kMirror[Index] : Index;
}

int32_t MirrorVert(int32_t Index) {
  constexpr int32_t kMirror[kHandleCount] = {6, 5, 4, 3, 2, 1, 0, 7};
  return IsHandle(Index) ? kMirror[Index] : Index;
}

int32_t GridStep(int32_t Zoom) {
  const int32_t G = Zoom / 100;
  return G >= 1 ? G : 1;
}

// Division truncates, so with Grid 5 both 17 and -17 move toward zero, to 15 and -15.
int32_t Snap(int32_t V, int32_t Grid) { return (V / Grid) * Grid; }

TExtent MoveBy(TExtent E, int32_t DX, int32_t DY, int32_t Grid) {
  // The far edges snap to the grid; the size stays.
  const int32_t Right = Snap(WrapAdd(WrapAdd(E.Left, DX), E.Width), Grid);
  const int32_t Bottom = Snap(WrapAdd(WrapAdd(E.Top, DY), E.Height), Grid);
  // With Left 12, Width 25, DX 6 and Grid 10, the right edge 43 snaps to 40 and Left becomes 15,
  // itself off the grid.
  return TExtent{WrapSub(Right, E.Width), WrapSub(Bottom, E.Height), E.Width, E.Height};
}

TExtent ResizeByHandle(int32_t Index, TExtent E, int32_t DX, int32_t DY, int32_t Grid) {
  int32_t L = E.Left, T = E.Top, W = E.Width, H = E.Height;
  switch (Index) {
    case hiTopLeft: L = WrapAdd(L, DX); T = WrapAdd(T, DY); break;
    case hiTop: T = WrapAdd(T, DY); break;
    case hiTopRight: T = WrapAdd(T, DY); W = WrapAdd(W, DX); break;
    case hiRight: W = WrapAdd(W, DX); break;
    case hiBottomRight: W = WrapAdd(W, DX); H = WrapAdd(H, DY); break;
    case hiBottom: H = WrapAdd(H, DY); break;
    case hiBottomLeft: L = WrapAdd(L, DX); H = WrapAdd(H, DY); break;
    case hiLeft: L = WrapAdd(L, DX); break;
    default: return E;
  }
  // A moving left (top) edge keeps the right (bottom) edge where it is.
  L = Snap(L, Grid);
  T = Snap(T, Grid);
  // Adds back what the left edge moved: Left 20, Width 30, DX 7 on hiLeft and Grid 5 give L 25 and
  // W 25, so the right edge stays at 50.
  W = Snap(WrapAdd(WrapSub(E.Left, L), W), Grid);
  H = Snap(WrapAdd(WrapSub(E.Top, T), H), Grid);
  return TExtent{L, T, W, H};
}

TExtent SettleResize(TExtent E, int32_t Grid) {
  const int32_t L = Snap(E.Left, Grid), T = Snap(E.Top, Grid);
  int32_t W = E.Width, H = E.Height;
  // A left edge snapped from 12 to 10 widens the element by 2; one snapped from -12 to -10 leaves
  // the width alone.
  if (L < E.Left) W = WrapAdd(W, WrapSub(E.Left, L));
  if (T < E.Top) H = WrapAdd(H, WrapSub(E.Top, T));
  W = Snap(W, Grid);
  if (W < Grid) W = Grid;
  H = Snap(H, Grid);
  if (H < Grid) H = Grid;
  return TExtent{L, T, W, H};
}

}  // namespace components
