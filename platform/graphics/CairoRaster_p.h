// The canvas beside Cairo (internal, the Linux build): how the rasterizer's pixels are
// found in a Cairo context (an image surface drawn with a whole-pixel translation and a
// clip of whole-pixel rectangles), and what Cairo draws where they are not: boxes in one
// filled path, which Cairo fills exactly, and the curves in Cairo's own paths.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/Types.h"
#include "platform/graphics/EllipseMasks_p.h"
#include "platform/graphics/Raster_p.h"
#include "platform/graphics/RasterState_p.h"

namespace platform::graphics {

void SetSourceColor(cairo_t* Cr, TColor C);

// Adds the part of A inside Limit to the current path.
inline void AddBox(cairo_t* Cr, const Box& A, const TRect& Limit) {
  const Box C = Cut(A, Limit);
  if (C.Empty()) return;
  cairo_rectangle(Cr, static_cast<double>(C.L), static_cast<double>(C.T), static_cast<double>(C.R - C.L),
                  static_cast<double>(C.B - C.T));
}

// Works out R for the pixels of Cr's target, for a paint bound with the limit Limit:
// usable when Cr draws on an RGB24 or ARGB32 image with a whole-pixel translation and a
// clip of whole-pixel rectangles. Each shape's pixels are marked dirty on the image.
void UpdateFromCairo(RasterState& R, cairo_t* Cr, const TRect& Limit, uint32_t Serial);

// Draws one part of the ellipse in box A with Cairo, in the current source. Gaps draws
// the whole ring under a styled pen, for the gaps between its dashes.
void DrawEllipsePart(cairo_t* Cr, const Box& A, const PenTraits& P, Part What, bool Gaps = false);

}  // namespace platform::graphics
