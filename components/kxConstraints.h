// Constraints on the element's moves and resizes, as pure functions of where the
// operation started and where the pointer is now, so that the result depends only on the
// pointer's position (one jump or a thousand small steps give the same bounds, past the
// opposite edge and back included). They compose in one fixed order:
//
//   pointer -> mirroring past the opposite edge -> aspect -> from the centre
//           -> snap to other elements -> grid step -> size limits -> at least one pixel
//
// A resize keeps its reference fixed: the edge (or corner) opposite the handle, or the
// centre when it resizes from the centre; no limit ever moves it. Mirroring keeps
// working with every constraint on: an edge dragged past its reference turns the
// element inside out, and the bounds come back normalised with the flip reported.
#pragma once

#include <cstdint>
#include <vector>

#include "components/kxGrabGeometry.h"
#include "platform/Types.h"

namespace components {

// A line an edge or centre line can snap to: x of a vertical line, y of a horizontal one,
// and the extent of the element it belongs to along the line (for the guide).
struct TkxSnapLine {
  int32_t Pos = 0;
  int32_t From = 0;
  int32_t To = 0;
};

// A guide shown while an edge or centre line is snapped: a vertical line at X = Pos from
// Y = From to To, or a horizontal one at Y = Pos from X = From to To.
struct TkxSnapGuide {
  bool Vertical = true;
  int32_t Pos = 0;
  int32_t From = 0;
  int32_t To = 0;
  friend constexpr bool operator==(const TkxSnapGuide&, const TkxSnapGuide&) = default;
};

struct TkxSizeLimits {
  int32_t MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;  // 0: none
};

struct TkxConstraintSet {
  bool KeepAspect = false;  // the width-to-height ratio of the start
  bool FromCentre = false;  // the centre of the start stays
  int32_t Grid = 1;
  TkxSizeLimits Limits;
  // Lines of the other elements (edges and centre lines) and how near snaps; none when
  // both lists are empty.
  std::vector<TkxSnapLine> LinesX;
  std::vector<TkxSnapLine> LinesY;
  int32_t SnapThreshold = 5;
};

struct TkxConstrained {
  TExtent Bounds;            // normalised: width and height at least one pixel
  bool FlippedX = false;     // turned inside out horizontally against the start
  bool FlippedY = false;
  std::vector<TkxSnapGuide> Guides;
};

// Adds the edges and the centre lines of another element's box B (normalised) to the
// lines C snaps to.
void AddSnapLines(TkxConstraintSet& C, const platform::TRect& B);

// A resize by Handle of Start (positive width and height) with the pointer moved by
// Delta since the press. Ahead (a keyboard resize's direction, or 0) limits snapping to
// lines the dragged edge moves towards.
TkxConstrained ConstrainedResize(int32_t Handle, TExtent Start, platform::TPoint Delta, const TkxConstraintSet& C,
                                 platform::TPoint Ahead = {});
// A move of Start by Delta. Ahead (a keyboard nudge's direction, or 0) limits snapping
// to lines in that direction, so that repeated nudges never get stuck on a line.
TkxConstrained ConstrainedMove(TExtent Start, platform::TPoint Delta, const TkxConstraintSet& C,
                               platform::TPoint Ahead = {});

}  // namespace components
