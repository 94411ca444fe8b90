// The element's pure geometry, as free functions: the eight handles and where they sit,
// the grab rectangles a press is tested against, what dragging each handle does to the
// bounds, the grid, and the mirror tables of an element turned inside out. Nothing here
// touches a control; TkxBaseDragResize composes these.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Types.h"

namespace components {

// Handle index: 0 to 7 clockwise from the top-left corner; opposite handles differ by 4.
enum THandleIndex : int32_t {
  hiNone = -1,
  hiTopLeft = 0,
  hiTop = 1,
  hiTopRight = 2,
  hiRight = 3,
  hiBottomRight = 4,
  hiBottom = 5,
  hiBottomLeft = 6,
  hiLeft = 7,
};
inline constexpr int32_t kHandleCount = 8;
// An element's adornments: the rubber band and the eight handles.
inline constexpr int32_t kAdornmentCount = kHandleCount + 1;

inline constexpr bool IsHandle(int32_t Index) { return Index >= 0 && Index < kHandleCount; }

// Bounds as Left, Top, Width, Height, with a width or height of any sign.
struct TExtent {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  friend constexpr bool operator==(const TExtent&, const TExtent&) = default;
};

using TGrabPoints = std::array<platform::TPoint, kHandleCount>;

// The top-left corner of each handle of size HandleSize around R: with h = HandleSize
// div 2, MX = L + (R - L) div 2 and MY = T + (B - T) div 2 (division toward zero), the
// points (L-h, T-h), (MX-h, T-h), (R-h, T-h), (R-h, MY-h), (R-h, B-h), (MX-h, B-h),
// (L-h, B-h), (L-h, MY-h). Wrapping arithmetic: no input overflows.
TGrabPoints GrabPoints(platform::TRect R, int32_t HandleSize);

// The rectangle a press on handle i is tested against: from one pixel above and left of
// its grab point, 2 * HandleSize + 2 pixels each way.
platform::TRect GrabRect(platform::TPoint GrabPoint, int32_t HandleSize);

// The sizing cursor each handle shows.
platform::TCursor HandleCursor(int32_t Index);

// The handle that lies under the pointer once an element turned inside out is turned
// the right way out again, by the handle that was grabbed; any other index stays.
int32_t MirrorHorz(int32_t Index);
int32_t MirrorVert(int32_t Index);

// The grid step for a zoom in percent: Zoom div 100, never below 1.
int32_t GridStep(int32_t Zoom);
// V snapped down to the grid (toward zero).
int32_t Snap(int32_t V, int32_t Grid);

// A body move by (DX, DY): the right and bottom edges snap to the grid, the size stays.
TExtent MoveBy(TExtent E, int32_t DX, int32_t DY, int32_t Grid);
// Dragging handle Index by (DX, DY): the edges of that handle move (snapped), the
// opposite ones stay; a width or height may turn zero or negative. Any other index
// leaves the bounds alone.
TExtent ResizeByHandle(int32_t Index, TExtent E, int32_t DX, int32_t DY, int32_t Grid);
// The bounds a resize ends with: snapped to the grid, at least one step each way.
TExtent SettleResize(TExtent E, int32_t Grid);

}  // namespace components
