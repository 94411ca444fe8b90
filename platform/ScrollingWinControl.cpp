/*
 * Scrolls a container by moving its children, so a child's Left and Top already include the
 * scroll. Setting a bar's position clamps it and shifts the children by the difference. Automatic
 * ranges are recomputed when a child's bounds change, except during such a shift.
 */
#include "platform/ScrollingWinControl.h"

#include <algorithm>

#include "platform/Geometry.h"

namespace platform {

int32_t TControlScrollBar::MaxPosition() const {
  const int32_t Client = FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
  // Content smaller than the client area gives 0, which keeps the clamp in SetPosition valid.
  return Clamp32(std::max<int64_t>(0, int64_t{FRange} - Client));
}

void TControlScrollBar::SetPosition(int32_t V) {
  const int32_t New = std::clamp(V, 0, MaxPosition());
  if (New == FPosition) return;
  // Old minus new: going from 10 to 30 gives -20, moving children left or up.
  const int32_t Delta = Clamp32(int64_t{FPosition} - New);
  FPosition = New;
  if (FKind == sbHorizontal)
    FControl->ScrollBy(Delta, 0);
  else
    FControl->ScrollBy(0, Delta);
}

void TControlScrollBar::SetRange(int32_t V) {
  // A range set by hand ends automatic ranges (without zeroing them as switching
  // AutoScroll off does).
  FControl->FAutoScroll = false;
  FRange = std::max(0, V);
  // Clamps again: with client 200, cutting the range from 500 to 400 pulls position 300 back to
  // 200.
  SetPosition(FPosition);
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner), FHorzScrollBar(this, sbHorizontal), FVertScrollBar(this, sbVertical) {}

void TScrollingWinControl::SetAutoScroll(bool V) {
  if (V == FAutoScroll) return;
  FAutoScroll = V;
  if (V) {
    CalcAutoRange();
  } else {
    FHorzScrollBar.FRange = 0;
    FVertScrollBar.FRange = 0;
    // With the range at 0 this clamps to 0, returning the children to their unscrolled places.
    FHorzScrollBar.SetPosition(FHorzScrollBar.FPosition);
    FVertScrollBar.SetPosition(FVertScrollBar.FPosition);
  }
}

void TScrollingWinControl::ScrollBy(int32_t DeltaX, int32_t DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  // Midway, some children are not yet moved though the position is new, so a recount would be
  // wrong.
  const TScopedValue<bool> Scrolling(FScrolling, true);
  // By index: a child's SetBounds may run code that edits the list.
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    C->SetBounds(WrapAdd(C->Left(), DeltaX), WrapAdd(C->Top(), DeltaY), C->Width(), C->Height());
  }
}

void TScrollingWinControl::CalcAutoRange() {
  int64_t H = 0, V = 0;
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (!C->Visible()) continue;
    // Adding the position undoes the scroll: Left -20, width 100, position 20 gives 100.
    H = std::max(H, int64_t{C->Left()} + C->Width() + FHorzScrollBar.FPosition);
    V = std::max(V, int64_t{C->Top()} + C->Height() + FVertScrollBar.FPosition);
  }
  FHorzScrollBar.FRange = Clamp32(H);
  FVertScrollBar.FRange = Clamp32(V);
  FHorzScrollBar.SetPosition(FHorzScrollBar.FPosition);
  FVertScrollBar.SetPosition(FVertScrollBar.FPosition);
}

void TScrollingWinControl::ChildBoundsChanged(TControl* AControl) {
  TWinControl::ChildBoundsChanged(AControl);
  if (FAutoScroll && !FScrolling) CalcAutoRange();
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  SetParentColor(true);
}

}  // namespace platform
