// A shape of the host's own: a right-angled flag whose right angle sits at the draw
// frame's start-x, end-y corner, so that it shows which way the element has been turned
// inside out. Everything but the drawing comes from the element base.
#pragma once

#include <cstdint>

#include "components/kxBaseDragResize.h"

class TResizeFlag : public components::TkxBaseDragResize {
 public:
  explicit TResizeFlag(platform::TComponent* AOwner);
  const char* ClassName() const override { return "TResizeFlag"; }

  // Outline only, in PenColor, PenWidth wide, inside the frame the base computed.
  void DrawRoutine(platform::TCanvas* ACanvas, components::TGPBitmap* AGPBitmap, int32_t AOffsetX,
                   int32_t AOffsetY) override;

  platform::TColor PenColor() const { return FPenColor; }
  void SetPenColor(platform::TColor V);
  int32_t PenWidth() const { return FPenWidth; }
  // At least 1; smaller values are taken as 1.
  void SetPenWidth(int32_t V);

 private:
  platform::TColor FPenColor = platform::clRed;
  int32_t FPenWidth = 4;
};
