/*
 * Turns a path into the polygon of its stroke, in fixed-point device coordinates. StrokePolygon
 * feeds the path's operations to a Stroker, which holds a face at the current point (that point
 * and the two offset from it by half the pen width) and extends one contour on each side. At a
 * turn the outer side gets a miter, a bevel or a fan of pen vertices, while the inner side passes
 * through the path's own point. A closed subpath yields two chains of opposite direction, an open
 * one a single capped chain, which is written out by the next move or by Finish.
 */
#include "platform/graphics/Stroker_p.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace platform::graphics {

int CompareSlopes(const FixedSlope& A, const FixedSlope& B) {
  // The sign of the cross product decides, computed in 64 bits so that the products don't overflow
  // 32. A = (1, 0) and B = (0, 1) give 0 < 1, hence -1, which the callers below read as a
  // clockwise turn from A to B.
  const int64_t AdyBdx = int64_t{A.DY} * B.DX, BdyAdx = int64_t{B.DY} * A.DX;
  if (AdyBdx != BdyAdx) return AdyBdx < BdyAdx ? -1 : 1;
  // Equal products mean parallel vectors or a zero one. The zero cases have to be settled first,
  // because the sign test below takes both vectors for real directions.
  if (A.Zero() && B.Zero()) return 0;
  if (A.Zero()) return 1;
  if (B.Zero()) return -1;
  // Differing signs mean opposite directions. (1, 0) against (-1, 0) gives -1 and the reverse
  // order gives 1, so a half turn still has a definite side.
  if ((A.DX ^ B.DX) < 0 || (A.DY ^ B.DY) < 0) return (A.DX > 0 || (A.DX == 0 && A.DY > 0)) ? -1 : 1;
  return 0;
}

// ---------------------------------------------------------------------------------
// Pen

int Pen::VerticesNeeded(double Tolerance, double R, const Affine& Ctm) {
  const double Major = Ctm.CircleMajorAxis(R);
  // A pen this small against the tolerance gets a single vertex, which the Stroker's constructor
  // takes as nothing to draw.
  if (Tolerance >= 4 * Major) return 1;
  if (Tolerance >= Major) return 4;
  // The angle between neighbouring vertices. With Major 10 and Tolerance 0.1 it is acos(0.99),
  // about 0.1415; 2 pi over that is 44.4, rounded up to 45 and then to the even 46.
  const double Divisor = std::acos(1 - Tolerance / Major);
  // For a very small ratio, 1 minus it rounds to 1 and the angle is 0; returning here avoids
  // dividing by it.
  if (Divisor == 0.0) return 4;
  int N = static_cast<int>(std::ceil(2 * std::numbers::pi / Divisor));
  if (N % 2) ++N;
  return N < 4 ? 4 : N;
}

Pen::Pen(double R, double Tolerance, const Affine& Ctm) {
  const bool Reflect = Ctm.Determinant() < 0.;
  const int N = VerticesNeeded(Tolerance, R, Ctm);
  Vertices.resize(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) {
    double Theta = 2 * std::numbers::pi * I / static_cast<double>(N);
    // A reflecting transformation reverses the order of the mapped points. Running the angle
    // backward restores it, and the searches below depend on edges that go round one way.
    if (Reflect) Theta = -Theta;
    double DX = R * std::cos(Theta), DY = R * std::sin(Theta);
    Ctm.Distance(DX, DY);
    Vertices[size_t(I)].Point = FixedPoint{ToFixed(DX), ToFixed(DY)};
  }
  // The edges need all points in place, hence the second loop. Indexes wrap, so the first vertex's
  // Cw edge comes from the last vertex.
  for (int I = 0; I < N; ++I) {
    Vertex& V = Vertices[size_t(I)];
    V.Cw = FixedSlope::Of(Vertices[size_t((I + N - 1) % N)].Point, V.Point);
    V.Ccw = FixedSlope::Of(V.Point, Vertices[size_t((I + 1) % N)].Point);
  }
}

// Two binary searches over the edge directions: Start is the first vertex whose incoming edge
// isn't below In, Stop the last one from there whose incoming edge isn't above Out. With the pen
// (R, 0), (0, R), (-R, 0), (0, -R), a turn from (1, 0) to (-1, 0) gives Start 0 and Stop 1, so
// just (R, 0) is swept.
void Pen::ActiveCw(const FixedSlope& In, const FixedSlope& Out, int& Start, int& Stop) const {
  const int N = static_cast<int>(Vertices.size());
  int Lo = 0, Hi = N, I = (Lo + Hi) >> 1;
  do {
    if (CompareSlopes(Vertices[size_t(I)].Cw, In) < 0)
      Lo = I;
    else
      Hi = I;
    I = (Lo + Hi) >> 1;
  } while (Hi - Lo > 1);
  if (CompareSlopes(Vertices[size_t(I)].Cw, In) < 0)
    if (++I == N) I = 0;
  Start = I;
  // If Out lies short of the edge leaving Start, the turn passes no vertex: Stop equals Start and
  // the fan is empty.
  if (CompareSlopes(Out, Vertices[size_t(I)].Ccw) >= 0) {
    Lo = I;
    // The range may run past the last vertex, so that a sweep across vertex 0 is still one rising
    // interval; J folds the index back for the lookup.
    Hi = I + N;
    I = (Lo + Hi) >> 1;
    do {
      const int J = I >= N ? I - N : I;
      if (CompareSlopes(Vertices[size_t(J)].Cw, Out) > 0)
        Hi = I;
      else
        Lo = I;
      I = (Lo + Hi) >> 1;
    } while (Hi - Lo > 1);
    if (I >= N) I -= N;
  }
  Stop = I;
}

// The mirror of ActiveCw, comparing against the outgoing edges, for a caller that walks down from
// Start to Stop. With the same four-vertex pen, the turn from (1, 0) to (-1, 0) gives Start 1 and
// Stop 2, and the walk 1, 0, 3 adds (0, R), (R, 0) and (0, -R).
void Pen::ActiveCcw(const FixedSlope& In, const FixedSlope& Out, int& Start, int& Stop) const {
  const int N = static_cast<int>(Vertices.size());
  int Lo = 0, Hi = N, I = (Lo + Hi) >> 1;
  do {
    if (CompareSlopes(In, Vertices[size_t(I)].Ccw) < 0)
      Lo = I;
    else
      Hi = I;
    I = (Lo + Hi) >> 1;
  } while (Hi - Lo > 1);
  if (CompareSlopes(In, Vertices[size_t(I)].Ccw) < 0)
    if (++I == N) I = 0;
  Start = I;
  if (CompareSlopes(Vertices[size_t(I)].Cw, Out) <= 0) {
    Lo = I;
    Hi = I + N;
    I = (Lo + Hi) >> 1;
    do {
      const int J = I >= N ? I - N : I;
      if (CompareSlopes(Out, Vertices[size_t(J)].Ccw) > 0)
        Hi = I;
      else
        Lo = I;
      I = (Lo + Hi) >> 1;
    } while (Hi - Lo > 1);
    if (I >= N) I -= N;
  }
  Stop = I;
}

// ---------------------------------------------------------------------------------
// The stroker: two contours, one on each side of the path (cw and ccw of its
// direction), joined where the path turns and closed or capped at its ends.

namespace {

// Scales the vector to unit length in place and returns its former length. Axis-parallel input
// bypasses hypot, so its result is exact. A zero vector comes out as (0, -1) with length 0 and
// causes no division by zero.
double Normalize(double& DX, double& DY) {
  const double X = DX, Y = DY;
  if (X == 0.0) {
    DX = 0.0;
    DY = Y > 0.0 ? 1.0 : -1.0;
    return Y > 0.0 ? Y : -Y;
  }
  if (Y == 0.0) {
    DY = 0.0;
    DX = X > 0.0 ? 1.0 : -1.0;
    return X > 0.0 ? X : -X;
  }
  const double M = std::hypot(X, Y);
  DX = X / M;
  DY = Y / M;
  return M;
}

int SignOfCross(double DX1, double DY1, double DX2, double DY2) {
  const double C = DX1 * DY2 - DX2 * DY1;
  return C > 0 ? 1 : C < 0 ? -1 : 0;
}

FixedPoint Plus(FixedPoint P, FixedPoint D) { return FixedPoint{P.X + D.X, P.Y + D.Y}; }

// The path at one point, with the ends of the pen's diameter across its direction. Joins connect
// two faces; a cap goes round one from Ccw to Cw.
struct Face {
  FixedPoint Ccw, Point, Cw;
  double DevX, DevY;     // the direction, normalised
  FixedSlope DevVector;  // the direction as given
};

struct Contour {
  std::vector<FixedPoint> Points;
  int32_t Dir;
  void Add(FixedPoint P) { Points.push_back(P); }
};

class Stroker {
 public:
  Stroker(const StrokeStyle& S, const Affine& Ctm, double Tolerance, bool HasCurves, Polygon& Out)
      : FStyle(S), FCtm(Ctm), FOut(Out), FTolerance(Tolerance), FHalfWidth(S.Width / 2.) {
    FInverseIdentity = Ctm.IsIdentity();
    const double Det = Ctm.Determinant();
    // The translation is left 0 because this inverse is applied to distances alone.
    FInverse = Affine{Ctm.YY / Det, -Ctm.YX / Det, -Ctm.XY / Det, Ctm.XX / Det, 0, 0};
    FDetPositive = Det >= 0.0;
    // By the double-angle formula this is the cosine of twice acos(1 - Tolerance / FHalfWidth).
    // With a half width of 5 and a tolerance of 0.1: 0.98 squared is 0.9604, doubled less 1 is
    // 0.9208, a turn of about 23 degrees. SplineTo sweeps the pen round for sharper turns.
    FCusp = 1 - Tolerance / FHalfWidth;
    FCusp *= FCusp;
    FCusp *= 2;
    FCusp -= 1;
    // Curves need the pen whatever the join and cap, since SplineTo may add a fan. These
    // conditions cover the callers of AddFan, which uses FPen without checking it.
    if (HasCurves || S.Join == LineJoin::Round || S.Cap == LineCap::Round) {
      FPen.emplace(FHalfWidth, Tolerance, Ctm);
      FNothing = FPen->Vertices.size() <= 1;
    }
  }
  bool Nothing() const { return FNothing; }

  void Move(FixedPoint P) {
    // Has to come before the flags are cleared: it caps and writes out the open subpath that they
    // and the faces describe.
    AddCaps();
    FHasFirstFace = FHasCurrentFace = FHasInitialSubPath = false;
    FFirstPoint = P;
    FCurrent.Point = P;
  }

  void Line(FixedPoint P) {
    // Set even when the line has no length, so that AddCaps can still draw a dot for such a
    // subpath.
    FHasInitialSubPath = true;
    const FixedPoint P1 = FCurrent.Point;
    if (P1 == P) return;
    const FixedSlope Slope = FixedSlope::Of(P1, P);
    Face Start = ComputeFace(P1, Slope);
    if (FHasCurrentFace) {
      const int Turn = CompareSlopes(FCurrent.DevVector, Start.DevVector);
      // With the direction unchanged, the new end points simply continue both contours and no join
      // is needed.
      if (Turn) {
        const bool Clockwise = Turn < 0;
        OuterJoin(FCurrent, Start, Clockwise);
        InnerJoin(FCurrent, Start, Clockwise);
      }
    } else {
      BeginFaces(Start);
    }
    FCurrent = Start;
    FCurrent.Point = P;
    // The end face is the start face moved along by the segment, so both sides stay exactly
    // parallel to it in fixed point.
    FCurrent.Ccw = Plus(FCurrent.Ccw, FixedPoint{Slope.DX, Slope.DY});
    FCurrent.Cw = Plus(FCurrent.Cw, FixedPoint{Slope.DX, Slope.DY});
    FCw.Add(FCurrent.Cw);
    FCcw.Add(FCurrent.Ccw);
  }

  // The first segment after a move: nothing to join to; a closed path's last segment
  // joins back to this face.
  void BeginFaces(const Face& F) {
    if (!FHasFirstFace) {
      FFirst = F;
      FHasFirstFace = true;
    }
    FHasCurrentFace = true;
    FCw.Add(F.Cw);
    FCcw.Add(F.Ccw);
  }

  void Curve(FixedPoint B, FixedPoint C, FixedPoint D) {
    Spline S;
    // Control points that Init turns down are drawn as a straight line to the end point.
    if (!S.Init(FCurrent.Point, B, C, D)) {
      Line(D);
      return;
    }
    const Face F = ComputeFace(FCurrent.Point, S.Initial);
    if (FHasCurrentFace) {
      const bool Clockwise = JoinIsClockwise(FCurrent, F);
      OuterJoin(FCurrent, F, Clockwise);
      InnerJoin(FCurrent, F, Clockwise);
    } else {
      BeginFaces(F);
    }
    // Needed before Decompose, because SplineTo compares each new tangent with FCurrent and sweeps
    // from it.
    FCurrent = F;
    Decompose(S, FTolerance, [&](FixedPoint P, FixedSlope T) { SplineTo(P, T); });
  }

  void Close() {
    // Adds the closing edge. If the path is already back at its start, no edge is drawn but the
    // subpath is still marked as begun, which lets AddCaps below draw a dot.
    Line(FFirstPoint);
    if (FHasFirstFace && FHasCurrentFace) {
      OuterClose(FCurrent, FFirst);
      InnerClose(FCurrent, FFirst);
      Emit(FCw);
      Emit(FCcw);
      FCw.Points.clear();
      FCcw.Points.clear();
    } else {
      AddCaps();
    }
    FHasInitialSubPath = FHasFirstFace = FHasCurrentFace = false;
  }

  void Finish() { AddCaps(); }

 private:
  // The offset is made perpendicular in user space and then mapped to the device, so a
  // transformation with unequal scales widens the stroke unequally too. For the identity, width 4
  // and direction (1, 0), Ccw is P + (0, 2) and Cw is P - (0, 2).
  Face ComputeFace(FixedPoint P, FixedSlope Slope) const {
    double SX = FromFixed(Slope.DX), SY = FromFixed(Slope.DY);
    Face F;
    Normalize(SX, SY);
    F.DevX = SX;
    F.DevY = SY;
    double FX, FY;
    if (!FInverseIdentity) {
      FInverse.Distance(SX, SY);
      Normalize(SX, SY);
      // Under a reflection the perpendicular is taken the other way, which keeps Ccw on the same
      // side in device space.
      if (FDetPositive) {
        FX = -SY * FHalfWidth;
        FY = SX * FHalfWidth;
      } else {
        FX = SY * FHalfWidth;
        FY = -SX * FHalfWidth;
      }
      FCtm.Distance(FX, FY);
    } else {
      FX = -SY * FHalfWidth;
      FY = SX * FHalfWidth;
    }
    const FixedPoint Off{ToFixed(FX), ToFixed(FY)};
    F.Ccw = Plus(P, Off);
    F.Point = P;
    F.Cw = Plus(P, FixedPoint{-Off.X, -Off.Y});
    F.DevVector = Slope;
    return F;
  }

  static bool JoinIsClockwise(const Face& In, const Face& Out) { return CompareSlopes(In.DevVector, Out.DevVector) < 0; }

  void AddFan(const FixedSlope& In, const FixedSlope& Out, FixedPoint Mid, bool Clockwise, Contour& C) {
    const int N = static_cast<int>(FPen->Vertices.size());
    int Start, Stop;
    if (Clockwise) {
      FPen->ActiveCw(In, Out, Start, Stop);
      while (Start != Stop) {
        C.Add(Plus(Mid, FPen->Vertices[size_t(Start)].Point));
        if (++Start == N) Start = 0;
      }
    } else {
      FPen->ActiveCcw(In, Out, Start, Stop);
      while (Start != Stop) {
        C.Add(Plus(Mid, FPen->Vertices[size_t(Start)].Point));
        // The test sees the value before the decrement: 0 becomes -1 and then N - 1.
        if (Start-- == 0) Start += N;
      }
    }
  }

  // The corner of a miter join, when the miter limit allows one and it lies between
  // the two faces.
  bool Miter(const Face& In, const Face& Out, FixedPoint InPt, FixedPoint OutPt, FixedPoint& Corner) const {
    const double InDotOut = In.DevX * Out.DevX + In.DevY * Out.DevY;
    const double ML = FStyle.MiterLimit;
    // InDotOut is the cosine of the turn, so this compares the miter's length ratio with the limit
    // without a root. A right angle needs 2 <= ML * ML, which a limit of 10 passes and 1 fails.
    // Written as a negation, it also refuses a NaN.
    if (!(2 <= ML * ML * (1 + InDotOut))) return false;
    const double X1 = FromFixed(InPt.X), Y1 = FromFixed(InPt.Y), DX1 = In.DevX, DY1 = In.DevY;
    const double X2 = FromFixed(OutPt.X), Y2 = FromFixed(OutPt.Y), DX2 = Out.DevX, DY2 = Out.DevY;
    // Intersects the two outer edges. For width 2, turning at (10, 0) from (1, 0) to (0, 1), the
    // edges pass through (10, -1) and (11, 0), MY is -1 and MX is 11. MX is taken from the steeper
    // edge to keep the divisor away from 0.
    const double MY = ((X2 - X1) * DY1 * DY2 - Y2 * DX2 * DY1 + Y1 * DX1 * DY2) / (DX1 * DY2 - DX2 * DY1);
    const double MX = std::fabs(DY1) >= std::fabs(DY2) ? (MY - Y1) * DX1 / DY1 + X1 : (MY - Y2) * DX2 / DY2 + X2;
    const double IX = FromFixed(In.Point.X), IY = FromFixed(In.Point.Y);
    const double MDX = MX - IX, MDY = MY - IY;
    if (SignOfCross(X1 - IX, Y1 - IY, MDX, MDY) == SignOfCross(X2 - IX, Y2 - IY, MDX, MDY)) return false;
    Corner = FixedPoint{ToFixed(MX), ToFixed(MY)};
    return true;
  }

  void OuterJoin(const Face& In, const Face& Out, bool Clockwise) {
    if (In.Cw == Out.Cw && In.Ccw == Out.Ccw) return;
    const FixedPoint InPt = Clockwise ? In.Cw : In.Ccw, OutPt = Clockwise ? Out.Cw : Out.Ccw;
    Contour& Outer = Clockwise ? FCw : FCcw;
    if (FStyle.Join == LineJoin::Round) {
      AddFan(In.DevVector, Out.DevVector, In.Point, Clockwise, Outer);
    } else if (FStyle.Join == LineJoin::Miter) {
      FixedPoint Corner;
      if (Miter(In, Out, InPt, OutPt, Corner)) {
        // The last outer point is the incoming face's, and the corner replaces it. The outgoing
        // face's point isn't needed, as the corner lies on that edge as well.
        Outer.Points.back() = Corner;
        return;
      }
    }
    // Ends a round fan, and on its own makes the bevel, also for a miter that was refused.
    Outer.Add(OutPt);
  }

  void InnerJoin(const Face& In, const Face& Out, bool Clockwise) {
    Contour& Inner = Clockwise ? FCcw : FCw;
    // Going through the path's own point may make the contour cross itself near short segments;
    // the polygon is meant to be filled by nonzero winding.
    Inner.Add(In.Point);
    Inner.Add(Clockwise ? Out.Ccw : Out.Cw);
  }

  void OuterClose(const Face& In, const Face& Out) {
    if (In.Cw == Out.Cw && In.Ccw == Out.Ccw) return;
    const bool Clockwise = JoinIsClockwise(In, Out);
    const FixedPoint InPt = Clockwise ? In.Cw : In.Ccw, OutPt = Clockwise ? Out.Cw : Out.Ccw;
    Contour& Outer = Clockwise ? FCw : FCcw;
    if (FStyle.Join == LineJoin::Round) {
      AddFan(In.DevVector, Out.DevVector, In.Point, Clockwise, Outer);
    } else if (FStyle.Join == LineJoin::Miter) {
      FixedPoint Corner;
      if (Miter(In, Out, InPt, OutPt, Corner)) {
        Outer.Points.back() = Corner;
        // The contour began at the first face's point, so the corner has to replace both ends for
        // the chain to close.
        Outer.Points.front() = Corner;
        return;
      }
    }
    Outer.Add(OutPt);
  }

  void InnerClose(const Face& In, const Face& Out) {
    const bool Clockwise = JoinIsClockwise(In, Out);
    Contour& Inner = Clockwise ? FCcw : FCw;
    Inner.Add(In.Point);
    Inner.Add(Clockwise ? Out.Ccw : Out.Cw);
    Inner.Points.front() = Inner.Points.back();
  }

  void SplineTo(FixedPoint P, FixedSlope Tangent) {
    Face F;
    if (Tangent.Zero()) {
      // A cusp: turn the pen right round at the current point.
      F = FCurrent;
      F.DevVector = FixedSlope{-F.DevVector.DX, -F.DevVector.DY};
      std::swap(F.Cw, F.Ccw);
      // The two directions are exactly opposite, so the side comes from the tie rule in
      // CompareSlopes: (1, 0) reversed to (-1, 0) counts as clockwise.
      const bool Clockwise = JoinIsClockwise(FCurrent, F);
      AddFan(FCurrent.DevVector, F.DevVector, FCurrent.Point, Clockwise, Clockwise ? FCw : FCcw);
    } else {
      F = ComputeFace(P, Tangent);
      if (F.DevX * FCurrent.DevX + F.DevY * FCurrent.DevY < FCusp) {
        // Too sharp a turn for the contours to follow: carry the previous face to the
        // point and sweep the pen round (Cairo turns it about the previous point).
        const bool Clockwise = JoinIsClockwise(FCurrent, F);
        const FixedPoint Move{F.Point.X - FCurrent.Point.X, F.Point.Y - FCurrent.Point.Y};
        FCurrent.Cw = Plus(FCurrent.Cw, Move);
        FCw.Add(FCurrent.Cw);
        FCurrent.Ccw = Plus(FCurrent.Ccw, Move);
        FCcw.Add(FCurrent.Ccw);
        AddFan(FCurrent.DevVector, F.DevVector, FCurrent.Point, Clockwise, Clockwise ? FCw : FCcw);
      }
      FCw.Add(F.Cw);
      FCcw.Add(F.Ccw);
    }
    FCurrent = F;
  }

  void AddCap(const Face& F, Contour& C) {
    if (FStyle.Cap == LineCap::Round) {
      AddFan(F.DevVector, FixedSlope{-F.DevVector.DX, -F.DevVector.DY}, F.Point, false, C);
    }
    C.Add(F.Cw);
  }

  // Turns the face round so that AddCap can serve the start of a path too; with the sides swapped,
  // the cap ends at the original Ccw.
  void AddLeadingCap(const Face& F, Contour& C) {
    Face R = F;
    R.DevVector = FixedSlope{-R.DevVector.DX, -R.DevVector.DY};
    std::swap(R.Cw, R.Ccw);
    AddCap(R, C);
  }

  void AddCaps() {
    // A subpath that was begun but has no face has no length. It shows just under round caps;
    // otherwise both contours are empty here and Emit drops them.
    if (FHasInitialSubPath && !FHasFirstFace && !FHasCurrentFace && FStyle.Cap == LineCap::Round) {
      // A dot: a whole turn of the pen.
      const Face F = ComputeFace(FFirstPoint, FixedSlope{kFixedOne, 0});
      AddLeadingCap(F, FCcw);
      AddCap(F, FCcw);
      FCcw.Add(FCcw.Points.front());
      Emit(FCcw);
      FCcw.Points.clear();
      return;
    }
    if (FHasCurrentFace) AddCap(FCurrent, FCcw);
    // Joins both sides into one ring: out along Ccw, over the end cap, back along the reversed Cw
    // and over the leading cap. A butt line from (0, 0) to (10, 0) of width 2 goes (0, 1), (10,
    // 1), (10, -1), (0, -1) and back to (0, 1), with some points repeated.
    FCcw.Points.insert(FCcw.Points.end(), FCw.Points.rbegin(), FCw.Points.rend());
    FCw.Points.clear();
    if (FHasFirstFace) {
      FCcw.Add(FFirst.Cw);
      AddLeadingCap(FFirst, FCcw);
      FCcw.Add(FCcw.Points.front());
    }
    Emit(FCcw);
    FCcw.Points.clear();
  }

  void Emit(const Contour& C) {
    if (C.Points.size() <= 1) return;
    FOut.AddChain(C.Points.data(), C.Points.size(), C.Dir);
  }

  StrokeStyle FStyle;
  Affine FCtm, FInverse;
  Polygon& FOut;
  double FTolerance, FHalfWidth, FCusp = 0;
  bool FInverseIdentity = true, FDetPositive = true, FNothing = false;
  std::optional<Pen> FPen;
  // On a closed path both contours run along the path, so opposite Dir values make their windings
  // cancel outside the band between them.
  Contour FCw{{}, 1}, FCcw{{}, -1};
  FixedPoint FFirstPoint{0, 0};
  bool FHasInitialSubPath = false, FHasCurrentFace = false, FHasFirstFace = false;
  Face FCurrent{}, FFirst{};
};

}  // namespace

void StrokePolygon(const Path& P, const StrokeStyle& S, const Affine& Ctm, double Tolerance, Polygon& Out) {
  // Also keeps the half width, a divisor in the Stroker's constructor, from being 0.
  if (S.Width <= 0) return;
  bool HasCurves = false;
  for (Path::Op O : P.Ops()) HasCurves |= O == Path::Op::Curve;
  Stroker K(S, Ctm, Tolerance, HasCurves, Out);
  if (K.Nothing()) return;
  Interpret(P, K);
  // Caps and writes out a last subpath left open; after a Close the contours are empty and this
  // adds nothing.
  K.Finish();
}

}  // namespace platform::graphics
