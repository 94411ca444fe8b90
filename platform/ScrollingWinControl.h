// Scrolling containers.
//
// A TScrollBox scrolls its children. Each TControlScrollBar's Range is the extent of the
// content and its Position the distance scrolled. With AutoScroll on, the ranges follow
// the children.
#pragma once

#include <cstdint>

#include "platform/Controls.h"

namespace platform {

class TScrollingWinControl;

enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
using enum TScrollBarKind;

// One scroll bar of a scrolling container. Range is the scrollable extent of the
// content; Position runs from 0 to Range less the client extent.
class TControlScrollBar {
 public:
  TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind) : FControl(AControl), FKind(AKind) {}
  TScrollBarKind Kind() const { return FKind; }
  int32_t Position() const { return FPosition; }
  // Clamps to 0 .. the scrollable extent; a change moves every child of the container
  // by the old position minus the new one.
  void SetPosition(int32_t V);
  int32_t Range() const { return FRange; }
  // Sets the range and switches the container's AutoScroll off.
  void SetRange(int32_t V);
  // The largest position the range and the client extent allow.
  int32_t ScrollPos() const { return FPosition; }
  int32_t MaxPosition() const;
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int32_t FPosition = 0;
  int32_t FRange = 0;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  const char* ClassName() const override { return "TScrollingWinControl"; }
  TControlScrollBar& HorzScrollBar() { return FHorzScrollBar; }
  TControlScrollBar& VertScrollBar() { return FVertScrollBar; }
  bool AutoScroll() const { return FAutoScroll; }
  // On recomputes both ranges from the children; off sets both to 0.
  void SetAutoScroll(bool V);
  // Moves every child by (DeltaX, DeltaY).
  void ScrollBy(int32_t DeltaX, int32_t DeltaY);

 protected:
  friend class TControlScrollBar;
  void CalcAutoRange();
  void ChildBoundsChanged(TControl* AControl) override;

 private:
  TControlScrollBar FHorzScrollBar;
  TControlScrollBar FVertScrollBar;
  bool FAutoScroll = true;
  bool FScrolling = false;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  const char* ClassName() const override { return "TScrollBox"; }
};

}  // namespace platform
