// Polygons in 24.8 fixed point and their scan conversion without antialiasing
// (internal). The shapes of the curve rasterizer (Curves_p.h, Stroker_p.h) end here:
// their outlines become edges, and the edges become the spans of the pixels they
// cover, by the very rule Cairo's non-antialiased rasterizer follows, so that both give
// the same pixels:
// - row y is sampled at y + 127/256 for an edge's x, and an edge spans the rows whose
//   centre y + 1/2 lies in [top, bottom);
// - a pixel is covered when the winding number (nonzero rule) at its centre is not
//   zero: a run starts at the pixel whose centre is at or right of the crossing;
// - a gap of one pixel between two runs of a row is filled;
// - runs stay inside the pixels the edges' end points reach (an edge sampled just
//   above its top may cross the row well outside the shape).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/graphics/Raster_p.h"

namespace platform::graphics {

// 24.8 fixed point, Cairo's device coordinates.
inline constexpr int32_t kFixedOne = 256;

// Rounds to the nearest 1/256, halves to even, the way Cairo converts doubles: by adding
// 1.5 * 2^44, whose last bit is worth 1/256, and keeping the low 32 bits, so that values
// out of range wrap as they do there.
inline int32_t ToFixed(double V) {
  const double Shifted = V + 26388279066624.0;
  uint64_t Bits;
  std::memcpy(&Bits, &Shifted, sizeof Bits);
  return static_cast<int32_t>(static_cast<uint32_t>(Bits));
}
inline double FromFixed(int32_t F) { return F / double(kFixedOne); }

struct FixedPoint {
  int32_t X, Y;
  friend bool operator==(const FixedPoint&, const FixedPoint&) = default;
};

// One row's run of covered pixels, [X0, X1).
struct RowSpan {
  int64_t Y, X0, X1;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// A reference to a callable, for sinks that must not be copied or allocated.
template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
  FunctionRef(F&& Fn)  // NOLINT: implicit on purpose, like std::function
      : FObject(const_cast<void*>(static_cast<const void*>(&Fn))),
        FCall([](void* O, Args... A) -> R { return (*static_cast<std::remove_reference_t<F>*>(O))(A...); }) {}
  R operator()(Args... A) const { return FCall(FObject, A...); }

 private:
  void* FObject;
  R (*FCall)(void*, Args...);
};

using SpanSink = FunctionRef<void(const RowSpan&)>;

// A closed set of directed edges; horizontal ones are dropped as they come.
class Polygon {
 public:
  struct Edge {
    FixedPoint P1, P2;  // P1.Y < P2.Y
    int32_t Dir;        // +1 when the edge was given downwards
  };

  void Clear() {
    FEdges.clear();
    FMinX = INT32_MAX, FMaxX = INT32_MIN;
  }
  void AddEdge(FixedPoint A, FixedPoint B, int32_t Dir = 1) {
    if (A.Y == B.Y) return;
    if (A.Y > B.Y) {
      std::swap(A, B);
      Dir = -Dir;
    }
    FEdges.push_back(Edge{A, B, Dir});
    FMinX = std::min({FMinX, A.X, B.X});
    FMaxX = std::max({FMaxX, A.X, B.X});
  }
  // The edges between consecutive points, Points[0] -> Points[1] -> ... -> Points[N-1]
  // (not closed back to the first point unless the caller repeats it).
  void AddChain(const FixedPoint* Points, size_t N, int32_t Dir = 1) {
    for (size_t I = 1; I < N; ++I) AddEdge(Points[I - 1], Points[I], Dir);
  }
  const std::vector<Edge>& Edges() const { return FEdges; }
  bool Empty() const { return FEdges.empty(); }
  // The extent of the edges' end points across the rows, in fixed point.
  int32_t MinX() const { return FMinX; }
  int32_t MaxX() const { return FMaxX; }

 private:
  std::vector<Edge> FEdges;
  int32_t FMinX = INT32_MAX, FMaxX = INT32_MIN;
};

// Hands to Add, row by row from the top, the runs of pixels of Clip that the polygon
// covers under the nonzero winding rule.
void ScanConvert(const Polygon& P, const Box& Clip, SpanSink Add);

// The same, collected.
std::vector<RowSpan> ScanConvert(const Polygon& P, const Box& Clip);

}  // namespace platform::graphics
