// Standard windowed controls.
#pragma once

#include "platform/Controls.h"

namespace platform {

// A themed push button. OnClick fires on a left release inside it (a quick second press
// reported as a double click counts as a press too) and on Space or Enter while focused.
//
// Look, by state (first row that applies):
//   disabled                   grey face, grey border, grey caption
//   pressed, pointer inside    pressed face and border
//   pressed, pointer outside   normal face (the release there will not click)
//   hot (pointer over it)      hot face, blue border
//   focused or Default         normal face, two-pixel blue border
//   otherwise                  normal face, grey border
// Once a key has reached the focused button it also shows a dotted focus rectangle.
class TButton : public TCustomControl {
 public:
  explicit TButton(TComponent* AOwner);
  const char* ClassName() const override { return "TButton"; }
  bool Default() const { return FDefault; }
  void SetDefault(bool V) { if (V != FDefault) { FDefault = V; Invalidate(); } }
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }
  // True while pressed with the pointer inside: what the pressed look shows.
  bool Down() const { return FPressed && FPressedInside; }

  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

  // The 0x00BBGGRR colours of the themed look.
  static constexpr TColor kFaceNormal = 0xE1E1E1;
  static constexpr TColor kBorderNormal = 0xADADAD;
  static constexpr TColor kFaceHot = 0xFBF1E5;
  static constexpr TColor kBorderHot = 0xD77800;
  static constexpr TColor kFacePressed = 0xF7E4CC;
  static constexpr TColor kBorderPressed = 0x995400;
  static constexpr TColor kFaceDisabled = 0xCCCCCC;
  static constexpr TColor kBorderDisabled = 0xBFBFBF;

 protected:
  void Paint() override;

 private:
  // Ends a press without a click (the button went away from under the pointer).
  void CancelPress();

  bool FDefault = false;
  bool FHot = false;       // the pointer is over the button
  bool FPressed = false;   // the left button went down on it and is still held
  bool FPressedInside = false;
  bool FFocusCues = false;  // a key reached it: show the focus rectangle while focused
};

}  // namespace platform
