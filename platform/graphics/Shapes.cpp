/*
 * Turns ellipses, rounded rectangles and wide lines into rows of pixels. Each shape becomes a path
 * in device coordinates, then a polygon by filling, stroking or dashing, and Emit scan-converts
 * that and shifts the spans back to the canvas. OutlineOf first places the path of the two boxed
 * shapes so that the pen falls on the right pixels. An ellipse too flat for a path skips all this
 * and is written as a plain bar.
 */
#include "platform/graphics/Shapes_p.h"

#include <algorithm>
#include <numbers>

#include "platform/graphics/Curves_p.h"
#include "platform/graphics/Dasher_p.h"
#include "platform/graphics/Stroker_p.h"

namespace platform::graphics {

Outline OutlineOf(const Box& A, const PenTraits& P) {
  if (!P.Visible) return {double(A.L), double(A.T), double(A.R - 1), double(A.B - 1)};
  if (P.Inside) {
    // Half the pen lies on each side of the path, so this inset puts its outer edge on the box:
    // with width 3, a box from 0 to 10 gets a path from 1.5 to 8.5.
    const double H = P.Width / 2.0;
    return {A.L + H, A.T + H, A.R - H, A.B - H};
  }
  // An odd pen is centred on a pixel's centre, an even one on its top-left edge.
  const double Off = (P.Width & 1) ? 0.5 : 0.0;
  // Either way the pen's edges fall on whole pixels: for a box from 0 to 10, width 3 covers -1 to
  // 11 and width 2 covers -1 to 10.
  return {A.L + Off, A.T + Off, A.R - 1 + Off, A.B - 1 + Off};
}

namespace {

// Scan-converts in device space and hands the spans back in canvas coordinates.
void Emit(const Polygon& Poly, const Box& Clip, SpanSink Add, DeviceOffset D) {
  const Box DevClip{Clip.L + D.X, Clip.T + D.Y, Clip.R + D.X, Clip.B + D.Y};
  ScanConvert(Poly, DevClip, [&](const RowSpan& S) { Add(RowSpan{S.Y - D.Y, S.X0 - D.X, S.X1 - D.X}); });
}

void EmitBox(const Box& B, const Box& Clip, SpanSink Add) {
  const Box C = Cut(B, Clip);
  for (int64_t Y = C.T; Y < C.B && C.R > C.L; ++Y) Add(RowSpan{Y, C.L, C.R});
}

// Strokes or fills Path as the canvas does: a solid pen with miter joins and butt caps,
// or width-one dashes.
void Draw(const Path& Shape, const PenTraits& P, ShapePart What, bool Gaps, const Box& Clip, SpanSink Add,
          DeviceOffset D) {
  Polygon Poly;
  const Affine Ctm = Affine::Translation(double(D.X), double(D.Y));
  if (What == ShapePart::Fill) {
    FillPolygon(Shape, kTolerance, Poly);
  } else if (P.Styled && !Gaps) {
    DashedStrokePolygon(Shape, DashesOf(P.Dash), Ctm, kTolerance, Poly);
  } else {
    // A styled pen with Gaps set comes here too, so its ring is stroked without dashes.
    StrokeStyle S;
    S.Width = P.Width;
    StrokePolygon(Shape, S, Ctm, kTolerance, Poly);
  }
  Emit(Poly, Clip, Add, D);
}

}  // namespace

void EllipseSpans(const Box& A, const PenTraits& P, ShapePart What, bool Gaps, const Box& Clip, SpanSink Add,
                  DeviceOffset D) {
  const Outline E = OutlineOf(A, P);
  if (E.Degenerate()) {
    if (What != ShapePart::Pen) return;
    // The ring flattened into a bar along the path; its edges are whole pixels.
    const double H = P.Width / 2.0;
    // An inside pen can turn the outline inside out, hence min and max: a box from 0 to 4 with
    // width 6 has L = 3 and R = 1, giving -2 to 6, which is then cut back to the box.
    double L = std::min(E.L, E.R) - H, R = std::max(E.L, E.R) + H;
    double T = std::min(E.T, E.B) - H, B = std::max(E.T, E.B) + H;
    if (P.Inside) {
      L = std::max(L, double(A.L)), R = std::min(R, double(A.R));
      T = std::max(T, double(A.T)), B = std::min(B, double(A.B));
    }
    if (R > L && B > T) EmitBox(Box{int64_t(L), int64_t(T), int64_t(R), int64_t(B)}, Clip, Add);
    return;
  }
  Path Shape;
  // Maps the unit circle onto the outline. The degenerate case has returned, so both radii are
  // above zero.
  const Affine M = Affine::Translation(double(D.X), double(D.Y))
                       .Translated((E.L + E.R) / 2, (E.T + E.B) / 2)
                       .Scaled((E.R - E.L) / 2, (E.B - E.T) / 2);
  Shape.Arc(M, 0, 0, 1, 0, 2 * std::numbers::pi);
  Shape.Close();
  Draw(Shape, P, What, Gaps, Clip, Add, D);
}

void RoundRectSpans(const Box& A, int32_t X3, int32_t Y3, const PenTraits& P, ShapePart What, const Box& Clip,
                    SpanSink Add, DeviceOffset D) {
  const Outline E = OutlineOf(A, P);
  if (E.Degenerate() || X3 <= 0 || Y3 <= 0) return;
  // X3 is a whole corner ellipse's width, so it is halved, and the cap keeps opposite corners from
  // overlapping: 20 on a path 9 wide gives 4.5, not 10.
  const double RX = std::min(double(X3) / 2, (E.R - E.L) / 2);
  const double RY = std::min(double(Y3) / 2, (E.B - E.T) / 2);
  const Affine Ctm = Affine::Translation(double(D.X), double(D.Y));
  Path Shape;
  auto Corner = [&](double CX, double CY, double From) {
    Shape.Arc(Ctm.Translated(CX, CY).Scaled(RX, RY), 0, 0, 1, From, From + std::numbers::pi / 2);
  };
  // The corners must follow one another round the outline, each starting a quarter turn after the
  // last.
  Corner(E.R - RX, E.T + RY, -std::numbers::pi / 2);
  Corner(E.R - RX, E.B - RY, 0);
  Corner(E.L + RX, E.B - RY, std::numbers::pi / 2);
  Corner(E.L + RX, E.T + RY, std::numbers::pi);
  Shape.Close();
  PenTraits Solid = P;
  Solid.Styled = false;  // the canvas strokes rounded rectangles solid
  Draw(Shape, Solid, What, false, Clip, Add, D);
}

void WideLineSpans(double X0, double Y0, double X1, double Y1, int32_t Width, const Box& Clip, SpanSink Add,
                   DeviceOffset D) {
  const Affine Ctm = Affine::Translation(double(D.X), double(D.Y));
  Path Shape;
  // The end points go to device space here because Emit takes the offset off again.
  Shape.MoveTo(Ctm.Device(X0, Y0));
  Shape.LineTo(Ctm.Device(X1, Y1));
  StrokeStyle S;
  S.Width = Width;
  S.Cap = LineCap::Round;
  Polygon Poly;
  StrokePolygon(Shape, S, Ctm, kTolerance, Poly);
  Emit(Poly, Clip, Add, D);
}

}  // namespace platform::graphics
