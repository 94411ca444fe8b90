// The element's opt-in block (internal): settings, events and the operation record that
// most elements never need, made on first use.
#pragma once

#include "components/kxBaseDragResize.h"
#include "components/kxSnapGuides.h"

namespace components {

struct TkxBaseDragResize::TOptions {
  bool CancelOnEscape = false;
  bool KeyboardEnabled = false;
  int32_t NudgeStep = 1;
  int32_t NudgeStepLarge = 10;
  platform::TNotifyEvent OnStart;
  platform::TNotifyEvent OnEnd;
  platform::TNotifyEvent OnCancel;
  TkxOperation Operation;
  // Constraints.
  bool KeepAspect = false;
  bool ShiftKeepsAspect = false;
  bool AltResizesFromCentre = false;
  bool SnapToSiblings = false;
  bool DrawSnapGuides = true;
  int32_t SnapThreshold = 5;
  platform::TColor SnapGuideColor = 0xFF00FF;  // magenta, seen on any face colour
  TkxSnapEvent OnSnap;
  std::vector<TkxSnapGuide> Guides;
  TkxSnapGuideLine* GuideLines[2] = {nullptr, nullptr};  // vertical, horizontal; owned by the element
  // The constrained drag under way: where the element and the pointer were at the press,
  // the handle, the mirroring, and where the drag last put the element (anything else
  // moving it, a scroll box scrolling, moves the start along).
  bool Dragging = false;
  TExtent Start;
  platform::TPoint StartPoint;
  int32_t StartHandle = hiNone;
  bool HolzStart = false;
  bool VertStart = false;
  platform::TPoint Placed;
};

}  // namespace components
