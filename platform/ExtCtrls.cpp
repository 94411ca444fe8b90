// Shapes and panels.
#include "platform/ExtCtrls.h"

#include <algorithm>

#include "platform/Geometry.h"

// Shape geometry is worked out in 64 bits; an edge beyond the coordinate range is
// pinned to it (the canvas cuts it to the visible area anyway).

namespace platform {

// ---------------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() << csReplicatable);
  SetBounds(Left(), Top(), 65, 65);
  FPen.SetObserver(this);
  FBrush.SetObserver(this);
}

void TShape::SetShape(TShapeType V) {
  if (V == FShape) return;
  FShape = V;
  Invalidate();
}

void TShape::GraphicsChanged(TGraphicsObject*) { Invalidate(); }

void TShape::Paint() {
  TCanvas& C = *Canvas();
  C.Pen().Assign(FPen);
  C.Brush().Assign(FBrush);
  // The outline of a pen w wide, centred on the box edges, stays inside the control.
  const int64_t PenW = std::max<int32_t>(FPen.Width(), 0);
  int64_t X = PenW / 2, Y = X;
  int64_t W = int64_t{Width()} - PenW + 1, H = int64_t{Height()} - PenW + 1;
  if (PenW == 0) --W, --H;
  const int64_t S = std::min(W, H);
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    X += (W - S) / 2;
    Y += (H - S) / 2;
    W = H = S;
  }
  const int32_t X1 = Clamp32(X), Y1 = Clamp32(Y), X2 = Clamp32(X + W), Y2 = Clamp32(Y + H);
  switch (FShape) {
    case stRectangle:
    case stSquare:
      C.Rectangle(X1, Y1, X2, Y2);
      break;
    case stRoundRect:
    case stRoundSquare:
      C.RoundRect(X1, Y1, X2, Y2, Clamp32(S / 4), Clamp32(S / 4));
      break;
    case stEllipse:
    case stCircle:
      C.Ellipse(X1, Y1, X2, Y2);
      break;
  }
}

// ---------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks});
  SetBounds(Left(), Top(), 185, 41);
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TPanel::Paint() {
  TCanvas& C = *Canvas();
  TRect R = GetClientRect();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Color());
  C.FillRect(R);
  auto Bevel = [&](TBevelCut Cut) {
    switch (Cut) {
      case bvNone: break;
      case bvLowered: Frame3D(C, R, clBtnShadow, clBtnHighlight, FBevelWidth); break;
      case bvRaised: Frame3D(C, R, clBtnHighlight, clBtnShadow, FBevelWidth); break;
      case bvSpace: Frame3D(C, R, Color(), Color(), FBevelWidth); break;
    }
  };
  Bevel(FBevelOuter);
  Bevel(FBevelInner);
  const std::string& Text = Caption();
  if (Text.empty()) return;
  C.Font().Assign(EffectiveFont());
  C.Brush().SetStyle(bsClear);
  const TSize E = C.TextExtent(Text);
  // Centred in what the bevels leave, vertically always, horizontally by Alignment.
  const int64_t Free = int64_t{R.Right} - R.Left - E.cx;
  const int64_t X = FAlignment == taLeftJustify ? R.Left
                    : FAlignment == taRightJustify ? int64_t{R.Right} - E.cx
                                                   : R.Left + Free / 2;
  const int64_t Y = R.Top + (int64_t{R.Bottom} - R.Top - E.cy) / 2;
  C.TextRect(R, Clamp32(X), Clamp32(Y), Text);
}

}  // namespace platform
