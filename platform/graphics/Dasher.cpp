/*
 * Strokes a path with dashes by sending edges straight to a polygon, one piece of a dash at a
 * time. DashedStrokePolygon has Interpret drive a DashStroker along the path; Line cuts a segment
 * at the dash ends tracked by DashState, and Curve flattens its Bézier and feeds the pieces to
 * Line. Between segments the stroker carries the dash position and two faces, one where the
 * sub-path's first dash began and one where the running dash stands. Those ends stay open until a
 * later segment, Close or a cap settles them, so Finish must come last.
 */
#include "platform/graphics/Dasher_p.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/graphics/Stroker_p.h"

namespace platform::graphics {

// Reads the bits from the lowest up and returns run lengths, an on run first. If the lowest bit is
// clear that first run is 0: length 4 with only bits 1 and 2 set gives 0, 1, 2, 1.
Dashes DashesOf(const Pattern& Pat) {
  Dashes D;
  bool On = true;
  uint32_t Run = 0;
  for (uint32_t I = 0; I < Pat.Length; ++I) {
    if ((((Pat.Bits >> I) & 1u) != 0) != On) {
      D.push_back(Run);
      Run = 0;
      On = !On;
    }
    ++Run;
  }
  D.push_back(Run);
  return D;
}

namespace {

// Where along the pattern the stroke is: which dash, whether it is on, how much of
// it is left. Steps within half a fixed-point unit of a dash's end finish it.
struct DashState {
  const Dashes* D = nullptr;
  size_t Index = 0;
  bool On = true, StartsOn = true;
  double Remain = 0;

  void Start() {
    Index = 0;
    On = StartsOn = true;
    Remain = (*D)[0];
  }
  void Step(double Length) {
    Remain -= Length;
    if (Remain < 1.0 / (2 * kFixedOne)) {
      if (++Index == D->size()) Index = 0;
      On = !On;
      // Adding keeps the small remainder, so rounding does not build up along the stroke. One call
      // passes one dash end at most, so Length must not exceed Remain; Line takes the minimum to
      // ensure it.
      Remain += (*D)[Index];
    }
  }
};

// A user-space direction made a unit vector; false for a zero one.
bool NormalizedSlope(double& DX, double& DY, const Affine& Inverse, double* Length) {
  // DX and DY come in as a device direction and leave as a user-space unit vector, with the
  // user-space length in Length. On false they are unchanged. Directions along an axis get exactly
  // 1 or -1, with no division to round.
  double X = DX, Y = DY;
  Inverse.Distance(X, Y);
  if (X == 0.0 && Y == 0.0) {
    if (Length) *Length = 0.0;
    return false;
  }
  double M;
  if (X == 0.0) {
    DX = 0.0;
    DY = Y > 0.0 ? 1.0 : -1.0;
    M = Y > 0.0 ? Y : -Y;
  } else if (Y == 0.0) {
    DY = 0.0;
    DX = X > 0.0 ? 1.0 : -1.0;
    M = X > 0.0 ? X : -X;
  } else {
    M = std::hypot(X, Y);
    DX = X / M;
    DY = Y / M;
  }
  if (Length) *Length = M;
  return true;
}

FixedPoint Plus(FixedPoint P, FixedPoint D) { return FixedPoint{P.X + D.X, P.Y + D.Y}; }

// A cross-section of the stroke at Point: its two corners, the unit direction in user space, and
// the direction in device space, not normalized.
struct Face {
  FixedPoint Ccw, Point, Cw;
  double UsrX, UsrY;
  FixedSlope DevVector;
};

// Cairo's older stroker, which it keeps for dashes: every piece of a dash adds its own
// edges (its two sides, the joins between pieces, the caps at the dash's ends) to one
// polygon filled with the nonzero rule.
class DashStroker {
 public:
  // The pen's radius of 0.5 matches the offsets in ComputeFace: the stroke is one user unit wide.
  // D is kept by pointer and must outlive the stroker.
  DashStroker(const Dashes& D, const Affine& Ctm, double Tolerance, Polygon& Out)
      : FCtm(Ctm), FOut(Out), FTolerance(Tolerance), FPen(0.5, Tolerance, Ctm) {
    const double Det = Ctm.Determinant();
    // The translation is left at zero because only directions go through the inverse.
    FInverse = Affine{Ctm.YY / Det, -Ctm.YX / Det, -Ctm.XY / Det, Ctm.XX / Det, 0, 0};
    FDetPositive = Det >= 0.0;
    FDash.D = &D;
    FDash.Start();
  }
  bool Nothing() const { return FPen.Vertices.size() <= 1; }

  void Move(FixedPoint P) {
    // Each sub-path starts the pattern afresh. The caps belong to the sub-path before, so they are
    // added before its faces are forgotten.
    FDash.Start();
    AddCaps();
    FFirstPoint = FCurrentPoint = P;
    FHasFirstFace = FHasCurrentFace = false;
  }

  void Line(FixedPoint P2) {
    const FixedPoint P1 = FCurrentPoint;
    if (P1 == P2) return;
    const FixedSlope DevSlope = FixedSlope::Of(P1, P2);
    double SX = FromFixed(P2.X - P1.X), SY = FromFixed(P2.Y - P1.Y), Mag;
    if (!NormalizedSlope(SX, SY, FInverse, &Mag)) return;
    double Remain = Mag;
    FixedPoint Seg1 = P1;
    while (Remain) {
      const double Step = std::min(FDash.Remain, Remain);
      // The final step equals Remain, which makes it exactly 0 and ends the loop.
      Remain -= Step;
      // Measured from P1, not from the previous piece, so rounding errors do not add up.
      double DX2 = SX * (Mag - Remain), DY2 = SY * (Mag - Remain);
      FCtm.Distance(DX2, DY2);
      const FixedPoint Seg2{ToFixed(DX2) + P1.X, ToFixed(DY2) + P1.Y};
      if (FDash.On) {
        Face Start, End;
        SubEdge(Seg1, Seg2, DevSlope, SX, SY, Start, End);
        if (FHasCurrentFace) {
          Join(FCurrentFace, Start);
          FHasCurrentFace = false;
        } else if (!FHasFirstFace && FDash.StartsOn) {
          // Left uncapped, since Close may join it to the last dash; otherwise AddCaps caps it.
          FFirstFace = Start;
          FHasFirstFace = true;
        } else {
          LeadingCap(Start);
        }
        // Length left over means the dash ended inside the segment. At the segment's end it may
        // still go on round the corner.
        if (Remain) {
          Cap(End);
        } else {
          FCurrentFace = End;
          FHasCurrentFace = true;
        }
      } else if (FHasCurrentFace) {
        // The dash ended just where the previous segment did, so its open end is capped now.
        Cap(FCurrentFace);
        FHasCurrentFace = false;
      }
      FDash.Step(Step);
      Seg1 = Seg2;
    }
    if (FDash.On && !FHasCurrentFace) {
      // The segment ends where a dash begins: that dash's start is capped here.
      FCurrentFace = ComputeFace(P2, DevSlope, SX, SY);
      LeadingCap(FCurrentFace);
      FHasCurrentFace = true;
    }
    FCurrentPoint = P2;
  }

  void Curve(FixedPoint B, FixedPoint C, FixedPoint D) {
    Spline S;
    if (!S.Init(FCurrentPoint, B, C, D)) {
      Line(D);
      return;
    }
    Face F{};
    // The curve's own tangents shape the faces at its ends, because the flattened pieces only come
    // near those directions.
    if (FDash.On) {
      double SX = FromFixed(S.Initial.DX), SY = FromFixed(S.Initial.DY);
      if (NormalizedSlope(SX, SY, FInverse, nullptr)) F = ComputeFace(FCurrentPoint, S.Initial, SX, SY);
      if (FHasCurrentFace) {
        Join(FCurrentFace, F);
      } else if (!FHasFirstFace) {
        FFirstFace = F;
        FHasFirstFace = true;
      }
      FCurrentFace = F;
      FHasCurrentFace = true;
    }
    // Round joins inside a curve keep it smooth.
    const LineJoin Saved = FJoin;
    // Set after the join at the curve's start, which keeps the stroker's own style, and restored
    // only after the join to the final tangent.
    FJoin = LineJoin::Round;
    Decompose(S, FTolerance, [&](FixedPoint P, FixedSlope) { Line(P); });
    if (FDash.On) {
      double SX = FromFixed(S.Final.DX), SY = FromFixed(S.Final.DY);
      if (NormalizedSlope(SX, SY, FInverse, nullptr)) F = ComputeFace(FCurrentPoint, S.Final, SX, SY);
      Join(FCurrentFace, F);
      FCurrentFace = F;
    }
    FJoin = Saved;
  }

  void Close() {
    Line(FFirstPoint);
    // With a dash running at both ends the two are joined and no cap is needed. Clearing the flags
    // afterwards keeps Move or Finish from capping them again.
    if (FHasFirstFace && FHasCurrentFace)
      Join(FCurrentFace, FFirstFace);
    else
      AddCaps();
    FHasFirstFace = FHasCurrentFace = false;
  }

  void Finish() { AddCaps(); }

 private:
  void Edge(FixedPoint A, FixedPoint B) { FOut.AddEdge(A, B); }

  Face ComputeFace(FixedPoint P, FixedSlope DevSlope, double SX, double SY) const {
    double FX, FY;
    // The direction turned a quarter and halved. A mirroring map would swap the two sides, so the
    // turn is reversed for it. Direction (1,0) under the identity gives an offset of (0,128) in
    // fixed point.
    if (FDetPositive) {
      FX = -SY * 0.5;
      FY = SX * 0.5;
    } else {
      FX = SY * 0.5;
      FY = -SX * 0.5;
    }
    FCtm.Distance(FX, FY);
    const FixedPoint Off{ToFixed(FX), ToFixed(FY)};
    return Face{Plus(P, Off), P, Plus(P, FixedPoint{-Off.X, -Off.Y}), SX, SY, DevSlope};
  }

  // Shifting the start face by the fixed-point difference keeps the sides parallel. They run in
  // opposite directions, so with both caps the edges make a loop: Start.Ccw, End.Ccw, End.Cw,
  // Start.Cw. A piece without length gets faces but no edges.
  void SubEdge(FixedPoint P1, FixedPoint P2, FixedSlope DevSlope, double SX, double SY, Face& Start, Face& End) {
    Start = ComputeFace(P1, DevSlope, SX, SY);
    End = Start;
    if (P1 == P2) return;
    const FixedPoint D{P2.X - P1.X, P2.Y - P1.Y};
    End.Point = P2;
    End.Ccw = Plus(End.Ccw, D);
    End.Cw = Plus(End.Cw, D);
    Edge(End.Cw, Start.Cw);
    Edge(Start.Ccw, End.Ccw);
  }

  // Follows the pen's outline around Mid from InPt to OutPt, wrapping the index at the ends of the
  // vertex list. With no vertex in between, one straight edge joins them. The second branch
  // reverses its edges to match the direction of the Cw side.
  void Fan(const FixedSlope& In, const FixedSlope& Out, FixedPoint Mid, FixedPoint InPt, FixedPoint OutPt,
           bool Clockwise) {
    const int N = static_cast<int>(FPen.Vertices.size());
    int Start, Stop;
    FixedPoint Last = InPt;
    if (Clockwise) {
      FPen.ActiveCcw(In, Out, Start, Stop);
      while (Start != Stop) {
        const FixedPoint P = Plus(Mid, FPen.Vertices[size_t(Start)].Point);
        Edge(Last, P);
        Last = P;
        if (Start-- == 0) Start += N;
      }
      Edge(Last, OutPt);
    } else {
      FPen.ActiveCw(In, Out, Start, Stop);
      while (Start != Stop) {
        const FixedPoint P = Plus(Mid, FPen.Vertices[size_t(Start)].Point);
        Edge(P, Last);
        Last = P;
        if (++Start == N) Start = 0;
      }
      Edge(OutPt, Last);
    }
  }

  static bool JoinIsClockwise(const Face& In, const Face& Out) {
    return CompareSlopes(FixedSlope::Of(In.Point, In.Cw), FixedSlope::Of(Out.Point, Out.Cw)) < 0;
  }

  void Join(const Face& In, const Face& Out) {
    const bool Clockwise = JoinIsClockwise(Out, In);
    if (In.Cw == Out.Cw && In.Ccw == Out.Ccw) return;
    FixedPoint InPt, OutPt;
    // One side receives the join, between InPt and OutPt; the other side's corners are linked
    // through In.Point so that the outline stays closed.
    if (Clockwise) {
      Edge(Out.Cw, In.Point);
      Edge(In.Point, In.Cw);
      InPt = In.Ccw, OutPt = Out.Ccw;
    } else {
      Edge(In.Ccw, In.Point);
      Edge(In.Point, Out.Ccw);
      InPt = In.Cw, OutPt = Out.Cw;
    }
    if (FJoin == LineJoin::Round) {
      Fan(In.DevVector, Out.DevVector, In.Point, InPt, OutPt, Clockwise);
      return;
    }
    if (FJoin == LineJoin::Miter) {
      const double InDotOut = -In.UsrX * Out.UsrX + -In.UsrY * Out.UsrY;
      const double ML = 10.0;
      // InDotOut is the cosine of the angle between the segments. At a right angle it is 0 and 2
      // <= 100 passes; above 0.98, an angle under about 11.5 degrees, the corner is cut straight
      // instead.
      if (2 <= ML * ML * (1 - InDotOut)) {
        const double X1 = FromFixed(InPt.X), Y1 = FromFixed(InPt.Y);
        double DX1 = In.UsrX, DY1 = In.UsrY;
        FCtm.Distance(DX1, DY1);
        const double X2 = FromFixed(OutPt.X), Y2 = FromFixed(OutPt.Y);
        double DX2 = Out.UsrX, DY2 = Out.UsrY;
        FCtm.Distance(DX2, DY2);
        const double MY = ((X2 - X1) * DY1 * DY2 - Y2 * DX2 * DY1 + Y1 * DX1 * DY2) / (DX1 * DY2 - DX2 * DY1);
        // Uses the line with the larger DY, so the division is by the larger of the two.
        const double MX = std::fabs(DY1) >= std::fabs(DY2) ? (MY - Y1) * DX1 / DY1 + X1 : (MY - Y2) * DX2 / DY2 + X2;
        const double IX = FromFixed(In.Point.X), IY = FromFixed(In.Point.Y);
        auto Sign = [](double A, double B, double C, double D) {
          const double V = A * D - C * B;
          return V > 0 ? 1 : V < 0 ? -1 : 0;
        };
        const double MDX = MX - IX, MDY = MY - IY;
        // The tip is used only if the two corners lie on opposite sides of the line from the
        // centre to it; otherwise the straight edge below is drawn.
        if (Sign(X1 - IX, Y1 - IY, MDX, MDY) != Sign(X2 - IX, Y2 - IY, MDX, MDY)) {
          const FixedPoint M{ToFixed(MX), ToFixed(MY)};
          if (Clockwise) {
            Edge(InPt, M);
            Edge(M, OutPt);
          } else {
            Edge(OutPt, M);
            Edge(M, InPt);
          }
          return;
        }
      }
    }
    if (Clockwise)
      Edge(InPt, OutPt);
    else
      Edge(OutPt, InPt);
  }

  // A butt cap: across the end.
  void Cap(const Face& F) { Edge(F.Ccw, F.Cw); }

  // Turning the face round makes the cap run from Cw to Ccw, against a trailing cap, which
  // completes the loop of a dash's edges.
  void LeadingCap(const Face& F) {
    Face R = F;
    R.UsrX = -R.UsrX;
    R.UsrY = -R.UsrY;
    R.DevVector = FixedSlope{-R.DevVector.DX, -R.DevVector.DY};
    std::swap(R.Cw, R.Ccw);
    Cap(R);
  }

  // The flags stay set, so a caller that goes on stroking must clear them.
  void AddCaps() {
    if (FHasFirstFace) LeadingCap(FFirstFace);
    if (FHasCurrentFace) Cap(FCurrentFace);
  }

  Affine FCtm, FInverse;
  Polygon& FOut;
  double FTolerance;
  Pen FPen;
  bool FDetPositive = true;
  LineJoin FJoin = LineJoin::Miter;
  DashState FDash;
  FixedPoint FFirstPoint{0, 0}, FCurrentPoint{0, 0};
  bool FHasFirstFace = false, FHasCurrentFace = false;
  Face FFirstFace{}, FCurrentFace{};
};

}  // namespace

void DashedStrokePolygon(const Path& P, const Dashes& D, const Affine& Ctm, double Tolerance, Polygon& Out) {
  if (D.empty()) return;
  DashStroker K(D, Ctm, Tolerance, Out);
  // A pen with at most one vertex has no outline, so nothing is added to Out.
  if (K.Nothing()) return;
  Interpret(P, K);
  // Caps the last sub-path if it was left open; after a Close there is nothing to add.
  K.Finish();
}

}  // namespace platform::graphics
