#include "components/kxResizeRectangle.h"

#include <algorithm>

#include "platform/Geometry.h"
#include "platform/Graphics.h"

namespace components {

using namespace platform;

namespace {
constexpr int32_t Sign(int32_t V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

template <class T>
void Store(TkxResizeRectangle& R, T& Field, T V) {
  if (V == Field) return;
  Field = V;
  R.Invalidate();
}
}  // namespace

TkxResizeRectangle::TkxResizeRectangle(TComponent* AOwner)
    : TkxBaseDragResize(AOwner), FPenColor(clBlue), FBrushColor(clWhite) {}

void TkxResizeRectangle::SetPenColor(TColor V) { Store(*this, FPenColor, V); }
void TkxResizeRectangle::SetPenWidth(int32_t V) { Store(*this, FPenWidth, std::max(0, V)); }
void TkxResizeRectangle::SetBrushColor(TColor V) { Store(*this, FBrushColor, V); }
void TkxResizeRectangle::SetFilled(bool V) { Store(*this, FFilled, V); }
void TkxResizeRectangle::SetRounded(bool V) { Store(*this, FRounded, V); }
void TkxResizeRectangle::SetCornerSize(int32_t V) { Store(*this, FCornerSize, std::max(0, V)); }

void TkxResizeRectangle::ChangeScale(int32_t M, int32_t D) {
  if (M == D || M <= 0 || D <= 0) return;
  // A width of 0 (no outline) stays 0; any other stays at least a pixel.
  auto Scale = [M, D](int32_t V) { return V > 0 ? std::max(1, MulDiv(V, M, D)) : V; };
  SetPenWidth(Scale(FPenWidth));
  SetCornerSize(Scale(FCornerSize));
  TkxBaseDragResize::ChangeScale(M, D);
}

void TkxResizeRectangle::DrawRoutine(TCanvas* ACanvas, TGPBitmap* AGPBitmap, int32_t AOffsetX, int32_t AOffsetY) {
  TkxBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
  // As the ellipse: the adornments follow, and an empty size is repaired for the next
  // paint.
  SetBounds(Left(), Top(), Width(), Height());
  if (!ACanvas) return;
  ACanvas->Pen().SetWidth(FPenWidth);
  ACanvas->Pen().SetColor(FPenColor);
  ACanvas->Pen().SetStyle(FPenWidth > 0 ? psSolid : psClear);
  ACanvas->Brush().SetStyle(FFilled ? bsSolid : bsClear);
  ACanvas->Brush().SetColor(FBrushColor);
  // The box lies half a pen width inside the frame, whichever way it is mirrored.
  const int32_t IX = Sign(DrawWidth()) * FPenWidth / 2;
  const int32_t IY = Sign(DrawHeight()) * FPenWidth / 2;
  const int32_t X1 = WrapAdd(DrawLeft(), IX), Y1 = WrapAdd(DrawTop(), IY);
  const int32_t X2 = WrapSub(WrapAdd(DrawLeft(), DrawWidth()), IX), Y2 = WrapSub(WrapAdd(DrawTop(), DrawHeight()), IY);
  if (FRounded)
    ACanvas->RoundRect(X1, Y1, X2, Y2, FCornerSize, FCornerSize);
  else
    ACanvas->Rectangle(X1, Y1, X2, Y2);
}

}  // namespace components
