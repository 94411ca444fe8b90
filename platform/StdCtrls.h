// Standard windowed controls.
#pragma once

#include "platform/Controls.h"

namespace platform {

// A themed push button. OnClick fires on a left release inside it (a quick second press
// reported as a double click counts as a press too) and on Space or Enter while focused.
class TButton : public TCustomControl {
 public:
  explicit TButton(TComponent* AOwner);
  const char* ClassName() const override { return "TButton"; }
  bool Default() const { return FDefault; }
  void SetDefault(bool V) { if (V != FDefault) { FDefault = V; Invalidate(); } }
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }

  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 protected:
  void Paint() override;

 private:
  bool FDefault = false;
  bool FHot = false;       // the pointer is over the button
  bool FPressed = false;   // the left button went down on it and is still held
  bool FPressedInside = false;
};

}  // namespace platform
