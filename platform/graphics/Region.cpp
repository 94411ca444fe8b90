/*
 * Combines regions held as sorted y-x bands. Union, Intersect and Subtract all end in Combine,
 * which cuts both operands into strips at every band edge, lets CombineSpans work out each strip's
 * spans and joins equal neighbours again. Equal sets of pixels thus get equal bands, which the
 * rectangle test in Contains relies on. Bands must stay in order from the top, each with at least
 * one span.
 */
#include "platform/graphics/Region_p.h"

#include <algorithm>
#include <utility>

namespace platform::graphics {

// An empty rectangle gives no band rather than a band without spans, since Extents reads the first
// and last span of each band unchecked.
std::vector<Region::Band> Region::Band::Of(const TRect& R) {
  if (R.IsEmpty()) return {};
  return {Band{R.Top, R.Bottom, {Span{R.Left, R.Right}}}};
}

TRect Region::Extents() const {
  if (FBands.empty()) return TRect{};
  TRect E{FBands.front().Spans.front().L, FBands.front().T, FBands.front().Spans.back().R, FBands.back().B};
  for (const Band& B : FBands) {
    E.Left = std::min(E.Left, B.Spans.front().L);
    E.Right = std::max(E.Right, B.Spans.back().R);
  }
  return E;
}

std::vector<TRect> Region::Rectangles() const {
  std::vector<TRect> Out;
  Out.reserve(NumRectangles());
  for (const Band& B : FBands)
    for (const Span& S : B.Spans) Out.push_back(TRect{S.L, B.T, S.R, B.B});
  return Out;
}

size_t Region::NumRectangles() const {
  size_t N = 0;
  for (const Band& B : FBands) N += B.Spans.size();
  return N;
}

namespace {

// One band's spans under an operation; the result has no two spans touching.
template <class SpanT>
void CombineSpans(const std::vector<SpanT>& A, const std::vector<SpanT>& B, int Op, std::vector<SpanT>& Out) {
  Out.clear();
  auto Push = [&](int32_t L, int32_t R) {
    if (R <= L) return;
    // Touching pieces join too: the union of [0, 4) and [4, 8) arrives as two pieces and leaves as
    // [0, 8).
    if (!Out.empty() && Out.back().R >= L)
      Out.back().R = std::max(Out.back().R, R);
    else
      Out.push_back(SpanT{L, R});
  };
  // Walk the boundaries of both lists; inside A and inside B decide each piece.
  size_t I = 0, J = 0;
  bool InA = false, InB = false;
  int32_t At = 0;
  auto Inside = [&] { return Op == 0 ? (InA || InB) : Op == 1 ? (InA && InB) : (InA && !InB); };
  while (I < 2 * A.size() || J < 2 * B.size()) {
    const int64_t NA = I < 2 * A.size() ? (I % 2 ? A[I / 2].R : A[I / 2].L) : INT64_MAX;
    const int64_t NB = J < 2 * B.size() ? (J % 2 ? B[J / 2].R : B[J / 2].L) : INT64_MAX;
    const int32_t Next = static_cast<int32_t>(std::min(NA, NB));
    // The flags still describe the piece before Next. [0, 10) minus [3, 5) pushes [0, 3) and [5,
    // 10).
    if (Inside()) Push(At, Next);
    At = Next;
    if (NA == Next) {
      InA = !InA;
      ++I;
    }
    if (NB == Next) {
      InB = !InB;
      ++J;
    }
  }
}

}  // namespace

void Region::Combine(const Region& O, Op What) {
  const std::vector<Band>& A = FBands;
  const std::vector<Band>& B = O.FBands;
  if (B.empty()) {
    if (What == Op::Intersect) FBands.clear();
    return;
  }
  if (A.empty()) {
    if (What == Op::Union) FBands = B;
    return;
  }
  // Every y where a band of either starts or ends cuts the result into pieces; pieces
  // that touch with the same spans become one band.
  std::vector<int32_t> Ys;
  for (const auto* L : {&A, &B})
    for (const Band& Bd : *L) {
      Ys.push_back(Bd.T);
      Ys.push_back(Bd.B);
    }
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  static const std::vector<Span> None;
  std::vector<Band> Out;
  std::vector<Span> Spans;
  size_t IA = 0, IB = 0;
  for (size_t K = 0; K + 1 < Ys.size(); ++K) {
    const int32_t Y0 = Ys[K], Y1 = Ys[K + 1];
    while (IA < A.size() && A[IA].B <= Y0) ++IA;
    while (IB < B.size() && B[IB].B <= Y0) ++IB;
    // Every band edge is in Ys, so a band begun by Y0 and not yet ended covers the whole strip.
    const std::vector<Span>& SA = IA < A.size() && A[IA].T <= Y0 ? A[IA].Spans : None;
    const std::vector<Span>& SB = IB < B.size() && B[IB].T <= Y0 ? B[IB].Spans : None;
    // CombineSpans tests for 0, 1 and 2, so the order of Op's values matters.
    CombineSpans(SA, SB, static_cast<int>(What), Spans);
    if (Spans.empty()) continue;
    if (!Out.empty() && Out.back().B == Y0 && Out.back().Spans == Spans)
      Out.back().B = Y1;
    else
      Out.push_back(Band{Y0, Y1, Spans});
  }
  FBands = std::move(Out);
}

void Region::Translate(int32_t DX, int32_t DY) {
  for (Band& B : FBands) {
    B.T = WrapAdd(B.T, DY);
    B.B = WrapAdd(B.B, DY);
    for (Span& S : B.Spans) {
      S.L = WrapAdd(S.L, DX);
      S.R = WrapAdd(S.R, DX);
    }
  }
}

// R is inside when cutting it to the region leaves it unchanged. Several bands that cover R
// together merge back into one, so comparing with Region(R) works.
Region::Overlap Region::Contains(const TRect& R) const {
  if (R.IsEmpty() || FBands.empty()) return Overlap::Out;
  Region Part(R);
  Part.Intersect(*this);
  if (Part.Empty()) return Overlap::Out;
  return Part == Region(R) ? Overlap::In : Overlap::Part;
}

bool Region::Contains(TPoint P) const {
  for (const Band& B : FBands) {
    // Later bands lie lower still, so the search can stop.
    if (P.Y < B.T) return false;
    if (P.Y >= B.B) continue;
    for (const Span& S : B.Spans)
      if (P.X >= S.L && P.X < S.R) return true;
    return false;
  }
  return false;
}

}  // namespace platform::graphics
