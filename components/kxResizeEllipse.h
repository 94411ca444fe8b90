// The resizable ellipse: an element that draws the outline of an ellipse inside its
// draw frame, mirrored when the frame is.
//
// The pen is blue and 8 pixels wide, and the outline lies half a pen width inside the
// frame. No property changes them; only a Scaled form scales the width (ChangeScale).
// Selection, moving, resizing and the modes all come from TkxBaseDragResize.
#pragma once

#include <cstdint>

#include "components/kxBaseDragResize.h"

namespace components {

class TkxResizeEllipse : public TkxBaseDragResize {
 public:
  explicit TkxResizeEllipse(platform::TComponent* AOwner);
  ~TkxResizeEllipse() override;
  const char* ClassName() const override { return "TkxResizeEllipse"; }

  // An outline only, half a pen width inside the frame on every side; the inside is
  // never painted. With a null canvas nothing is drawn.
  void DrawRoutine(platform::TCanvas* ACanvas, TGPBitmap* AGPBitmap, int32_t AOffsetX, int32_t AOffsetY) override;
  // Scales the pen width too (a pen stays at least one pixel wide).
  void ChangeScale(int32_t M, int32_t D) override;
  int32_t PenWidth() const { return FPenWidth; }

 private:
  // Fixed at construction; no property sets them.
  platform::TColor FPenColor = 0;
  int32_t FPenWidth = 0;
  platform::TColor FBrushColor = 0;  // read by no drawing step
};

}  // namespace components
