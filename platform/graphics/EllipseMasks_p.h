// The ellipses of the canvas (internal): the path a pen is centred on, each part drawn
// by Cairo, and the shared cache of rasterised ellipses whose spans the canvas writes
// straight into the pixels. Both give the very pixels Cairo gives.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/Raster_p.h"

namespace platform::graphics {

// The path an ellipse's pen is centred on (or, without a pen, the edge of its fill), in
// canvas coordinates.
struct EllipsePath {
  double L, T, R, B;
  bool Degenerate() const { return R <= L || B <= T; }
};

EllipsePath PathOf(const Box& A, const PenTraits& P);

// Which part of an ellipse to draw.
enum class Part : uint8_t { Fill, Pen };

// Draws one part of the ellipse in box A with Cairo, in the current source. Gaps draws
// the whole ring under a styled pen, for the gaps between its dashes.
void DrawEllipsePart(cairo_t* Cr, const Box& A, const PenTraits& P, Part What, bool Gaps = false);

struct MaskKey {
  int64_t W, H;
  int32_t PenWidth;
  bool PenVisible, Inside;
  Part What;
  friend bool operator==(const MaskKey&, const MaskKey&) = default;
};

// One row's run of covered pixels, relative to the mask's origin.
struct Span {
  int32_t Y, X0, X1;
};

struct MaskEntry {
  MaskKey Key;
  cairo_surface_t* Mask;    // A8, 0 or 255: for targets written through Cairo
  std::vector<Span> Spans;  // the same pixels, by row: for targets written directly
  int64_t Margin;           // the mask's (0, 0) lies at the box's top-left minus Margin
  uint64_t Used;
};

constexpr size_t kMaskEntries = 32;
constexpr int64_t kMaskMaxPixels = 512 * 1024;

struct MaskCache {
  bool Enabled = true;
  uint64_t Clock = 0;
  std::vector<MaskEntry> Entries;
  void Clear();

  // One part of an ellipse the size of A drawn with pen P, or null when the cache is
  // off or the ellipse too large to keep (the caller then draws directly). The entry
  // lives until the next call.
  const MaskEntry* Find(const Box& A, const PenTraits& P, Part What);
};

// The one cache, shared by every canvas; never destroyed, so that a paint during static
// destruction still finds it.
MaskCache& Masks();

// Hands the spans of E, placed for box A, to Add; only the rows inside Rows.
template <class Sink>
inline void AddSpans(Sink& Add, const MaskEntry& E, const Box& A, const Box& Rows) {
  const int64_t OX = A.L - E.Margin, OY = A.T - E.Margin;
  auto It = std::lower_bound(E.Spans.begin(), E.Spans.end(), Rows.T - OY,
                             [](const Span& S, int64_t Y) { return S.Y < Y; });
  for (; It != E.Spans.end() && It->Y + OY < Rows.B; ++It)
    Add(Box{OX + It->X0, OY + It->Y, OX + It->X1, OY + It->Y + 1});
}

}  // namespace platform::graphics
