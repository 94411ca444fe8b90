#include "platform/formresource/Alignment_p.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace platform::formresource {

namespace {

constexpr TAlign kSides[] = {alTop, alBottom, alLeft, alRight};

bool Fits(int64_t V) { return V >= INT32_MIN && V <= INT32_MAX; }

bool Takes(const TPlacedChild& C) {
  return C.Visible && C.Align != alNone && C.Align != alCustom;
}

// Across its side: the extent alignment keeps.
int64_t Across(const TPlacedChild& C) { return C.Align == alTop || C.Align == alBottom ? C.Height : C.Width; }

// Realign's key for a side: smaller goes first.
int64_t Key(const TPlacedChild& C) {
  switch (C.Align) {
    case alTop: return C.Top;
    case alBottom: return -(int64_t{C.Top} + C.Height);
    case alLeft: return C.Left;
    case alRight: return -(int64_t{C.Left} + C.Width);
    default: return 0;
  }
}

// Realign over the children listed in Members (indices into Kids), each side in the
// order given; nullopt when a value would pass 32 bits (where Realign would clamp).
std::optional<std::vector<TPlacedChild>> Pack(std::vector<TPlacedChild> Kids, const std::vector<size_t>& Order,
                                              int64_t Width, int64_t Height) {
  int64_t L = 0, T = 0, R = Width, B = Height;
  auto Extent = [](int64_t From, int64_t To) { return std::max<int64_t>(0, To - From); };
  for (const TAlign Side : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (const size_t I : Order) {
      TPlacedChild& C = Kids[I];
      if (C.Align != Side) continue;
      int64_t X = L, Y = T, W = C.Width, H = C.Height;
      switch (Side) {
        case alTop: W = Extent(L, R); T += H; break;
        case alBottom: Y = B - H; W = Extent(L, R); B -= H; break;
        case alLeft: H = Extent(T, B); L += W; break;
        case alRight: X = R - W; H = Extent(T, B); R -= W; break;
        default: W = Extent(L, R); H = Extent(T, B); break;
      }
      if (!Fits(X) || !Fits(Y) || !Fits(W) || !Fits(H) || !Fits(L) || !Fits(T) || !Fits(R) || !Fits(B))
        return std::nullopt;
      C.Left = static_cast<int32_t>(X);
      C.Top = static_cast<int32_t>(Y);
      C.Width = static_cast<int32_t>(W);
      C.Height = static_cast<int32_t>(H);
    }
  }
  return Kids;
}

bool SameBounds(const TPlacedChild& A, const TPlacedChild& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Width == B.Width && A.Height == B.Height;
}

}  // namespace

TAlignmentPlan PlanAlignment(const std::vector<TPlacedChild>& Children, int32_t ReadClientWidth,
                             int32_t ReadClientHeight, int32_t FinalClientWidth, int32_t FinalClientHeight) {
  TAlignmentPlan Plan;
  Plan.Written = Children;
  Plan.AfterRead = Children;

  // The final order: each side by its key (positive extents make keys distinct), the
  // client-aligned ones as listed.
  std::vector<size_t> Final;
  for (size_t I = 0; I < Children.size(); ++I)
    if (Takes(Children[I])) {
      if (Children[I].Align != alClient && Across(Children[I]) < 1) return Plan;
      Final.push_back(I);
    }
  if (Final.empty()) {
    Plan.Regular = true;
    return Plan;
  }
  for (const TAlign Side : kSides) {
    std::vector<size_t> Of;
    for (const size_t I : Final)
      if (Children[I].Align == Side) Of.push_back(I);
    std::stable_sort(Of.begin(), Of.end(), [&](size_t X, size_t Y) { return Key(Children[X]) < Key(Children[Y]); });
    size_t N = 0;
    for (size_t& I : Final)
      if (Children[I].Align == Side) I = Of[N++];
  }

  // Regular: packing in that order with today's client area gives today's layout.
  const auto Now = Pack(Children, Final, FinalClientWidth, FinalClientHeight);
  if (!Now) return Plan;
  for (const size_t I : Final)
    if (!SameBounds((*Now)[I], Children[I])) return Plan;

  // Reading: each aligned child joins those read before it and is realigned with them.
  std::vector<TPlacedChild> Read = Children;
  std::vector<size_t> Joined;  // in the final order
  for (size_t K = 0; K < Children.size(); ++K) {
    if (!Takes(Children[K])) continue;
    const TPlacedChild& C = Children[K];
    if (C.Align != alClient) {
      // The nearest of its side read before it that belongs before it, and the first.
      std::optional<size_t> Before, First;
      for (const size_t I : Final) {
        if (I == K) break;
        if (Children[I].Align == C.Align && std::find(Joined.begin(), Joined.end(), I) != Joined.end()) Before = I;
      }
      for (const size_t I : Final)
        if (I != K && Children[I].Align == C.Align && std::find(Joined.begin(), Joined.end(), I) != Joined.end()) {
          First = I;
          break;
        }
      if (First) {
        // Equal to the one before it (read earlier, so sorted first), or one past the
        // first towards the edge.
        const TPlacedChild& P = Read[Before ? *Before : *First];
        int64_t Pos = 0;
        switch (C.Align) {
          case alTop: Pos = Before ? P.Top : int64_t{P.Top} - 1; break;
          case alBottom: Pos = (Before ? int64_t{P.Top} + P.Height : int64_t{P.Top} + P.Height + 1) - C.Height; break;
          case alLeft: Pos = Before ? P.Left : int64_t{P.Left} - 1; break;
          default: Pos = (Before ? int64_t{P.Left} + P.Width : int64_t{P.Left} + P.Width + 1) - C.Width; break;
        }
        if (!Fits(Pos)) return TAlignmentPlan{false, Children, Children};
        TPlacedChild& W = Plan.Written[K];
        (C.Align == alTop || C.Align == alBottom ? W.Top : W.Left) = static_cast<int32_t>(Pos);
      }
    }
    Joined.clear();
    for (const size_t I : Final)
      if (I <= K) Joined.push_back(I);
    const auto After = Pack(Read, Joined, ReadClientWidth, ReadClientHeight);
    if (!After) return TAlignmentPlan{false, Children, Children};
    Read = *After;
    Plan.AfterRead[K] = Read[K];
  }
  Plan.Regular = true;
  return Plan;
}

}  // namespace platform::formresource
