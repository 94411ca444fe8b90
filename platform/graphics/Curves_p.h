// Paths of the curve rasterizer (internal): points in device space and 24.8 fixed
// point, arcs as cubic Béziers, and Béziers flattened into lines, each step as Cairo
// takes it (cairo_arc's segments for a tolerance, its path's rules for degenerate
// segments, its subdivision of a spline to within the tolerance), so that the polygons
// built from them cover Cairo's pixels exactly. Fills end here; strokes go on to
// Stroker_p.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Polygon_p.h"

namespace platform::graphics {

// Cairo's default tolerance, in device pixels.
inline constexpr double kTolerance = 0.1;

// An affine map from user to device space, as cairo_matrix_t holds it.
struct Affine {
  double XX = 1, YX = 0, XY = 0, YY = 1, X0 = 0, Y0 = 0;

  static Affine Translation(double X, double Y) { return Affine{1, 0, 0, 1, X, Y}; }
  // This map after a translation by (X, Y) in its user space (cairo_translate).
  Affine Translated(double X, double Y) const;
  // This map after a scale in its user space (cairo_scale).
  Affine Scaled(double SX, double SY) const;
  bool IsIdentity() const { return XX == 1 && YX == 0 && XY == 0 && YY == 1 && X0 == 0 && Y0 == 0; }
  void Distance(double& DX, double& DY) const {
    const double NX = XX * DX + XY * DY, NY = YX * DX + YY * DY;
    DX = NX;
    DY = NY;
  }
  FixedPoint Device(double X, double Y) const {
    Distance(X, Y);
    return FixedPoint{ToFixed(X + X0), ToFixed(Y + Y0)};
  }
  // The longest axis of the ellipse a circle of radius R becomes.
  double CircleMajorAxis(double R) const;
  double Determinant() const { return XX * YY - YX * XY; }
};

// A direction between two fixed points.
struct FixedSlope {
  int32_t DX, DY;
  static FixedSlope Of(FixedPoint A, FixedPoint B) { return FixedSlope{B.X - A.X, B.Y - A.Y}; }
  bool Zero() const { return DX == 0 && DY == 0; }
};

// A path in device space, kept the way Cairo keeps one: a move is only recorded when
// something follows it, a line that goes nowhere is dropped (except right after the
// move, where it makes a dot for a stroke), a line continuing the previous one in the
// same direction extends it, a curve that moves nowhere is a line, and the line a close
// would add is left to the close.
class Path {
 public:
  enum class Op : uint8_t { Move, Line, Curve, Close };

  void MoveTo(FixedPoint P);
  void LineTo(FixedPoint P);
  void CurveTo(FixedPoint B, FixedPoint C, FixedPoint D);
  void Close();
  // cairo_arc: the arc of the circle of radius R around (XC, YC), in user space mapped
  // by M, from angle A1 to A2 (radians, increasing), approximated within Tolerance.
  void Arc(const Affine& M, double XC, double YC, double R, double A1, double A2, double Tolerance = kTolerance);

  const std::vector<Op>& Ops() const { return FOps; }
  const std::vector<FixedPoint>& Points() const { return FPoints; }
  bool HasCurrent() const { return FHasCurrent; }

 private:
  void ApplyMove();
  Op LastOp() const { return FOps.empty() ? Op::Move : FOps.back(); }
  void DropLine() {
    FOps.pop_back();
    FPoints.pop_back();
  }
  void ArcPart(const Affine& M, double XC, double YC, double R, double A1, double A2, double Tolerance);

  std::vector<Op> FOps;
  std::vector<FixedPoint> FPoints;
  FixedPoint FCurrent{0, 0}, FLastMove{0, 0};
  bool FHasCurrent = false, FNeedsMove = true;
};

// Walks the path: Move(P), Line(P), Curve(B, C, D), Close().
template <class V>
void Interpret(const Path& P, V&& Visitor) {
  const std::vector<FixedPoint>& Pts = P.Points();
  size_t I = 0;
  for (Path::Op O : P.Ops()) {
    switch (O) {
      case Path::Op::Move: Visitor.Move(Pts[I++]); break;
      case Path::Op::Line: Visitor.Line(Pts[I++]); break;
      case Path::Op::Curve:
        Visitor.Curve(Pts[I], Pts[I + 1], Pts[I + 2]);
        I += 3;
        break;
      case Path::Op::Close: Visitor.Close(); break;
    }
  }
}

// A cubic Bézier from A through B and C to D, to be flattened. Empty (a straight line
// as far as Cairo is concerned) when neither end has a tangent.
struct Spline {
  FixedPoint A, B, C, D;
  FixedSlope Initial{0, 0}, Final{0, 0};
  bool Init(FixedPoint PA, FixedPoint PB, FixedPoint PC, FixedPoint PD);
};

using SplinePointSink = FunctionRef<void(FixedPoint P, FixedSlope Tangent)>;

// Flattens S into points within Tolerance of it: every point after A with the tangent
// there (the direction to the next control point of the piece it starts, zero where
// that has no length), D last with the final tangent.
void Decompose(const Spline& S, double Tolerance, SplinePointSink Add);

// The polygon that fills the path: its sub-paths closed, its curves flattened.
void FillPolygon(const Path& P, double Tolerance, Polygon& Out);

}  // namespace platform::graphics
