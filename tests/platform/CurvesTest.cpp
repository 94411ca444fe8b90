// The curve rasterizer (platform/graphics/Curves_p.h and the files beside it) gives
// Cairo's pixels: its scan conversion, arcs, flattening, strokes, dashes and the
// canvas's shapes, each compared with Cairo drawing the same thing. A representative
// part of the tables; tests/sweep/CurveSweep.cpp runs them all.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <random>

#include "platform/Graphics.h"
#include "platform/graphics/Curves_p.h"
#include "platform/graphics/Stroker_p.h"
#include "support/CurveReference.h"
#include "support/ShapeDigest.h"

namespace {

using namespace curves_test;
using namespace platform;

// --- scan conversion -----------------------------------------------------------------

struct PolygonCase {
  const char* Name;
  // The last point joins back to the first without being repeated: both helpers below add the
  // closing edge themselves, so listing the start again would add an edge of no length.
  std::vector<FixedPoint> Points;  // 24.8 fixed point, closed
};

// A 24.8 value fits a double exactly, so Cairo's conversion back to fixed point lands on the same
// vertices and both sides fill one polygon. The first cairo_line_to finds no current point and
// acts as a move. No fill rule is set here, and Cairo's default is nonzero winding.
Mask CairoPolygon(const std::vector<FixedPoint>& Pts, int W, int H) {
  return CairoPixels(W, H, {}, [&](cairo_t* Cr) {
    for (const FixedPoint& P : Pts) cairo_line_to(Cr, FromFixed(P.X), FromFixed(P.Y));
    cairo_close_path(Cr);
    cairo_fill(Cr);
  });
}

Mask OurPolygon(const std::vector<FixedPoint>& Pts, int W, int H) {
  Polygon Poly;
  // The modulo joins the last point to the first: three points give the edges 0-1, 1-2 and 2-0.
  // Edges keep the direction of the list, which the winding count depends on.
  for (size_t I = 0; I < Pts.size(); ++I) Poly.AddEdge(Pts[I], Pts[(I + 1) % Pts.size()]);
  return SpanPixels(W, H, {}, [&](const Box& Clip, SpanSink Add) { ScanConvert(Poly, Clip, Add); });
}

TEST(ScanConvert, CoversTheCentresCairoCovers) {
  // One pixel is 256 units, so C is 128, half a pixel. The corner at 3 * U + C is 896, or x = 3.5,
  // the centre of column 3, where it must be decided which side owns the pixel.
  constexpr int32_t U = kFixedOne, C = kFixedOne / 2;
  // The raw numbers put vertices on or beside row centres too: 640 is 2.5, the centre of row 2,
  // and 1920 is 7.5, the centre of row 7. The edge from (1710, 640) to (2952, 641) falls by 1/256
  // of a pixel over nearly five pixels, so a small rounding error moves its crossing a long way
  // sideways.
  const PolygonCase Cases[] = {
      {"edges through pixel centres", {{3 * U + C, U}, {3 * U + C, 5 * U}, {20 * U, 5 * U}, {18 * U, U}}},
      {"edges a 1/256 past the centres",
       {{3 * U + C + 1, U + C + 1}, {3 * U + C + 1, 5 * U + C + 1}, {10 * U + C + 1, 6 * U}, {10 * U + C + 1, U}}},
      {"a star, nonzero winding",
       {{10 * U, 0}, {16 * U, 19 * U}, {U, 7 * U}, {19 * U, 7 * U}, {4 * U, 19 * U}}},
      {"slivers a pixel apart, the gap filled", {{753, 503}, {2526, 2912}, {1110, 1165}, {3049, 3465}}},
      {"a shallow edge starting on a centre row", {{1710, 640}, {2952, 641}, {1193, 1407}}},
      {"a shallow edge ending on a centre row", {{1206, 127}, {969, 1921}, {260, 1920}}},
      {"a spike beyond the others", {{2660, 896}, {3428, 1920}, {1160, 1920}, {1160, 897}}},
  };
  for (const PolygonCase& Case : Cases)
    EXPECT_EQ(Differing(CairoPolygon(Case.Points, 24, 24), OurPolygon(Case.Points, 24, 24)), 0u) << Case.Name;
}

TEST(ScanConvert, RandomPolygonsMatchCairo) {
  // A fixed seed, with the generator's raw output reduced by %, gives the same polygons with every
  // standard library; the library's distributions would not promise that. A failing index can
  // therefore be run again.
  std::mt19937 Rng(1);
  Tally T;
  for (int I = 0; I < 3000; ++I) {
    std::vector<FixedPoint> Pts;
    const int N = 3 + int(Rng() % 5);
    for (int K = 0; K < N; ++K) {
      // Half of them with vertices on or next to the rows' centres.
      const int32_t Y = I % 2 ? int32_t(Rng() % (20 * kFixedOne)) : int32_t(Rng() % 20) * kFixedOne + 127 + int32_t(Rng() % 3);
      Pts.push_back({int32_t(Rng() % (20 * kFixedOne)), Y});
    }
    // Mismatches are gathered rather than asserted one by one, so the loop goes through all 3000
    // polygons and one report names those that differ.
    T.Add("polygon " + std::to_string(I), Differing(CairoPolygon(Pts, 20, 20), OurPolygon(Pts, 20, 20)));
  }
  EXPECT_EQ(T.Differing, 0u) << T.Report();
}

TEST(ScanConvert, SpansComeByRowCutToTheClip) {
  Polygon Poly;
  const std::vector<FixedPoint> Pts{{0, 0}, {40 * kFixedOne, 0}, {40 * kFixedOne, 40 * kFixedOne}, {0, 40 * kFixedOne}};
  for (size_t I = 0; I < Pts.size(); ++I) Poly.AddEdge(Pts[I], Pts[(I + 1) % Pts.size()]);
  // The box is left, top, right, bottom, with right and bottom exclusive. The 40 pixel square
  // covers the whole clip, so rows 7 and 8 each give one span from 5 up to but not including 12,
  // and row 9 gives none.
  const std::vector<RowSpan> Spans = ScanConvert(Poly, Box{5, 7, 12, 9});
  EXPECT_EQ(Spans, (std::vector<RowSpan>{{7, 5, 12}, {8, 5, 12}}));
  // This clip starts at x = 50, past the square's right edge at 40, so its rows must yield nothing
  // at all, not spans of no width.
  EXPECT_TRUE(ScanConvert(Poly, Box{50, 0, 60, 10}).empty());
}

// --- paths ---------------------------------------------------------------------------

// Cairo's path of the canvas's ellipse, read back in device space.
std::vector<FixedPoint> CairoEllipsePoints(const Outline& E, bool Flat) {
  // One pixel is enough: the surface only gives the context something to belong to, as the path is
  // built and read back but never painted.
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* Cr = cairo_create(S);
  // The translation and scale hold only while the arc is built. They must be undone before the
  // path is copied, because Cairo reports a path's points through the matrix in force at the time
  // of the copy; left in place, they would give unit circle coordinates.
  cairo_save(Cr);
  cairo_translate(Cr, (E.L + E.R) / 2, (E.T + E.B) / 2);
  // The unit circle becomes the ellipse by scaling with its radii. The outline 10, 10, 14, 11 has
  // its centre at (12, 10.5) and radii 2 and 0.5.
  cairo_scale(Cr, (E.R - E.L) / 2, (E.B - E.T) / 2);
  cairo_new_path(Cr);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(Cr);
  cairo_restore(Cr);
  cairo_path_t* P = Flat ? cairo_copy_path_flat(Cr) : cairo_copy_path(Cr);
  std::vector<FixedPoint> Out;
  // A header's length counts itself and the points after it, so adding it steps to the next
  // element: 2 for a move or line, 4 for a curve, 1 for a close.
  for (int I = 0; I < P->num_data; I += P->data[I].header.length) {
    // Cairo reports the move a close implies; the path itself holds none.
    if (P->data[I].header.type == CAIRO_PATH_MOVE_TO && I > 0) continue;
    // Starting at 1 skips the header. A curve adds its two control points and its end, while a
    // close adds nothing.
    for (int K = 1; K < P->data[I].header.length; ++K)
      Out.push_back({ToFixed(P->data[I + K].point.x), ToFixed(P->data[I + K].point.y)});
  }
  cairo_path_destroy(P);
  cairo_destroy(Cr);
  cairo_surface_destroy(S);
  return Out;
}

// Builds the ellipse with the same translation, scale and sweep as CairoEllipsePoints, so the two
// lists can be compared point by point. Unflattened, it returns the path's stored points;
// flattened, Interpret feeds the path to a small sink that breaks the curves into points.
std::vector<FixedPoint> OurEllipsePoints(const Outline& E, bool Flat) {
  Path P;
  P.Arc(Affine{}.Translated((E.L + E.R) / 2, (E.T + E.B) / 2).Scaled((E.R - E.L) / 2, (E.B - E.T) / 2), 0, 0, 1, 0,
        2 * std::numbers::pi);
  P.Close();
  if (!Flat) return P.Points();
  struct Flattener {
    std::vector<FixedPoint> Out;
    // The end of the last segment. A curve is passed with only its two control points and its end,
    // so its start has to be remembered here.
    FixedPoint Current{0, 0};
    void Move(FixedPoint Q) { Out.push_back(Current = Q); }
    void Line(FixedPoint Q) { Out.push_back(Current = Q); }
    void Curve(FixedPoint B, FixedPoint C, FixedPoint D) {
      Spline S;
      // When Init refuses the curve there is no spline to break up, and the curve counts as a
      // straight line to its end point, which also moves Current.
      if (!S.Init(Current, B, C, D)) return Line(D);
      Decompose(S, kTolerance, [&](FixedPoint Q, FixedSlope) { Out.push_back(Q); });
      // Decompose pushes points without touching Current, so it is set to the curve's end
      // afterwards; the next quarter of the arc would otherwise start from the wrong place.
      Current = D;
    }
    // Puts out no point, to agree with the Cairo side, where a close carries none.
    void Close() {}
  } F;
  Interpret(P, F);
  return F.Out;
}

TEST(Curves, ArcsAndTheirFlatteningAreCairos) {
  std::vector<Outline> Outlines{
      {0.5, 0.5, 1.5, 1.5},       // the smallest ring
      {4.5, 4.5, 95.5, 95.5},     // the demo's ellipse
      {10, 10, 14, 11},           // radii 2 and 1/2: a unit determinant, sized as a circle
      {3.5, 7.5, 1002.5, 9.5},    // long and thin
      {-30, 5, 49, 299},          // a negative left edge
      {4194304.5, 7, 4194400, 90},  // far out
  };
  std::mt19937 Rng(3);
  for (int I = 0; I < 500; ++I) {
    const double L = int(Rng() % 4000) / 4.0, T = int(Rng() % 4000) / 4.0;
    // Sizes go up in half pixels from 1, so no radius is zero. Every third outline is at most 20.5
    // on a side and the others at most 1000.5, which mixes small rings with large ones.
    const double W = 1 + int(Rng() % (I % 3 ? 2000 : 40)) / 2.0, H = 1 + int(Rng() % (I % 3 ? 2000 : 40)) / 2.0;
    Outlines.push_back({L, T, L + W, T + H});
  }
  for (const Outline& E : Outlines)
    for (bool Flat : {false, true})
      ASSERT_EQ(OurEllipsePoints(E, Flat), CairoEllipsePoints(E, Flat))
          << (Flat ? "flattened " : "") << E.L << "," << E.T << " - " << E.R << "," << E.B;
}

TEST(Curves, PathsDropWhatCairosPathsDrop) {
  Path P;
  P.LineTo({0, 0});  // no current point: a move
  P.LineTo({256, 0});
  P.LineTo({512, 0});  // the same direction: one line
  P.LineTo({512, 0});  // nowhere: dropped
  P.CurveTo({512, 0}, {512, 0}, {512, 0});  // a curve that goes nowhere: dropped as a line
  P.LineTo({0, 0});  // where the close would go: left to it
  P.Close();
  // Seven calls leave three operations. The line to 256 and the one on to 512 run the same way, so
  // the second moves the end of the first and only (0, 0) and (512, 0) remain as points.
  EXPECT_EQ(P.Ops(), (std::vector<Path::Op>{Path::Op::Move, Path::Op::Line, Path::Op::Close}));
  EXPECT_EQ(P.Points(), (std::vector<FixedPoint>{{0, 0}, {512, 0}}));
}

TEST(Curves, FixedPointRoundsHalvesToEven) {
  // 0.5 / 256 is half a unit, a tie between 0 and 1, and goes to the even 0; 1.5 / 256 ties
  // between 1 and 2 and goes to 2. Rounding halves upward would fail the first and truncation the
  // second. 3.25 is exactly 832 units, with nothing to round.
  EXPECT_EQ(ToFixed(0.5 / 256), 0);
  EXPECT_EQ(ToFixed(1.5 / 256), 2);
  EXPECT_EQ(ToFixed(-0.5 / 256), 0);
  EXPECT_EQ(ToFixed(-1.5 / 256), -2);
  EXPECT_EQ(ToFixed(3.25), 832);
  EXPECT_EQ(ToFixed(-3.25), -832);
}

// --- the canvas's shapes -------------------------------------------------------------

TEST(EllipseSpans, OutlineIsTheCanvasPath) {
  for (const PenCase& C : PensUpTo(9))
    for (const Box& A : {Box{0, 0, 1, 1}, Box{3, 4, 17, 9}, Box{-20, -7, 30, 2}, Box{5, 5, 6, 40}}) {
      const EllipsePath Want = PathOf(A, TraitsOf(C));
      const Outline Got = OutlineOf(A, TraitsOf(C));
      // Compared with == on doubles on purpose: the two must agree to the last bit, since a tiny
      // difference can tip a point to the next fixed point value.
      EXPECT_TRUE(Got.L == Want.L && Got.T == Want.T && Got.R == Want.R && Got.B == Want.B) << Describe(C);
    }
}

TEST(EllipseSpans, EverySmallBoxAndPenMatchesCairo) {
  const Tally T = EllipseTable(20, PensUpTo(4, {8, 11}));
  EXPECT_EQ(T.Differing, 0u) << T.Report();
}

TEST(EllipseSpans, LargeBoxesWidePensAndOriginsMatchCairo) {
  const Tally T = EllipseSamples(11, 150, 600, PensUpTo(12, {16, 31, 50, 100}));
  EXPECT_EQ(T.Differing, 0u) << T.Report();
}

TEST(EllipseSpans, DashedRingsMatchCairo) {
  Tally T = DashTable(14);
  // Merge pools the sampled rings with the table's, so one expectation and one report cover both.
  T.Merge(DashSamples(12, 60, 300));
  EXPECT_EQ(T.Differing, 0u) << T.Report();
}

TEST(RoundRectSpans, CornersAndPensMatchCairo) {
  Tally T = RoundRectTable(10, {1, 2, 5, 11, 40}, PensUpTo(3, {8}));
  T.Merge(RoundRectSamples(13, 300, 200, PensUpTo(12, {20, 31})));
  EXPECT_EQ(T.Differing, 0u) << T.Report();
}

TEST(WideLineSpans, EveryDirectionAndWidthMatchesCairo) {
  Tally T = WideLineTable(6, {2, 3, 4, 5, 8});
  T.Merge(WideLineSamples(14, 600, 40, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 31}));
  EXPECT_EQ(T.Differing, 0u) << T.Report();
}

// --- against the canvas itself -------------------------------------------------------

constexpr uint32_t kPaper = 0xFF00FF, kBrushRGB = 0xFF0000, kPenRGB = 0x0000FF;

// The canvas's pixels (0x00RRGGBB) of Draw with a red brush and a blue pen of Width and
// Style, through Cairo, with the shape cache on or off.
std::vector<uint32_t> CanvasPixels(int W, int H, TPoint Origin, TRect Clip, bool Cache, int32_t Width, TPenStyle Style,
                                   const std::function<void(TCanvas&)>& Draw) {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* Cr = cairo_create(S);
  // The paper's magenta is the same colour as kPaper and differs from brush and pen, so a pixel
  // left unpainted can't pass for a painted one.
  cairo_set_source_rgb(Cr, 1, 0, 1);
  cairo_paint(Cr);
  // The cache setting outlasts this call, so its old value is kept and put back below; otherwise a
  // run without the cache would change the tests after it.
  const bool Was = ShapeCache();
  SetShapeCache(Cache);
  {
    // The block ends the canvas's life before the Cairo context it painted on is destroyed.
    TCanvas C;
    C.Pen().SetWidth(Width);
    C.Pen().SetStyle(Style);
    C.Pen().SetColor(clBlue);
    C.Brush().SetColor(clRed);
    C.BeginPaint(Cr, Origin, Clip);
    Draw(C);
    C.EndPaint();
  }
  SetShapeCache(Was);
  cairo_destroy(Cr);
  // Cairo asks for a flush before a surface's memory is read directly, so that pending drawing has
  // reached it.
  cairo_surface_flush(S);
  std::vector<uint32_t> Out;
  // Rows are found by the stride, in bytes, which may be more than four times the width. The mask
  // drops the top byte, which this pixel format leaves undefined.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Out.push_back(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(S) + Y * cairo_image_surface_get_stride(S))[X] & 0xFFFFFF);
  cairo_surface_destroy(S);
  return Out;
}

// The same from spans: each layer's spans painted in its colour, in the canvas's order.
std::vector<uint32_t> SpanPixelsRGB(int W, int H, TPoint Origin, TRect Clip,
                                    const std::vector<std::pair<uint32_t, std::function<void(const Box&, SpanSink)>>>& Layers) {
  std::vector<uint32_t> Out(size_t(W) * size_t(H), kPaper);
  // The image in the canvas's coordinates, cut to the clip. With the origin at (13, 7), a 120 by
  // 110 image runs from (-13, -7) to (107, 103).
  const Box Area = Cut(Box{-Origin.X, -Origin.Y, W - Origin.X, H - Origin.Y}, Clip);
  for (const auto& [Colour, Make] : Layers)
    Make(Area, [&, Colour = Colour](const RowSpan& S) {
      // Spans arrive in canvas coordinates, and adding the origin gives the pixel: at origin (13,
      // 7), X = -2 on row 1 is column 11 of row 8. Nothing checks the index here, so Make has to
      // keep its spans inside the Area it is given. A later layer overwrites an earlier one.
      for (int64_t X = S.X0; X < S.X1; ++X) Out[size_t(S.Y + Origin.Y) * size_t(W) + size_t(X + Origin.X)] = Colour;
    });
  return Out;
}

PenTraits CanvasPen(int32_t Width, TPenStyle Style) {
  PenTraits P = TraitsOf(PenCase{Style != psClear, Width, Style == psInsideFrame});
  // Only a dotted pen at most one wide gets a dash pattern; a wider one keeps the plain traits
  // from TraitsOf.
  if (Width <= 1 && Style == psDot) {
    P.Styled = true;
    P.Dash = kPatterns[0];
  }
  return P;
}

TEST(CanvasShapes, SpansPaintWhatTheCanvasPaints) {
  struct Case {
    const char* Name;
    TRect Box;
    int32_t Width;
    TPenStyle Style;
    TBrushStyle Brush;
  };
  const Case Cases[] = {
      {"the demo's ring", Rect(4, 4, 96, 96), 8, psSolid, bsClear},
      {"filled, pen 1", Rect(3, 7, 60, 20), 1, psSolid, bsSolid},
      {"even pen, reaching past the clip", Rect(-30, 5, 50, 300), 2, psSolid, bsSolid},
      {"inside frame", Rect(10, 10, 70, 50), 7, psInsideFrame, bsSolid},
      {"no pen", Rect(10, 10, 70, 50), 3, psClear, bsSolid},
      {"thin", Rect(10, 10, 11, 40), 5, psSolid, bsSolid},
      {"dotted, gaps in the brush", Rect(5, 5, 80, 60), 1, psDot, bsSolid},
      {"large, drawn by Cairo directly", Rect(-600, -400, 96, 500), 3, psSolid, bsSolid},
      {"millions of pixels wide, its top crossing the image", Rect(-4000000, 50, 4000000, 4000000), 8, psSolid, bsSolid},
  };
  const TPoint Origins[] = {{0, 0}, {13, 7}};
  // The first clip is larger than the image, so the image's edges do the cutting; the second cuts
  // inside it on the right and bottom. With the origins and the cache switch, each case runs eight
  // times.
  const TRect Clips[] = {Rect(-1000, -1000, 1000, 1000), Rect(-2, 1, 100, 90)};
  for (const Case& K : Cases)
    for (TPoint O : Origins)
      for (const TRect& Clip : Clips)
        for (bool Cache : {true, false}) {
          const std::string Name = std::string(K.Name) + (Cache ? "" : ", no cache") + " at " + std::to_string(O.X);
          const PenTraits P = CanvasPen(K.Width, K.Style);
          const Box A = Normalised(K.Box.Left, K.Box.Top, K.Box.Right, K.Box.Bottom);
          const DeviceOffset D{O.X, O.Y};
          // Layers go in painting order: the fill, then for a dashed pen its gaps in the brush
          // colour, then the pen itself. The lambdas hold A, P and D by reference, so they must be
          // used within this pass of the loop.
          std::vector<std::pair<uint32_t, std::function<void(const Box&, SpanSink)>>> Layers;
          if (K.Brush == bsSolid)
            Layers.push_back({kBrushRGB, [&](const Box& C, SpanSink Add) { EllipseSpans(A, P, ShapePart::Fill, false, C, Add, D); }});
          if (P.Visible && P.Styled && K.Brush == bsSolid)
            Layers.push_back({kBrushRGB, [&](const Box& C, SpanSink Add) { EllipseSpans(A, P, ShapePart::Pen, true, C, Add, D); }});
          if (P.Visible)
            Layers.push_back({kPenRGB, [&](const Box& C, SpanSink Add) { EllipseSpans(A, P, ShapePart::Pen, false, C, Add, D); }});
          const auto Want = CanvasPixels(120, 110, O, Clip, Cache, K.Width, K.Style, [&](TCanvas& C) {
            C.Brush().SetStyle(K.Brush);
            C.Ellipse(K.Box);
          });
          EXPECT_EQ(SpanPixelsRGB(120, 110, O, Clip, Layers), Want) << "ellipse " << Name;
          // Two blank pictures would also be equal, so the colour painted last must show up at
          // least once.
          EXPECT_NE(std::count(Want.begin(), Want.end(), P.Visible ? kPenRGB : kBrushRGB), 0) << "ellipse " << Name;

          // RoundRectSpans takes no argument for the gaps of a dashed pen, so dashed cases stop
          // after the ellipse.
          if (P.Styled) continue;
          const std::function<void(TCanvas&)> RoundRect = [&](TCanvas& C) {
            C.Brush().SetStyle(K.Brush);
            C.RoundRect(K.Box.Left, K.Box.Top, K.Box.Right, K.Box.Bottom, 17, 9);
          };
          std::vector<std::pair<uint32_t, std::function<void(const Box&, SpanSink)>>> RR;
          if (K.Brush == bsSolid)
            RR.push_back({kBrushRGB, [&](const Box& C, SpanSink Add) { RoundRectSpans(A, 17, 9, P, ShapePart::Fill, C, Add, D); }});
          if (P.Visible)
            RR.push_back({kPenRGB, [&](const Box& C, SpanSink Add) { RoundRectSpans(A, 17, 9, P, ShapePart::Pen, C, Add, D); }});
          // Cases whose outline is degenerate are left out of the rounded rectangle comparison;
          // their ellipse has been compared above.
          if (!OutlineOf(A, P).Degenerate()) {
            EXPECT_EQ(SpanPixelsRGB(120, 110, O, Clip, RR), CanvasPixels(120, 110, O, Clip, Cache, K.Width, K.Style, RoundRect))
                << "rounded rectangle " << Name;
          }
        }
}

TEST(CanvasShapes, WideLinesPaintWhatTheCanvasPaints) {
  struct Case {
    TPoint From, To;
    int32_t Width;
  };
  const Case Cases[] = {{{10, 10}, {90, 30}, 2}, {{100, 5}, {3, 100}, 5}, {{50, 50}, {50, -20}, 8},
                        {{-10, 3}, {130, 90}, 3}, {{20, 80}, {21, 80}, 12}, {{60, 10}, {20, 100}, 31}};
  for (const Case& K : Cases)
    for (TPoint O : {TPoint{0, 0}, TPoint{13, 7}}) {
      const TRect Clip = Rect(-2, 1, 100, 90);
      // Where the canvas leaves the ends once it has cut the line to the clip (itself cut
      // to the image).
      const Box Limit = Cut(Box{Clip.Left, Clip.Top, Clip.Right, Clip.Bottom}, Box{-O.X, -O.Y, 120 - O.X, 110 - O.Y});
      // An odd width centres the line on pixel centres, hence the half. Padding the limit by the
      // full width, more than the half width a line reaches to either side, keeps an end made by
      // the cut out of view.
      const double Off = (K.Width & 1) ? 0.5 : 0.0, Pad = K.Width;
      double X0 = K.From.X + Off, Y0 = K.From.Y + Off, X1 = K.To.X + Off, Y1 = K.To.Y + Off;
      // The four coordinates are passed as variables and used below as the cut leaves them. For
      // the line from (-10, 3) of width 3 at origin (0, 0), the start is x = -9.5 and the padded
      // left limit is -3.
      ASSERT_TRUE(ClipSegment(X0, Y0, X1, Y1, double(Limit.L) - Pad, double(Limit.T) - Pad, double(Limit.R) + Pad,
                              double(Limit.B) + Pad));
      const auto Want = CanvasPixels(120, 110, O, Clip, true, K.Width, psSolid, [&](TCanvas& C) {
        C.MoveTo(K.From.X, K.From.Y);
        C.LineTo(K.To.X, K.To.Y);
      });
      EXPECT_EQ(SpanPixelsRGB(120, 110, O, Clip,
                              {{kPenRGB, [&](const Box& C, SpanSink Add) {
                                  WideLineSpans(X0, Y0, X1, Y1, K.Width, C, Add, DeviceOffset{O.X, O.Y});
                                }}}),
                Want)
          << "line of width " << K.Width << " at " << O.X;
      // Guards against both pictures being empty, as with the ellipses.
      EXPECT_NE(std::count(Want.begin(), Want.end(), kPenRGB), 0);
    }
}

}  // namespace

namespace {

// The digest the Windows build checks its own spans against (tests/support/ShapeDigest.h).
TEST(ShapeDigest, IsTheRecordedOne) {
  const shape_digest::Digest D = shape_digest::ShapesDigest();
  // The span count is checked apart from the hash: if only the hash differs, the same number of
  // spans came out with other contents.
  EXPECT_EQ(D.Spans, shape_digest::kRecordedSpans);
  EXPECT_EQ(D.H, shape_digest::kRecorded) << std::hex << D.H << std::dec << " over " << D.Spans << " spans";
}

}  // namespace
