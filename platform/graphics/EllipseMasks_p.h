// The ellipses of the canvas (internal): the path a pen is centred on, each part drawn
// by Cairo, and the shared cache of rasterised ellipses whose spans the canvas writes
// straight into the pixels. Both give the very pixels Cairo gives.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/Raster_p.h"
#include "platform/graphics/Stores_p.h"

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

struct MaskEntry {
  MaskKey Key;
  cairo_surface_t* Mask;    // A8, 0 or 255: for targets written through Cairo
  std::vector<Span> Spans;  // the same pixels, by row: for targets written directly
  std::vector<uint32_t> RowStart;  // where each row's spans begin in Spans, and the end
  int32_t MinX = 0, MaxX = 0;      // the columns the spans cover
  int64_t Margin;           // the mask's (0, 0) lies at the box's top-left minus Margin
  uint64_t Used;
  mutable StorePlan Plan;   // the stores of the spans, for the stride last drawn on

  SpanSet Set() const {
    return SpanSet{Spans.data(), RowStart.data(), static_cast<int32_t>(RowStart.size()) - 1, MinX, MaxX, &Plan};
  }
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

}  // namespace platform::graphics
