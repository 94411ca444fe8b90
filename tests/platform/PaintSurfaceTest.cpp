// Painting through a paint surface beside Cairo, as the painter does: boxes and spans
// written straight into the pixels, cut by the surface's clip, with Cairo set up only
// for what it draws. Every case is held to the pixels of Cairo drawing everything (the
// shape cache off), on the surface and on a plain context clipped to the same
// rectangles. (CanvasDigestTest.cpp holds both builds to the same pixels.)
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/PaintSurface.h"
#include "platform/graphics/Stores_p.h"
#include "support/CanvasCases.h"

namespace {

using namespace platform;
using namespace canvas_cases;

enum class Path { SurfaceWide, SurfaceNarrow, SurfaceCairo, ContextCairo };

// Restores the fast-path switches whatever a test did.
class PaintSurface : public ::testing::Test {
 protected:
  void TearDown() override {
    SetShapeCache(true);
    graphics::AllowWideStores(true);
  }
};

std::vector<uint32_t> Pixels(const std::vector<uint32_t>& Image) {
  std::vector<uint32_t> P(Image);
  for (uint32_t& V : P) V &= 0xFFFFFF;
  return P;
}

// Empty when the images are equal; else how many pixels differ and the first of them.
std::string Diff(const std::vector<uint32_t>& Got, const std::vector<uint32_t>& Want) {
  size_t N = 0, First = 0;
  for (size_t I = 0; I < Got.size(); ++I)
    if (Got[I] != Want[I] && N++ == 0) First = I;
  if (N == 0) return "";
  char Text[160];
  std::snprintf(Text, sizeof Text, "%zu pixels differ, the first at (%zu, %zu): %06x, not %06x", N, First % kW,
                First / kW, Got[First], Want[First]);
  return Text;
}

std::vector<uint32_t> Render(const Binding& B, const Draw& Fn, Path How, int Times = 1) {
  SetShapeCache(How == Path::SurfaceWide || How == Path::SurfaceNarrow);
  graphics::AllowWideStores(How != Path::SurfaceNarrow);
  std::vector<uint32_t> Image(static_cast<size_t>(kW) * kH, kBackground);
  auto* Data = reinterpret_cast<uint8_t*>(Image.data());
  for (int I = 0; I < Times; ++I) {
    TCanvas C;
    if (How == Path::ContextCairo) {
      cairo_surface_t* S = cairo_image_surface_create_for_data(Data, CAIRO_FORMAT_RGB24, kW, kH, kW * 4);
      cairo_t* Cr = cairo_create(S);
      cairo_new_path(Cr);
      for (const TRect& R : B.Clip) cairo_rectangle(Cr, R.Left, R.Top, R.Width(), R.Height());
      if (B.Clip.empty()) cairo_rectangle(Cr, 0, 0, 0, 0);
      cairo_clip(Cr);
      C.BeginPaint(Cr, B.Origin, B.CanvasClip);
      Fn(C);
      C.EndPaint();
      cairo_destroy(Cr);
      cairo_surface_flush(S);
      cairo_surface_destroy(S);
    } else {
      TPaintSurface S;
      S.Reset(Data, kW, kH, kW * 4);
      S.SetClip(B.Clip.data(), B.Clip.size());
      C.BeginPaint(S.Context(), B.Origin, B.CanvasClip);
      Fn(C);
      C.EndPaint();
      S.Flush();
    }
  }
  return Pixels(Image);
}

const std::vector<Drawing>& Drawings() {
  static const std::vector<Drawing> D = [] {
    std::vector<Drawing> All = ShapeDrawings();
    All.push_back({"text between shapes", WithPen(8, psSolid, bsSolid,
                                                  [](TCanvas& C) {
                                                    C.Ellipse(Rect(4, 4, 96, 96));
                                                    C.TextOut(8, 30, "Panel2");
                                                    C.Brush().SetStyle(bsClear);
                                                    C.Ellipse(Rect(30, 20, 70, 110));
                                                    C.TextRect(Rect(40, 60, 90, 75), 35, 58, "Clipped");
                                                    C.Rectangle(Rect(50, 50, 60, 60));
                                                  })});
    All.push_back({"drawing on the handle between shapes", WithPen(8, psSolid, bsClear, [](TCanvas& C) {
                     C.Ellipse(Rect(4, 4, 96, 96));
                     cairo_t* Cr = C.Handle();
                     cairo_set_source_rgb(Cr, 0, 1, 0);
                     cairo_rectangle(Cr, 20, 20, 60, 30);
                     cairo_fill(Cr);
                     C.Ellipse(Rect(10, 30, 60, 90));
                   })});
    return All;
  }();
  return D;
}

TEST_F(PaintSurface, FastPathsGiveCairosPixels) {
  for (const Binding& B : Bindings())
    for (const Drawing& D : Drawings()) {
      const std::vector<uint32_t> Cairo = Render(B, D.Fn, Path::ContextCairo);
      const std::string Case = std::string(D.Name) + " on " + B.Name;
      EXPECT_EQ(Diff(Render(B, D.Fn, Path::SurfaceCairo), Cairo), "") << Case << ", all by Cairo";
      EXPECT_EQ(Diff(Render(B, D.Fn, Path::SurfaceWide), Cairo), "") << Case;
      EXPECT_EQ(Diff(Render(B, D.Fn, Path::SurfaceWide, 2), Cairo), "") << Case << ", from the cache";
      EXPECT_EQ(Diff(Render(B, D.Fn, Path::SurfaceNarrow), Cairo), "") << Case << ", 16-byte stores";
    }
}

TEST_F(PaintSurface, EllipsesOfEverySizeAndPenGiveCairosPixels) {
  // (Cairo lets aliased curves into a gap of one pixel between two rectangles of its
  // clip; the gaps here are wider. The test below holds the fast paths to such a gap.)
  const Binding Bands{"bands",
                      {Rect(0, 0, kW, 11), Rect(0, 11, 30, 47), Rect(32, 11, 77, 47), Rect(80, 11, kW, 47),
                       Rect(0, 47, kW, 48), Rect(2, 48, 127, kH)},
                      {-3, -2},
                      Rect(-1000, -1000, 1000, 1000)};
  const int32_t Sizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 64, 100, 127};
  for (int32_t Pen = 1; Pen <= 9; ++Pen)
    for (int32_t W : Sizes)
      for (int32_t H : {3, 10, 33, 120}) {
        for (const bool Mirrored : {false, true}) {
          const TRect Box = Mirrored ? Rect(5 + W, 5 + H, 5, 5) : Rect(5, 5, 5 + W, 5 + H);
          const Draw Fn = WithPen(Pen, Pen % 3 == 0 ? psInsideFrame : psSolid, Pen % 2 ? bsClear : bsSolid,
                                  EllipseIn(Box));
          const std::vector<uint32_t> Cairo = Render(Bands, Fn, Path::ContextCairo);
          const std::string Case = "pen " + std::to_string(Pen) + ", " + std::to_string(W) + " by " +
                                   std::to_string(H) + (Mirrored ? ", mirrored" : "");
          EXPECT_EQ(Diff(Render(Bands, Fn, Path::SurfaceWide), Cairo), "") << Case;
          EXPECT_EQ(Diff(Render(Bands, Fn, Path::SurfaceNarrow), Cairo), "") << Case << ", 16-byte stores";
        }
      }
}

TEST_F(PaintSurface, AGapOfOnePixelInTheClipStaysUnpainted) {
  // The clip with a one-pixel gap, and without it: outside the gap the two paint the
  // same pixels, inside it nothing is painted.
  const Binding Gap{"gap", {Rect(0, 0, kW, 11), Rect(0, 11, 30, 47), Rect(31, 11, kW, 47), Rect(0, 47, kW, kH)},
                    {0, 0}, Rect(-1000, -1000, 1000, 1000)};
  const Binding Whole{"whole", {Rect(0, 0, kW, kH)}, {0, 0}, Rect(-1000, -1000, 1000, 1000)};
  for (const Drawing& D : Drawings()) {
    const std::string Name = D.Name;
    bool ByCairo = false;
    for (const char* Word : {"text", "handle ", "rounded", "wide", "too large", "dotted ellipse"})
      ByCairo = ByCairo || Name.find(Word) != std::string::npos;
    if (ByCairo) continue;  // drawn by Cairo, gap and all
    std::vector<uint32_t> Want = Render(Whole, D.Fn, Path::ContextCairo);
    for (int32_t Y = 11; Y < 47; ++Y) Want[static_cast<size_t>(Y) * kW + 30] = kBackground;
    EXPECT_EQ(Diff(Render(Gap, D.Fn, Path::SurfaceWide), Want), "") << D.Name;
    EXPECT_EQ(Diff(Render(Gap, D.Fn, Path::SurfaceNarrow), Want), "") << D.Name << ", 16-byte stores";
  }
}

TEST_F(PaintSurface, ASecondCanvasOnASetUpContextFollowsTheContext) {
  // The first canvas draws through Cairo, so its set-up stands on the context while a
  // second canvas binds to it; the second one then works from the context's own state.
  const Binding& B = Bindings()[1];
  const Draw Fn = [](TCanvas& First) {
    First.Pen().SetWidth(8);
    First.Pen().SetColor(clBlue);
    First.Brush().SetStyle(bsClear);
    First.RoundRect(4, 4, 96, 96, 30, 30);
    TCanvas Second;
    Second.Pen().SetWidth(3);
    Second.Brush().SetColor(clRed);
    Second.BeginPaint(First.Handle(), TPoint{5, 6}, Rect(0, 0, 60, 60));
    Second.Ellipse(Rect(2, 2, 70, 50));
    Second.Rectangle(Rect(30, 30, 40, 45));
    Second.EndPaint();
    First.Ellipse(Rect(10, 30, 60, 90));
  };
  const std::vector<uint32_t> Cairo = Render(B, Fn, Path::ContextCairo);
  EXPECT_EQ(Diff(Render(B, Fn, Path::SurfaceCairo), Cairo), "");
  EXPECT_EQ(Diff(Render(B, Fn, Path::SurfaceWide), Cairo), "");
}

TEST_F(PaintSurface, TheContextIsLeftAsItWas) {
  std::vector<uint32_t> Image(static_cast<size_t>(kW) * kH, kBackground);
  TPaintSurface S;
  S.Reset(reinterpret_cast<uint8_t*>(Image.data()), kW, kH, kW * 4);
  EXPECT_EQ(TPaintSurface::Of(S.Context()), &S);
  const TRect Clip[] = {Rect(0, 0, 50, 50)};
  S.SetClip(Clip, 1);
  TCanvas C;
  C.BeginPaint(S.Context(), TPoint{7, 9}, Rect(0, 0, 40, 40));
  C.TextOut(0, 0, "Text");
  C.EndPaint();
  cairo_matrix_t M;
  cairo_get_matrix(S.Context(), &M);
  EXPECT_EQ(M.x0, 0);
  EXPECT_EQ(M.y0, 0);
  double X1, Y1, X2, Y2;
  cairo_clip_extents(S.Context(), &X1, &Y1, &X2, &Y2);
  EXPECT_EQ(X2 - X1, kW);
  EXPECT_EQ(Y2 - Y1, kH);
  S.Reset(nullptr, 0, 0, 0);
  EXPECT_EQ(S.Context(), nullptr);
  cairo_t* Plain = cairo_create(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  EXPECT_EQ(TPaintSurface::Of(Plain), nullptr);
  cairo_surface_destroy(cairo_get_target(Plain));
  cairo_destroy(Plain);
}

}  // namespace
