// The pixel stores under the rasterizer (internal): boxes and the spans of a mask written
// into 32-bit pixels with the widest stores the processor has, cut by a clip list. The
// choice of stores is made once per call, never per run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Raster_p.h"

namespace platform::graphics {

// One row's run of covered pixels, relative to the mask's origin.
struct Span {
  int32_t Y, X0, X1;
};

// The stores that write a set of spans whole, worked out once for one row stride: byte
// offsets from the pixel of the spans' origin, by store size (the widest first, then
// 16, 8 and 4 bytes), each list by row.
struct StorePlan {
  int64_t Stride = 0;  // the stride it was worked out for; 0: none yet
  int32_t Bytes = 0;   // the widest store it uses
  std::vector<int64_t> Offsets[4];
  std::vector<uint32_t> RowStart[4];  // row y's stores of size k are [RowStart[k][y], RowStart[k][y + 1])
};

// The spans of a mask sorted by row, and where each row's spans begin.
struct SpanSet {
  const Span* Spans = nullptr;
  const uint32_t* RowStart = nullptr;  // Rows + 1 entries: row y's spans are [RowStart[y], RowStart[y + 1])
  int32_t Rows = 0;
  int32_t MinX = 0, MaxX = 0;  // the columns the spans cover, [MinX, MaxX)
  StorePlan* Plan = nullptr;   // kept with the spans and worked out on first use, or null
};

// Where the stores go: pixel (x, y) is the 32-bit word at Data + y * Stride + 4 * x.
// Clip holds disjoint boxes in pixel coordinates, all inside the image.
struct StoreTarget {
  uint8_t* Data;
  int64_t Stride;
  const Box* Clip;
  uint32_t ClipCount;
};

// Writes Pixel to the part of A (pixel coordinates) inside the clip.
void StoreBox(const StoreTarget& T, const Box& A, uint32_t Pixel);
// Writes Pixel to the spans of S placed with their origin at pixel (OX, OY), inside the clip.
void StoreSpans(const StoreTarget& T, const SpanSet& S, int64_t OX, int64_t OY, uint32_t Pixel);

// Tests hold both kinds of stores to the same pixels: false keeps to the 16-byte ones.
void AllowWideStores(bool Allowed);

}  // namespace platform::graphics
