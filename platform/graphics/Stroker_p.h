// Strokes of the curve rasterizer (internal): the outline of a path drawn with a pen
// of some width, as the polygon Cairo's stroker builds for it (offset points of the
// flattened curve along its tangents, miter or round joins, butt or round caps, a
// polygonal pen for the round parts), so that its pixels are Cairo's. Dashed strokes
// are in Dasher_p.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Curves_p.h"

namespace platform::graphics {

enum class LineJoin : uint8_t { Miter, Round, Bevel };
enum class LineCap : uint8_t { Butt, Round };

struct StrokeStyle {
  double Width = 1;
  LineJoin Join = LineJoin::Miter;
  LineCap Cap = LineCap::Butt;
  double MiterLimit = 10;
};

// Cairo's comparison of directions by angle (from +x towards +y), over the smaller
// turn between them; a zero vector is above every other, and of two opposite ones the
// one pointing to +x (or, upright, to +y) is the lesser.
int CompareSlopes(const FixedSlope& A, const FixedSlope& B);

// The pen: a circle of radius R in user space, mapped to the device, as a polygon with
// enough vertices to stay within the tolerance.
struct Pen {
  struct Vertex {
    FixedPoint Point;
    FixedSlope Cw, Ccw;  // from the previous vertex, to the next
  };
  std::vector<Vertex> Vertices;

  Pen(double R, double Tolerance, const Affine& Ctm);
  static int VerticesNeeded(double Tolerance, double R, const Affine& Ctm);
  // The vertices a turn from direction In to Out sweeps over, [Start, Stop) going
  // forward (clockwise) or backward.
  void ActiveCw(const FixedSlope& In, const FixedSlope& Out, int& Start, int& Stop) const;
  void ActiveCcw(const FixedSlope& In, const FixedSlope& Out, int& Start, int& Stop) const;
};

// The polygon whose nonzero-winding interior is the stroke of P with style S, for the
// transformation Ctm the path was made under (its linear part shapes the pen).
void StrokePolygon(const Path& P, const StrokeStyle& S, const Affine& Ctm, double Tolerance, Polygon& Out);

}  // namespace platform::graphics
