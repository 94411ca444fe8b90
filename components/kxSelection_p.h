// The controls a selection of many places on its parent (internal to kxSelection): the
// surface that takes presses on the empty area, the marquee, the group frame with its
// eight handles, and the snap guides. All are owned by the selection.
#pragma once

#include <array>

#include "components/kxBaseAdornments.h"
#include "components/kxSelection.h"
#include "components/kxSnapGuides.h"
#include "platform/ExtCtrls.h"

namespace components {

// Lies under every element and covers the parent: a press where no element answers the
// hit test reaches it; so do the keys of the parent that the selection handles. Draws
// nothing.
class TkxSelectionSurface : public platform::TGraphicControl {
 public:
  TkxSelectionSurface(TkxSelection* Selection);
  const char* ClassName() const override { return "TkxSelectionSurface"; }
  void WndProc(platform::TMessage& Message) override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;
  bool WantsKeys() const override { return true; }
  // Covers the parent at any scale: a Scaled form leaves it as it is.
  void ChangeScale(int32_t, int32_t) override {}

 private:
  TkxSelection* FSelection;
  bool FPressed = false;
};

// One of the group frame's handles: a press, its moves and its release resize the whole
// selection.
class TkxGroupHandle : public platform::TShape {
 public:
  TkxGroupHandle(TkxSelection* Selection, int32_t Index);
  const char* ClassName() const override { return "TkxGroupHandle"; }
  // Placed by the selection's layout; a Scaled form leaves it to that.
  void ChangeScale(int32_t, int32_t) override {}
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;

 private:
  TkxSelection* FSelection;
  int32_t FIndex;
  bool FPressed = false;
};

struct TkxSelection::TParts {
  TkxSelectionSurface* Surface = nullptr;
  TkxBaseRubberBand* Marquee = nullptr;
  TkxBaseRubberBand* Frame = nullptr;
  std::array<TkxGroupHandle*, kHandleCount> Handles{};
  std::array<TkxSnapGuideLine*, 2> Guides{};
};

}  // namespace components
