#include "platform/graphics/Polygon_p.h"

#include <algorithm>
#include <limits>

namespace platform::graphics {

namespace {

// The pixel whose centre is at or right of (below) a fixed coordinate: halves go down.
inline int64_t PixelOf(int64_t F) { return (F + kFixedOne / 2 - 1) >> 8; }

// Floor division with a remainder in [0, D), for D > 0.
inline void FloorDiv(int64_t N, int64_t D, int64_t& Q, int64_t& R) {
  Q = N / D;
  R = N % D;
  if (R < 0) {
    --Q;
    R += D;
  }
}

struct Active {
  int64_t X, Rem;      // the edge's x at the current row's sample, and the remainder of it
  int64_t StepQ, StepR, Dy;
  int64_t RowsLeft;
  int32_t Dir;
};

}  // namespace

void ScanConvert(const Polygon& P, const Box& Area, SpanSink Add) {
  if (P.Empty()) return;
  const Box Clip = Cut(Area, Box{int64_t{P.MinX()} >> 8, Area.T, (int64_t{P.MaxX()} + kFixedOne - 1) >> 8, Area.B});
  if (Clip.Empty()) return;
  struct Pending {
    int64_t Top, Bottom;
    const Polygon::Edge* E;
  };
  std::vector<Pending> Edges;
  Edges.reserve(P.Edges().size());
  for (const Polygon::Edge& E : P.Edges()) {
    const int64_t Top = std::max<int64_t>(PixelOf(E.P1.Y), Clip.T);
    const int64_t Bottom = std::min<int64_t>(PixelOf(E.P2.Y), Clip.B);
    if (Bottom > Top) Edges.push_back(Pending{Top, Bottom, &E});
  }
  if (Edges.empty()) return;
  std::sort(Edges.begin(), Edges.end(), [](const Pending& A, const Pending& B) { return A.Top < B.Top; });

  std::vector<Active> On;
  size_t Next = 0;
  int64_t Y = Edges.front().Top;
  while (Y < Clip.B && (Next < Edges.size() || !On.empty())) {
    if (On.empty() && Edges[Next].Top > Y) Y = Edges[Next].Top;
    for (; Next < Edges.size() && Edges[Next].Top == Y; ++Next) {
      const Polygon::Edge& E = *Edges[Next].E;
      Active A{};
      A.Dir = E.Dir;
      A.RowsLeft = Edges[Next].Bottom - Y;
      const int64_t DX = int64_t{E.P2.X} - E.P1.X, DY = int64_t{E.P2.Y} - E.P1.Y;
      A.Dy = DY;
      // x at the sample y + 127/256 of the first row, then one row at a time.
      FloorDiv((Y * kFixedOne + kFixedOne / 2 - 1 - E.P1.Y) * DX, DY, A.X, A.Rem);
      A.X += E.P1.X;
      FloorDiv(DX * kFixedOne, DY, A.StepQ, A.StepR);
      On.push_back(A);
    }
    // Insertion sort: the order changes little from one row to the next.
    for (size_t I = 1; I < On.size(); ++I)
      for (size_t J = I; J > 0 && On[J].X < On[J - 1].X; --J) std::swap(On[J], On[J - 1]);

    int64_t Winding = 0;
    int64_t Start = std::numeric_limits<int64_t>::min();
    for (size_t I = 0; I < On.size(); ++I) {
      const int64_t End = PixelOf(On[I].X);
      Winding += On[I].Dir;
      if (Winding == 0) {
        // Cairo's converter runs on over a gap of a single pixel.
        if (I + 1 == On.size() || PixelOf(On[I + 1].X) > End + 1) {
          const int64_t X0 = std::max(Start, Clip.L), X1 = std::min(End, Clip.R);
          if (X1 > X0) Add(RowSpan{Y, X0, X1});
          Start = std::numeric_limits<int64_t>::min();
        }
      } else if (Start == std::numeric_limits<int64_t>::min()) {
        Start = End;
      }
    }

    size_t Kept = 0;
    for (size_t I = 0; I < On.size(); ++I) {
      Active A = On[I];
      if (--A.RowsLeft == 0) continue;
      A.X += A.StepQ;
      A.Rem += A.StepR;
      if (A.Rem >= A.Dy) {
        ++A.X;
        A.Rem -= A.Dy;
      }
      On[Kept++] = A;
    }
    On.resize(Kept);
    ++Y;
  }
}

std::vector<RowSpan> ScanConvert(const Polygon& P, const Box& Clip) {
  std::vector<RowSpan> Out;
  ScanConvert(P, Clip, [&](const RowSpan& S) { Out.push_back(S); });
  return Out;
}

}  // namespace platform::graphics
