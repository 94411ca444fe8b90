// The guide lines an element shows while one of its edges or centre lines is snapped to
// another element's: thin lines over the parent, on top of everything, that never take
// the mouse. Made by the element on its first snap, owned by it, and hidden at the
// release or cancel.
#pragma once

#include "components/kxConstraints.h"
#include "platform/Controls.h"

namespace components {

class TkxSnapGuideLine : public platform::TGraphicControl {
 public:
  explicit TkxSnapGuideLine(platform::TComponent* AOwner);
  const char* ClassName() const override { return "TkxSnapGuideLine"; }
  // Places the line for Guide (parent coordinates), one pixel thick.
  void Place(const TkxSnapGuide& Guide);
  platform::TColor LineColor() const { return FLineColor; }
  void SetLineColor(platform::TColor V);
  void WndProc(platform::TMessage& Message) override;

 protected:
  void Paint() override;

 private:
  platform::TColor FLineColor = 0;
};

}  // namespace components
