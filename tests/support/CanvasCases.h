// The drawings and bindings the paint-surface tests share (PaintSurfaceTest.cpp, beside
// Cairo; CanvasDigestTest.cpp, on either build): shapes of every kind drawn by a canvas
// bound to a paint surface whose clip is one rectangle, bands that cut the shapes, or
// nothing, at several origins.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Graphics.h"

namespace canvas_cases {

using namespace platform;

constexpr int kW = 130, kH = 120;
constexpr uint32_t kBackground = 0xFF00FF;

// How a paint is bound: the clip the surface (or a plain context) is given, in device
// coordinates, and the canvas's origin and clip.
struct Binding {
  const char* Name;
  std::vector<TRect> Clip;
  TPoint Origin;
  TRect CanvasClip;
};

using Draw = std::function<void(TCanvas&)>;

struct Drawing {
  const char* Name;
  Draw Fn;
};

inline Draw WithPen(int32_t Width, TPenStyle Style, TBrushStyle Brush, Draw Fn) {
  return [=](TCanvas& C) {
    C.Pen().SetWidth(Width);
    C.Pen().SetStyle(Style);
    C.Pen().SetColor(clBlue);
    C.Brush().SetStyle(Brush);
    C.Brush().SetColor(clRed);
    Fn(C);
  };
}

inline Draw EllipseIn(TRect B) {
  return [=](TCanvas& C) { C.Ellipse(B); };
}
inline Draw RectangleIn(TRect B) {
  return [=](TCanvas& C) { C.Rectangle(B); };
}

inline const std::vector<Binding>& Bindings() {
  static const std::vector<Binding> B = {
      {"one rectangle", {Rect(0, 0, kW, kH)}, {0, 0}, Rect(-1000, -1000, 1000, 1000)},
      {"bands cutting the shapes",
       {Rect(0, 0, kW, 13), Rect(0, 13, 40, 30), Rect(50, 13, kW, 30), Rect(10, 30, 115, 31), Rect(0, 31, kW, 70),
        Rect(5, 70, 60, kH), Rect(70, 70, 100, kH)},
       {0, 0},
       Rect(-1000, -1000, 1000, 1000)},
      {"origin and canvas clip inside the bands",
       {Rect(0, 0, kW, 40), Rect(3, 40, 90, 41), Rect(0, 41, 64, 100), Rect(66, 41, kW, 100)},
       {13, 7},
       Rect(-2, 1, 100, 90)},
      {"shapes partly off the image", {Rect(0, 0, 60, 50), Rect(0, 50, kW, kH)}, {-20, 30},
       Rect(-1000, -1000, 1000, 1000)},
      {"the pen of the handles", {Rect(30, 30, 60, 33), Rect(30, 33, 33, 60)}, {0, 0}, Rect(0, 0, kW, kH)},
      {"no clip", {}, {0, 0}, Rect(-1000, -1000, 1000, 1000)},
  };
  return B;
}

// Shapes only: no text (its glyphs are the text engine's, Pango's or GDI's) and no
// drawing of one's own.
inline const std::vector<Drawing>& ShapeDrawings() {
  static const std::vector<Drawing> D = {
      {"ring 8", WithPen(8, psSolid, bsClear, EllipseIn(Rect(4, 4, 96, 96)))},
      {"mirrored ring 8", WithPen(8, psSolid, bsClear, EllipseIn(Rect(96, 96, 4, 4)))},
      {"filled ellipse", WithPen(1, psSolid, bsSolid, EllipseIn(Rect(3, 7, 60, 20)))},
      {"even pen ellipse", WithPen(2, psSolid, bsSolid, EllipseIn(Rect(-30, 5, 50, 300)))},
      {"odd pen ellipse", WithPen(9, psSolid, bsSolid, EllipseIn(Rect(20, 8, 121, 77)))},
      {"inside frame ellipse", WithPen(7, psInsideFrame, bsSolid, EllipseIn(Rect(10, 10, 70, 50)))},
      {"penless ellipse", WithPen(3, psClear, bsSolid, EllipseIn(Rect(10, 10, 70, 50)))},
      {"thin ellipse", WithPen(5, psSolid, bsSolid, EllipseIn(Rect(10, 10, 11, 40)))},
      {"tiny ellipse", WithPen(1, psSolid, bsSolid, EllipseIn(Rect(0, 0, 2, 2)))},
      {"dotted ellipse", WithPen(1, psDot, bsSolid, EllipseIn(Rect(5, 5, 80, 60)))},
      {"ellipse too large for the cache", WithPen(8, psSolid, bsClear, EllipseIn(Rect(-700, -600, 800, 700)))},
      {"handle", WithPen(2, psSolid, bsSolid, RectangleIn(Rect(41, 41, 48, 48)))},
      {"rectangle 3", WithPen(3, psSolid, bsSolid, RectangleIn(Rect(-4, 10, 70, 95)))},
      {"inside frame rectangle", WithPen(4, psInsideFrame, bsSolid, RectangleIn(Rect(5, 5, 50, 60)))},
      {"rubber band", WithPen(1, psDot, bsClear, RectangleIn(Rect(0, 0, 100, 100)))},
      {"dash dot", WithPen(1, psDashDot, bsClear, RectangleIn(Rect(3, 4, 97, 77)))},
      {"rounded rectangle", WithPen(3, psSolid, bsSolid, [](TCanvas& C) { C.RoundRect(8, 9, 90, 70, 20, 16); })},
      {"fill and frame", WithPen(1, psSolid, bsSolid,
                                 [](TCanvas& C) {
                                   C.FillRect(Rect(-5, -5, 40, 30));
                                   C.Brush().SetColor(clBlack);
                                   C.FrameRect(Rect(20, 20, 90, 80));
                                 })},
      {"lines", WithPen(1, psSolid, bsClear,
                        [](TCanvas& C) {
                          C.MoveTo(-10, 3);
                          C.LineTo(130, 90);
                          C.MoveTo(100, 0);
                          C.LineTo(3, 100);
                        })},
      {"wide line", WithPen(6, psSolid, bsClear,
                            [](TCanvas& C) {
                              C.MoveTo(5, 100);
                              C.LineTo(110, 12);
                            })},
  };
  return D;
}

}  // namespace canvas_cases
