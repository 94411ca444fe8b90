#include "ResizeFlag.h"

#include <algorithm>

#include "platform/Graphics.h"

using namespace platform;

namespace {

// The pixel line on which a pen of width W draws a frame edge so that its ink lies just
// inside the frame. A frame runs from Start over Extent pixels, either way (mirrored
// frames have a negative extent); Far picks the edge at Start + Extent. A centred pen
// reaches W div 2 pixels towards lower coordinates and (W - 1) div 2 towards higher.
int32_t Edge(int32_t Start, int32_t Extent, bool Far, int32_t W) {
  const int32_t End = WrapAdd(Start, Extent);
  const int32_t Lo = std::min(Start, End);
  const int32_t Hi = WrapSub(std::max(Start, End), 1);
  const bool AtHi = Far == (Extent > 0);
  return AtHi ? WrapSub(Hi, (W - 1) / 2) : WrapAdd(Lo, W / 2);
}

}  // namespace

TResizeFlag::TResizeFlag(TComponent* AOwner) : TkxBaseDragResize(AOwner) {}

void TResizeFlag::SetPenColor(TColor V) {
  if (V == FPenColor) return;
  FPenColor = V;
  Invalidate();
}

void TResizeFlag::SetPenWidth(int32_t V) {
  V = std::max(V, 1);
  if (V == FPenWidth) return;
  FPenWidth = V;
  Invalidate();
}

void TResizeFlag::DrawRoutine(TCanvas* ACanvas, components::TGPBitmap* AGPBitmap, int32_t AOffsetX,
                              int32_t AOffsetY) {
  TkxBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
  if (!ACanvas || DrawWidth() == 0 || DrawHeight() == 0) return;
  ACanvas->Pen().SetColor(FPenColor);
  ACanvas->Pen().SetWidth(FPenWidth);
  ACanvas->Pen().SetStyle(psSolid);
  const int32_t X0 = Edge(DrawLeft(), DrawWidth(), false, FPenWidth);
  const int32_t X1 = Edge(DrawLeft(), DrawWidth(), true, FPenWidth);
  const int32_t Y0 = Edge(DrawTop(), DrawHeight(), false, FPenWidth);
  const int32_t Y1 = Edge(DrawTop(), DrawHeight(), true, FPenWidth);
  ACanvas->MoveTo(X0, Y0);
  ACanvas->LineTo(X0, Y1);
  ACanvas->LineTo(X1, Y1);
  ACanvas->LineTo(X0, Y0);
}
