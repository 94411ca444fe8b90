// The ellipses of the canvas (internal): the path a pen is centred on, and the shared
// cache of rasterised ellipses whose spans the canvas writes straight into the pixels.
// The build rasterises each entry: by Cairo into a mask beside Cairo
// (graphics/CairoRaster.cpp), else by the curve rasterizer (graphics/OwnRaster.cpp),
// both the very pixels Cairo gives.
#pragma once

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

struct MaskKey {
  int64_t W, H;
  int32_t PenWidth;
  bool PenVisible, Inside;
  Part What;
  friend bool operator==(const MaskKey&, const MaskKey&) = default;
};

struct MaskEntry {
  MaskKey Key;
  void* Mask;               // the build's own image of the pixels, or null (Cairo's: an A8 surface)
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

// The build's part of an entry: rasterises one part of the ellipse of Key's size with
// pen P, its box at (Margin, Margin) of an image MW by MH, into E's spans (and E.Mask);
// false when it could not.
bool RasteriseMask(MaskEntry& E, const PenTraits& P, int64_t MW, int64_t MH);
// Frees what RasteriseMask kept beside the spans.
void ReleaseMask(MaskEntry& E);

}  // namespace platform::graphics
