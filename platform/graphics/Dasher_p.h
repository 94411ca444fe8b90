// Dashed strokes of the curve rasterizer (internal): the width-one styled pens of the
// canvas's ellipses, built the way Cairo's dashing stroker builds them (each flattened
// segment walked along the pattern, butt caps at the ends of the dashes, round joins
// within a curve, miter joins between curves), so that the dashes cover Cairo's pixels.
#pragma once

#include <vector>

#include "platform/graphics/Curves_p.h"
#include "platform/graphics/Raster_p.h"

namespace platform::graphics {

// Lengths of the dashes and gaps, alternately, starting with a dash.
using Dashes = std::vector<double>;

// The dashes of a styled pen's pattern, as the canvas hands them to Cairo.
Dashes DashesOf(const Pattern& P);

// The polygon of the width-one dashed stroke of P.
void DashedStrokePolygon(const Path& P, const Dashes& D, const Affine& Ctm, double Tolerance, Polygon& Out);

}  // namespace platform::graphics
