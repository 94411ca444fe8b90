#include "components/kxResizeEllipse.h"

#include <algorithm>

#include "platform/Geometry.h"
#include "platform/Graphics.h"

namespace components {

using namespace platform;

namespace {
constexpr int32_t Sign(int32_t V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }
}  // namespace

TkxResizeEllipse::TkxResizeEllipse(TComponent* AOwner) : TkxBaseDragResize(AOwner) {
  FBrushColor = clBlack;
  FPenColor = clBlue;
  FPenWidth = 8;
}

TkxResizeEllipse::~TkxResizeEllipse() = default;

void TkxResizeEllipse::ChangeScale(int32_t M, int32_t D) {
  if (M == D || M <= 0 || D <= 0) return;
  FPenWidth = std::max(1, MulDiv(FPenWidth, M, D));
  TkxBaseDragResize::ChangeScale(M, D);
  Invalidate();
}

void TkxResizeEllipse::DrawRoutine(TCanvas* ACanvas, TGPBitmap* AGPBitmap, int32_t AOffsetX, int32_t AOffsetY) {
  TkxBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
  // Re-lays the adornments and, outside a mouse operation, repairs an empty size for
  // the next paint; this pass keeps the frame just computed.
  SetBounds(Left(), Top(), Width(), Height());
  if (!ACanvas) return;
  ACanvas->Pen().SetWidth(FPenWidth);
  ACanvas->Pen().SetColor(FPenColor);
  ACanvas->Brush().SetStyle(bsClear);
  // Signed insets move every side of the box half a pen width into the frame, whichever
  // way the frame is mirrored.
  const int32_t IX = Sign(DrawWidth()) * FPenWidth / 2;
  const int32_t IY = Sign(DrawHeight()) * FPenWidth / 2;
  ACanvas->Ellipse(WrapAdd(DrawLeft(), IX), WrapAdd(DrawTop(), IY),
                   WrapSub(WrapAdd(DrawLeft(), DrawWidth()), IX), WrapSub(WrapAdd(DrawTop(), DrawHeight()), IY));
}

}  // namespace components
