// The canvas's curved shapes as spans (internal), with no Cairo underneath: each one is
// built the way the canvas has Cairo build it (the same path, pen and dashes, see
// EllipseMasks.cpp and TCanvas::RoundRect and LineTo in Graphics.cpp) and rasterised by
// the curve rasterizer, so that it covers the very pixels Cairo's non-antialiased fill
// and stroke cover. Coordinates are the canvas's; Device is the whole-pixel translation
// of the canvas to the device (Cairo computes in device space, and a few of its
// roundings notice where a shape lies there). Spans come row by row, cut to Clip
// (canvas coordinates).
#pragma once

#include <cstdint>

#include "platform/graphics/Polygon_p.h"
#include "platform/graphics/Raster_p.h"

namespace platform::graphics {

struct DeviceOffset {
  int64_t X = 0, Y = 0;
};

// The path an ellipse's pen is centred on (or, without a pen, the edge of its fill).
struct Outline {
  double L, T, R, B;
  bool Degenerate() const { return R <= L || B <= T; }
};

Outline OutlineOf(const Box& A, const PenTraits& P);

enum class ShapePart : uint8_t { Fill, Pen };

// One part of the ellipse in box A drawn with pen P. Gaps: the whole ring of a styled
// pen, for the gaps between its dashes.
void EllipseSpans(const Box& A, const PenTraits& P, ShapePart What, bool Gaps, const Box& Clip, SpanSink Add,
                  DeviceOffset Device = {});

// One part of the rounded rectangle in box A with corners of ellipses X3 by Y3 (both
// more than 0; the canvas draws a plain rectangle otherwise) drawn with pen P, whose
// outline must not be degenerate.
void RoundRectSpans(const Box& A, int32_t X3, int32_t Y3, const PenTraits& P, ShapePart What, const Box& Clip,
                    SpanSink Add, DeviceOffset Device = {});

// The line of a pen wider than one pixel from (X0, Y0) to (X1, Y1) (its end points
// already cut to reach), with round caps.
void WideLineSpans(double X0, double Y0, double X1, double Y1, int32_t Width, const Box& Clip, SpanSink Add,
                   DeviceOffset Device = {});

// The spans as boxes, for the rasterizer's sinks.
template <class Sink>
inline auto BoxSink(Sink& Add) {
  return [&Add](const RowSpan& S) { Add(Box{S.X0, S.Y, S.X1, S.Y + 1}); };
}

}  // namespace platform::graphics
