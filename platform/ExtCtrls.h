// Shapes and panels.
//
// A TShape is a windowless shape drawn with its own Pen and Brush; a change of either
// repaints it. The drag-resize adornments are shapes. A TPanel is a windowed container
// with a bevel and a centred Caption. It is the usual parent for elements, besides the
// form itself.
#pragma once

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace platform {

enum class TShapeType : uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
using enum TShapeType;

// A windowless shape drawn with its own pen and brush. A change of either repaints it.
//
// Painting (stRectangle): with pen width w, x0 = y0 = w div 2, W = Width - w + 1 and
// H = Height - w + 1 (each one less when w is 0), the rectangle (x0, y0)-(x0 + W, y0 + H)
// is drawn by the GDI rules. stEllipse draws the ellipse in that box, stRoundRect the
// rectangle with corners rounded by a quarter of the smaller side; stSquare, stCircle
// and stRoundSquare first shrink the box to a square of the smaller side, centred.
class TShape : public TGraphicControl, private TGraphicsObserver {
 public:
  explicit TShape(TComponent* AOwner);
  const char* ClassName() const override { return "TShape"; }
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType V);

 protected:
  void Paint() override;

 private:
  void GraphicsChanged(TGraphicsObject* Sender) override;
  TPen FPen;
  // The shape kind sits in the brush's tail padding: adornments are shapes, nine an
  // element.
  [[no_unique_address]] TBrush FBrush;
  TShapeType FShape = stRectangle;
};

enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

// A windowed container with a bevel and a centred caption (one-pixel raised bevel and
// the button-face colour by default).
class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);
  const char* ClassName() const override { return "TPanel"; }
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut V) { if (V != FBevelOuter) { FBevelOuter = V; Invalidate(); } }
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut V) { if (V != FBevelInner) { FBevelInner = V; Invalidate(); } }
  int32_t BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int32_t V) { if (V != FBevelWidth) { FBevelWidth = V; Invalidate(); } }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V) { if (V != FAlignment) { FAlignment = V; Invalidate(); } }

 protected:
  void Paint() override;

 private:
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int32_t FBevelWidth = 1;
  TAlignment FAlignment = taCenter;
};

}  // namespace platform
