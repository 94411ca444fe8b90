#include "components/kxConstraints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace components {

using namespace platform;

namespace {

// Which edge of each axis a handle drags: -1 the low one (left, top), +1 the high one,
// 0 neither.
struct TSides {
  int X, Y;
};

TSides SidesOf(int32_t Handle) {
  switch (Handle) {
    case hiTopLeft: return {-1, -1};
    case hiTop: return {0, -1};
    case hiTopRight: return {1, -1};
    case hiRight: return {1, 0};
    case hiBottomRight: return {1, 1};
    case hiBottom: return {0, 1};
    case hiBottomLeft: return {-1, 1};
    case hiLeft: return {-1, 0};
    default: return {0, 0};
  }
}

int64_t Clamp64(int64_t V, int64_t Lo, int64_t Hi) { return std::min(std::max(V, Lo), Hi); }

// One axis of a resize, in doubled coordinates so that a centre between two pixels stays
// exact. Ref2 is the reference (the anchored edge, or the centre) doubled; the element
// spans Size pixels from it towards Dir (+1 or -1; -1 past the reference, inside out).
struct TAxis {
  int Side = 0;       // the edge the handle drags: -1 low, +1 high, 0 none
  bool Centred = false;
  int64_t Ref2 = 0;
  int64_t Size = 0;
  int Dir = 1;

  // Low and high edge.
  std::pair<int64_t, int64_t> Span() const {
    if (Centred) {
      const int64_t Lo2 = Ref2 - Size;
      const int64_t Lo = Lo2 >= 0 ? Lo2 / 2 : -((-Lo2 + 1) / 2);  // floor
      return {Lo, Lo + Size};
    }
    const int64_t Ref = Ref2 / 2;
    const int64_t Moving = Ref + int64_t{Side} * Dir * Size;
    return {std::min(Ref, Moving), std::max(Ref, Moving)};
  }
  // Where the dragged edge lies now (the high one when centred and dragging high).
  int64_t MovingEdge() const {
    const auto [Lo, Hi] = Span();
    const bool High = Side * Dir > 0;
    return High ? Hi : Lo;
  }
  // Puts the dragged edge at P, the reference kept.
  void MoveEdgeTo(int64_t P) {
    if (Centred) {
      const int64_t D2 = 2 * P - Ref2;
      Size = std::llabs(D2);
      Dir = D2 * Side >= 0 ? 1 : -1;
    } else {
      const int64_t D = P - Ref2 / 2;
      Size = std::llabs(D);
      Dir = D * Side >= 0 ? 1 : -1;
    }
  }
};

TAxis StartAxis(int Side, int32_t Low, int32_t Extent, bool FromCentre, int64_t Delta) {
  TAxis A;
  A.Side = Side;
  const int64_t Lo = Low, Hi = int64_t{Low} + Extent;
  if (Side == 0) {
    A.Centred = true;
    A.Ref2 = Lo + Hi;
    A.Size = Extent;
    return A;
  }
  A.Centred = FromCentre;
  A.Ref2 = FromCentre ? Lo + Hi : 2 * (Side > 0 ? Lo : Hi);
  A.MoveEdgeTo((Side > 0 ? Hi : Lo) + Delta);
  return A;
}

// The line of Lines nearest to P within Threshold, or null; with Ahead, only lines on
// that side of P.
const TkxSnapLine* Nearest(const std::vector<TkxSnapLine>& Lines, int64_t P, int32_t Threshold, int Ahead,
                           int64_t& Distance) {
  const TkxSnapLine* Best = nullptr;
  int64_t BestD = std::numeric_limits<int64_t>::max();
  for (const TkxSnapLine& L : Lines) {
    const int64_t D = int64_t{L.Pos} - P;
    if (Ahead > 0 && D <= 0) continue;
    if (Ahead < 0 && D >= 0) continue;
    if (std::llabs(D) > Threshold || std::llabs(D) >= std::llabs(BestD)) continue;
    Best = &L;
    BestD = D;
  }
  Distance = BestD;
  return Best;
}

TkxSnapGuide GuideFor(bool Vertical, const TkxSnapLine& L, int64_t ElementFrom, int64_t ElementTo) {
  return TkxSnapGuide{Vertical, L.Pos, static_cast<int32_t>(Clamp64(std::min<int64_t>(L.From, ElementFrom), INT32_MIN, INT32_MAX)),
                      static_cast<int32_t>(Clamp64(std::max<int64_t>(L.To, ElementTo), INT32_MIN, INT32_MAX))};
}

int64_t Rounded(double V) { return static_cast<int64_t>(std::llround(V)); }

int64_t LimitSize(int64_t Size, int32_t Min, int32_t Max, int32_t Grid) {
  if (Max > 0) Size = std::min<int64_t>(Size, Max);
  if (Min > 0) Size = std::max<int64_t>(Size, Min);
  return std::max<int64_t>(Size, std::max(1, Grid));
}

int32_t Narrow(int64_t V) { return static_cast<int32_t>(Clamp64(V, INT32_MIN, INT32_MAX)); }

}  // namespace

TkxConstrained ConstrainedResize(int32_t Handle, TExtent Start, TPoint Delta, const TkxConstraintSet& C, TPoint Ahead) {
  const TSides S = SidesOf(Handle);
  const int32_t Grid = std::max(1, C.Grid);
  // Pointer and mirroring past the reference.
  TAxis X = StartAxis(S.X, Start.Left, Start.Width, C.FromCentre, Delta.X);
  TAxis Y = StartAxis(S.Y, Start.Top, Start.Height, C.FromCentre, Delta.Y);

  // Aspect: the ratio of the start. A corner follows whichever extent grew relatively
  // more; an edge takes the other extent along, about the centre line.
  const bool Aspect = C.KeepAspect && Start.Width > 0 && Start.Height > 0 && (S.X != 0 || S.Y != 0);
  auto FollowY = [&] { Y.Size = Rounded(double(X.Size) * Start.Height / Start.Width); };
  auto FollowX = [&] { X.Size = Rounded(double(Y.Size) * Start.Width / Start.Height); };
  const bool XLeads = S.X != 0 && (S.Y == 0 || X.Size * int64_t{Start.Height} >= Y.Size * int64_t{Start.Width});
  if (Aspect) {
    if (XLeads)
      FollowY();
    else
      FollowX();
  }

  TkxConstrained R;
  // Snap the dragged edges to the lines of the other elements.
  if (!C.LinesX.empty() || !C.LinesY.empty()) {
    int64_t DX = 0, DY = 0;
    const int AX = Ahead.X > 0 ? 1 : Ahead.X < 0 ? -1 : 0, AY = Ahead.Y > 0 ? 1 : Ahead.Y < 0 ? -1 : 0;
    const TkxSnapLine* LX = S.X != 0 ? Nearest(C.LinesX, X.MovingEdge(), C.SnapThreshold, AX, DX) : nullptr;
    const TkxSnapLine* LY = S.Y != 0 ? Nearest(C.LinesY, Y.MovingEdge(), C.SnapThreshold, AY, DY) : nullptr;
    if (Aspect && LX && LY) {
      // One axis snaps; the ratio decides the other.
      if (std::llabs(DX) <= std::llabs(DY))
        LY = nullptr;
      else
        LX = nullptr;
    }
    if (LX) {
      X.MoveEdgeTo(LX->Pos);
      if (Aspect) FollowY();
    }
    if (LY) {
      Y.MoveEdgeTo(LY->Pos);
      if (Aspect) FollowX();
    }
    const auto [X0, X1] = X.Span();
    const auto [Y0, Y1] = Y.Span();
    if (LX) R.Guides.push_back(GuideFor(true, *LX, Y0, Y1));
    if (LY) R.Guides.push_back(GuideFor(false, *LY, X0, X1));
  }

  // The grid, then the limits and one pixel (one step) at least, the reference kept.
  if (Grid > 1) {
    if (S.X != 0) X.MoveEdgeTo(Snap(Narrow(X.MovingEdge()), Grid));
    if (S.Y != 0) Y.MoveEdgeTo(Snap(Narrow(Y.MovingEdge()), Grid));
  }
  if (Aspect) {
    // The limits keep the ratio where they can: the leading extent stays in the range
    // that keeps both extents within theirs; where no such range exists the limits win.
    const TkxSizeLimits& L = C.Limits;
    const double Ratio = double(Start.Width) / Start.Height;  // width per unit of height
    double Lo = 0, Hi = 1e18;
    auto Narrowed = [&](int32_t Min, int32_t Max, double Scale) {
      if (Min > 0) Lo = std::max(Lo, Min * Scale);
      if (Max > 0) Hi = std::min(Hi, Max * Scale);
    };
    if (XLeads) {
      Narrowed(L.MinWidth, L.MaxWidth, 1.0);
      Narrowed(L.MinHeight, L.MaxHeight, Ratio);
      if (Lo <= Hi) {
        X.Size = Rounded(std::min(std::max(double(X.Size), std::ceil(Lo)), std::floor(Hi)));
        FollowY();
      }
    } else {
      Narrowed(L.MinHeight, L.MaxHeight, 1.0);
      Narrowed(L.MinWidth, L.MaxWidth, 1.0 / Ratio);
      if (Lo <= Hi) {
        Y.Size = Rounded(std::min(std::max(double(Y.Size), std::ceil(Lo)), std::floor(Hi)));
        FollowX();
      }
    }
  }
  X.Size = LimitSize(X.Size, C.Limits.MinWidth, C.Limits.MaxWidth, Grid);
  Y.Size = LimitSize(Y.Size, C.Limits.MinHeight, C.Limits.MaxHeight, Grid);

  const auto [X0, X1] = X.Span();
  const auto [Y0, Y1] = Y.Span();
  R.Bounds = TExtent{Narrow(X0), Narrow(Y0), Narrow(X1 - X0), Narrow(Y1 - Y0)};
  R.FlippedX = X.Dir < 0;
  R.FlippedY = Y.Dir < 0;
  return R;
}

void AddSnapLines(TkxConstraintSet& C, const TRect& B) {
  const int32_t CX = WrapAdd(B.Left, B.Width() / 2), CY = WrapAdd(B.Top, B.Height() / 2);
  for (int32_t X : {B.Left, B.Right, CX}) C.LinesX.push_back(TkxSnapLine{X, B.Top, B.Bottom});
  for (int32_t Y : {B.Top, B.Bottom, CY}) C.LinesY.push_back(TkxSnapLine{Y, B.Left, B.Right});
}

TkxConstrained ConstrainedMove(TExtent Start, TPoint Delta, const TkxConstraintSet& C, TPoint Ahead) {
  int64_t L = int64_t{Start.Left} + Delta.X, T = int64_t{Start.Top} + Delta.Y;
  TkxConstrained R;
  // Each axis snaps the one of its three lines (two edges, the centre) nearest to a line
  // of another element.
  auto SnapAxis = [&](int64_t& Low, int32_t Extent, const std::vector<TkxSnapLine>& Lines, int AheadSign,
                      const TkxSnapLine*& Hit) {
    Hit = nullptr;
    int64_t Best = std::numeric_limits<int64_t>::max();
    for (const int64_t Own : {Low, Low + Extent, Low + Extent / 2}) {
      int64_t D = 0;
      const TkxSnapLine* L2 = Nearest(Lines, Own, C.SnapThreshold, AheadSign, D);
      if (L2 && std::llabs(D) < std::llabs(Best)) {
        Best = D;
        Hit = L2;
      }
    }
    if (Hit) Low += Best;
  };
  const TkxSnapLine* HX = nullptr;
  const TkxSnapLine* HY = nullptr;
  if (!C.LinesX.empty()) SnapAxis(L, Start.Width, C.LinesX, Ahead.X > 0 ? 1 : Ahead.X < 0 ? -1 : 0, HX);
  if (!C.LinesY.empty()) SnapAxis(T, Start.Height, C.LinesY, Ahead.Y > 0 ? 1 : Ahead.Y < 0 ? -1 : 0, HY);
  if (HX) R.Guides.push_back(GuideFor(true, *HX, T, T + Start.Height));
  if (HY) R.Guides.push_back(GuideFor(false, *HY, L, L + Start.Width));
  // The far edges snap to the grid, as a plain move does.
  const int32_t Grid = std::max(1, C.Grid);
  if (Grid > 1) {
    L = int64_t{Snap(Narrow(L + Start.Width), Grid)} - Start.Width;
    T = int64_t{Snap(Narrow(T + Start.Height), Grid)} - Start.Height;
  }
  R.Bounds = TExtent{Narrow(L), Narrow(T), Start.Width, Start.Height};
  return R;
}

}  // namespace components
