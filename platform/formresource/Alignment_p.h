// Where the writer puts aligned controls so that reading puts them back. The reader
// aligns a control as soon as it reads it, among the siblings read before it, ordering
// each side's controls by their current position; written at their final places, a
// later sibling that belongs nearer the edge would land behind the earlier ones. So each
// aligned control is written at the place that sorts it among the siblings already read
// exactly where it belongs; the alignment then moves it to its final place.
//
// The plan models TWinControl::Realign. It holds whenever the layout is one alignment
// makes (every control packed against its side, in some order) with every control of a
// side at least one pixel across that side and nothing past 32 bits; otherwise (such
// as controls of zero or negative height on alTop) the layout is not regular and the
// controls are written where they stand.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Controls.h"

namespace platform::formresource {

struct TPlacedChild {
  TAlign Align;
  bool Visible;
  int32_t Left, Top, Width, Height;
};

struct TAlignmentPlan {
  bool Regular = false;
  // For each child, in reading order: the Left and Top to write (their own unless the
  // plan is regular and they are aligned), and its bounds once read (which its own
  // children are read in).
  std::vector<TPlacedChild> Written;
  std::vector<TPlacedChild> AfterRead;
};

// Children in reading order (windowless first, then windowed, each bottom first: the
// order Realign lists them in). ReadClient: the container's client area while its
// children are read; FinalClient: now.
TAlignmentPlan PlanAlignment(const std::vector<TPlacedChild>& Children, int32_t ReadClientWidth,
                             int32_t ReadClientHeight, int32_t FinalClientWidth, int32_t FinalClientHeight);

}  // namespace platform::formresource
