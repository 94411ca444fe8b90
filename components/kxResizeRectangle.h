// The resizable rectangle: an element that draws a rectangle (with rounded corners if
// asked) inside its draw frame, the outline half a pen width inside the frame as the
// ellipse's, and mirrored the same way.
//
// Properties: PenColor (blue), PenWidth (8), BrushColor and Filled (off: the inside is
// not painted), Rounded (off) with CornerSize (the diameter of the corners' ellipses,
// 24). Each write repaints. Selection, moving, resizing and the modes all come from
// TkxBaseDragResize.
#pragma once

#include <cstdint>

#include "components/kxBaseDragResize.h"

namespace components {

class TkxResizeRectangle : public TkxBaseDragResize {
 public:
  explicit TkxResizeRectangle(platform::TComponent* AOwner);
  const char* ClassName() const override { return "TkxResizeRectangle"; }

  void DrawRoutine(platform::TCanvas* ACanvas, TGPBitmap* AGPBitmap, int32_t AOffsetX, int32_t AOffsetY) override;
  // Scales PenWidth and CornerSize too (either stays above 0 when it was).
  void ChangeScale(int32_t M, int32_t D) override;

  platform::TColor PenColor() const { return FPenColor; }
  void SetPenColor(platform::TColor V);
  int32_t PenWidth() const { return FPenWidth; }
  void SetPenWidth(int32_t V);
  platform::TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(platform::TColor V);
  bool Filled() const { return FFilled; }
  void SetFilled(bool V);
  bool Rounded() const { return FRounded; }
  void SetRounded(bool V);
  int32_t CornerSize() const { return FCornerSize; }
  void SetCornerSize(int32_t V);

 private:
  platform::TColor FPenColor;
  int32_t FPenWidth = 8;
  platform::TColor FBrushColor;
  bool FFilled = false;
  bool FRounded = false;
  int32_t FCornerSize = 24;
};

}  // namespace components
