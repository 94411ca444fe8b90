/*
 * Builds paths in fixed point and turns them into polygon edges. Calls on a Path append to two
 * lists, one of operations and one of their points, tidying degenerate segments as they go; arcs
 * are first cut into Béziers, more of them the larger the map makes the circle. FillPolygon walks
 * the finished path, and a curve goes through Spline::Init for its tangents and then Decompose,
 * which halves it until the pieces are flat. Init must succeed before Decompose runs, since it
 * sets the points and final tangent read there.
 */
#include "platform/graphics/Curves_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform::graphics {

namespace {

// Applies A first and then B: a point goes through A, and the result through B.
Affine Multiply(const Affine& A, const Affine& B) {
  Affine R;
  R.XX = A.XX * B.XX + A.YX * B.XY;
  R.YX = A.XX * B.YX + A.YX * B.YY;
  R.XY = A.XY * B.XX + A.YY * B.XY;
  R.YY = A.XY * B.YX + A.YY * B.YY;
  R.X0 = A.X0 * B.XX + A.Y0 * B.XY + B.X0;
  R.Y0 = A.X0 * B.YX + A.Y0 * B.YY + B.Y0;
  return R;
}

// Whether M keeps lengths (up to a 1/256 in its determinant), as Cairo judges it when
// it sizes arcs and pens.
bool UnityScale(const Affine& M) {
  constexpr double Epsilon = 1.0 / kFixedOne;
  const double Det = M.Determinant();
  // Squaring the determinant lets a reflection (-1) pass as well as 1.
  if (std::fabs(Det * Det - 1.0) < Epsilon) {
    if (std::fabs(M.XY) < Epsilon && std::fabs(M.YX) < Epsilon) return true;
    if (std::fabs(M.XX) < Epsilon && std::fabs(M.YY) < Epsilon) return true;
  }
  return false;
}

// The largest distance between a unit circle's arc of Angle and its Bézier.
double ArcError(double Angle) { return 2.0 / 27.0 * std::pow(std::sin(Angle / 4), 6) / std::pow(std::cos(Angle / 4), 2); }

// The widest angle of pi / n whose Bézier stays within Tolerance of a unit circle.
double MaxArcAngle(double Tolerance) {
  constexpr int kTable = 11;
  static const auto Errors = [] {
    std::array<double, kTable> E{};
    for (int I = 0; I < kTable; ++I) E[I] = ArcError(std::numbers::pi / (I + 1.0));
    return E;
  }();
  // Tries the widest angles first. With a tolerance of 0.01, pi has an error of about 0.0185 and
  // fails; pi / 2 has about 0.00027 and is returned.
  for (int I = 0; I < kTable; ++I)
    if (Errors[I] < Tolerance) return std::numbers::pi / (I + 1.0);
  double Angle;
  int I = kTable + 1;
  do {
    Angle = std::numbers::pi / I++;
  } while (ArcError(Angle) > Tolerance && I < 1000);
  return Angle;
}

}  // namespace

Affine Affine::Translated(double X, double Y) const { return Multiply(Affine{1, 0, 0, 1, X, Y}, *this); }

Affine Affine::Scaled(double SX, double SY) const { return Multiply(Affine{SX, 0, 0, SY, 0, 0}, *this); }

// R times the square root of the larger eigenvalue of the linear part's transpose times itself. A
// scale by 3 and 2 gives I = 9, J = 4, F = 6.5, G = 2.5 and H = 0, so 3 R.
double Affine::CircleMajorAxis(double R) const {
  if (UnityScale(*this)) return R;
  const double I = XX * XX + YX * YX, J = XY * XY + YY * YY;
  const double F = 0.5 * (I + J), G = 0.5 * (I - J), H = XX * XY + YX * YY;
  return R * std::sqrt(F + std::hypot(G, H));
}

// ---------------------------------------------------------------------------------
// Path

void Path::ApplyMove() {
  if (!FNeedsMove) return;
  FNeedsMove = false;
  FLastMove = FCurrent;
  FOps.push_back(Op::Move);
  FPoints.push_back(FCurrent);
}

void Path::MoveTo(FixedPoint P) {
  FNeedsMove = true;
  FHasCurrent = true;
  FCurrent = P;
  FLastMove = P;
}

void Path::LineTo(FixedPoint P) {
  if (!FHasCurrent) {
    MoveTo(P);
    return;
  }
  ApplyMove();
  if (LastOp() != Op::Move && P == FCurrent) return;
  if (LastOp() == Op::Line) {
    const FixedPoint Before = FPoints[FPoints.size() - 2];
    // The last line was only a dot, and a real segment now replaces it.
    if (Before == FCurrent) {
      DropLine();
    } else {
      const FixedSlope Prev = FixedSlope::Of(Before, FCurrent), Self = FixedSlope::Of(FCurrent, P);
      // The products need 64 bits, as two 32-bit differences can overflow. Going (0,0), (4,0),
      // (9,0) compares (4,0) with (5,0): parallel with equal signs, so the middle point goes. A
      // line turning back, (4,0) then (-3,0), keeps it, or the far end would be lost.
      const bool Parallel = int64_t{Prev.DY} * Self.DX == int64_t{Self.DY} * Prev.DX;
      const bool Backwards = ((Prev.DX ^ Self.DX) | (Prev.DY ^ Self.DY)) < 0;
      if (Parallel && !Backwards) DropLine();
    }
  }
  FOps.push_back(Op::Line);
  FPoints.push_back(P);
  FCurrent = P;
}

void Path::CurveTo(FixedPoint B, FixedPoint C, FixedPoint D) {
  if (FCurrent == D && B == D && C == D) {
    LineTo(D);
    return;
  }
  // Without a current point the curve starts at its own first control point.
  if (!FHasCurrent) MoveTo(B);
  ApplyMove();
  if (LastOp() == Op::Line && FPoints[FPoints.size() - 2] == FCurrent) DropLine();
  FOps.push_back(Op::Curve);
  FPoints.insert(FPoints.end(), {B, C, D});
  FCurrent = D;
}

// LineTo adds the closing line or merges it into the last one, and a Line left on top is then
// dropped, even one the caller drew back to the start. The current point ends at the sub-path's
// start, where a later segment without a move begins.
void Path::Close() {
  if (!FHasCurrent) return;
  LineTo(FLastMove);
  if (LastOp() == Op::Line) DropLine();
  FNeedsMove = true;
  FOps.push_back(Op::Close);
}

void Path::Arc(const Affine& M, double XC, double YC, double R, double A1, double A2, double Tolerance) {
  if (A2 < A1) {
    // Brings A2 to less than a turn above A1: from 3 to 1, fmod gives -2, adding 2 pi gives about
    // 4.28, and A2 becomes about 7.28.
    A2 = std::fmod(A2 - A1, 2 * std::numbers::pi);
    if (A2 < 0) A2 += 2 * std::numbers::pi;
    A2 += A1;
  }
  if (R <= 0) {
    const FixedPoint C = M.Device(XC, YC);
    // Without a current point the first call only sets it and the second records the dot;
    // otherwise the second is dropped as a repeat.
    LineTo(C);
    LineTo(C);
    return;
  }
  LineTo(M.Device(XC + R * std::cos(A1), YC + R * std::sin(A1)));
  ArcPart(M, XC, YC, R, A1, A2, Tolerance);
}

// One Bézier per step, each step at most the angle whose error stays within the
// tolerance once the circle is mapped to the device; halves of more than pi apart.
void Path::ArcPart(const Affine& M, double XC, double YC, double R, double A1, double A2, double Tolerance) {
  if (A2 - A1 > std::numbers::pi) {
    const double Mid = A1 + (A2 - A1) / 2.0;
    ArcPart(M, XC, YC, R, A1, Mid, Tolerance);
    ArcPart(M, XC, YC, R, Mid, A2, Tolerance);
    return;
  }
  if (A2 == A1) {
    LineTo(M.Device(XC + R * std::cos(A1), YC + R * std::sin(A1)));
    return;
  }
  const double Major = M.CircleMajorAxis(R);
  // Errors are known for a unit circle, so the tolerance is divided by the device radius. A full
  // circle of radius 10 under the identity, at 0.1, arrives as two halves, each cut by pi / 2 into
  // 2 segments.
  int Segments = static_cast<int>(std::ceil(std::fabs(A2 - A1) / MaxArcAngle(Tolerance / Major)));
  const double Step = (A2 - A1) / Segments;
  auto Segment = [&](double A, double B) {
    const double SinA = R * std::sin(A), CosA = R * std::cos(A);
    const double SinB = R * std::sin(B), CosB = R * std::cos(B);
    const double H = 4.0 / 3.0 * std::tan((B - A) / 4.0);
    CurveTo(M.Device(XC + CosA - H * SinA, YC + SinA + H * CosA), M.Device(XC + CosB + H * SinB, YC + SinB - H * CosB),
            M.Device(XC + CosB, YC + SinB));
  };
  // Repeats the start already reached; LineTo drops the repeat, or CurveTo does when it directly
  // follows a move.
  LineTo(M.Device(XC + R * std::cos(A1), YC + R * std::sin(A1)));
  double A = A1;
  for (--Segments; Segments > 0; --Segments, A += Step) Segment(A, A + Step);
  // Ends on A2 itself, not on a sum of steps, so rounding leaves no gap before what follows.
  Segment(A, A2);
}

// ---------------------------------------------------------------------------------
// Flattening

bool Spline::Init(FixedPoint PA, FixedPoint PB, FixedPoint PC, FixedPoint PD) {
  if (PA == PB && PC == PD) return false;
  A = PA, B = PB, C = PC, D = PD;
  // A control point lying on its end gives no direction, so the next one along is used. If B and C
  // both lie on D, the curve is the line from A to D and the result is false.
  if (A != B)
    Initial = FixedSlope::Of(A, B);
  else if (A != C)
    Initial = FixedSlope::Of(A, C);
  else if (A != D)
    Initial = FixedSlope::Of(A, D);
  else
    return false;
  if (C != D)
    Final = FixedSlope::Of(C, D);
  else if (B != D)
    Final = FixedSlope::Of(B, D);
  else
    return false;
  return true;
}

namespace {

struct Knots {
  FixedPoint A, B, C, D;
};

// Rounds down, whichever point comes first: 0 and 3 give 1, and so do 3 and 0.
FixedPoint Half(FixedPoint P, FixedPoint Q) { return FixedPoint{P.X + ((Q.X - P.X) >> 1), P.Y + ((Q.Y - P.Y) >> 1)}; }

// De Casteljau at t = 1/2 in fixed point: S keeps the first half, the second is returned.
Knots Split(Knots& S) {
  const FixedPoint AB = Half(S.A, S.B), BC = Half(S.B, S.C), CD = Half(S.C, S.D);
  const FixedPoint ABBC = Half(AB, BC), BCCD = Half(BC, CD), Mid = Half(ABBC, BCCD);
  const Knots Second{Mid, BCCD, CD, S.D};
  S = Knots{S.A, AB, ABBC, Mid};
  return Second;
}

// How far the inner control points stray from the chord, squared: the flattening's
// measure of error.
double ErrorSquared(const Knots& K) {
  double BX = FromFixed(K.B.X - K.A.X), BY = FromFixed(K.B.Y - K.A.Y);
  double CX = FromFixed(K.C.X - K.A.X), CY = FromFixed(K.C.Y - K.A.Y);
  if (K.A != K.D) {
    const double DX = FromFixed(K.D.X - K.A.X), DY = FromFixed(K.D.Y - K.A.Y);
    const double V = DX * DX + DY * DY;
    auto Off = [&](double& X, double& Y) {
      // The chord is a segment, not an endless line: before A the distance is to A, past D it is
      // to D. With A (0,0), D (10,0) and B (3,4), U = 30 of V = 100 leaves (0,4), so 16.
      const double U = X * DX + Y * DY;
      if (U <= 0) return;
      if (U >= V) {
        X -= DX;
        Y -= DY;
      } else {
        X -= U / V * DX;
        Y -= U / V * DY;
      }
    };
    Off(BX, BY);
    Off(CX, CY);
  }
  return std::max(BX * BX + BY * BY, CX * CX + CY * CY);
}

// Sends the start of each flat piece. Last begins as the curve's A, so A itself is not sent, nor a
// repeat of the point before. Tolerance2 must be above zero: the test is strict, and a piece
// shrunk to one point has error 0, so it would split for ever.
struct Flattener {
  double Tolerance2;
  SplinePointSink& Add;
  FixedPoint Last;

  void Run(Knots& S) {
    if (ErrorSquared(S) < Tolerance2) {
      if (S.A == Last) return;
      Last = S.A;
      Add(S.A, FixedSlope::Of(S.A, S.B));
      return;
    }
    // Split leaves the first half in S, so running S first sends the points in curve order.
    Knots Second = Split(S);
    Run(S);
    Run(Second);
  }
};

}  // namespace

void Decompose(const Spline& S, double Tolerance, SplinePointSink Add) {
  Knots K{S.A, S.B, S.C, S.D};
  Flattener F{Tolerance * Tolerance, Add, S.A};
  F.Run(K);
  Add(S.D, S.Final);
}

void FillPolygon(const Path& P, double Tolerance, Polygon& Out) {
  struct Filler {
    double Tolerance;
    Polygon& Out;
    FixedPoint Current{0, 0}, First{0, 0};
    void Move(FixedPoint Q) {
      // A fill needs closed sub-paths, so a move first closes the one before it.
      Close();
      Current = First = Q;
    }
    void Line(FixedPoint Q) {
      Out.AddEdge(Current, Q);
      Current = Q;
    }
    void Curve(FixedPoint B, FixedPoint C, FixedPoint D) {
      Spline S;
      if (!S.Init(Current, B, C, D)) {
        Line(D);
        return;
      }
      Decompose(S, Tolerance, [&](FixedPoint Q, FixedSlope) { Line(Q); });
    }
    void Close() {
      Out.AddEdge(Current, First);
      Current = First;
    }
  } F{Tolerance, Out};
  Interpret(P, F);
  // No move follows the last sub-path, so it is closed here.
  F.Close();
}

}  // namespace platform::graphics
