// The canvas beside Cairo: its fast paths (pixels written directly, the shape cache)
// held to Cairo's own drawing on contexts of every kind, and the text's fonts as
// fontconfig and Pango find them. The Linux build only; the pixel rules themselves are
// in GraphicsTest.cpp.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "support/CanvasCases.h"

namespace {

using namespace platform;

// An image of the given format filled with a colour nothing draws with, and a context.
class Image {
 public:
  // Members are initialised in the order they are declared, so the surface exists by the time the
  // context is made from it; swapping the two fields would hand cairo_create an unset pointer. The
  // opaque magenta makes the background 0xFFFF00FF in an ARGB32 image.
  Image(int W, int H, cairo_format_t Format)
      : FSurface(cairo_image_surface_create(Format, W, H)), FCr(cairo_create(FSurface)) {
    cairo_set_source_rgb(FCr, 1, 0, 1);
    cairo_paint(FCr);
  }
  ~Image() {
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  // The destructor gives up one reference to each object; a copy would give them up a second time.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  cairo_t* Cr() const { return FCr; }
  // Every pixel; with its alpha byte for an ARGB32 image.
  std::vector<uint32_t> Pixels() const {
    // Cairo may still hold drawing back, so the surface is flushed before its memory is read
    // directly.
    cairo_surface_flush(FSurface);
    // In RGB24 the top byte of a pixel is unused and may hold anything. Left in, it could make two
    // images that look the same compare unequal.
    const bool Alpha = cairo_image_surface_get_format(FSurface) == CAIRO_FORMAT_ARGB32;
    std::vector<uint32_t> P;
    for (int Y = 0; Y < cairo_image_surface_get_height(FSurface); ++Y) {
      // The stride is in bytes and may exceed four times the width, so the row is found in bytes
      // before it is read as 32-bit pixels.
      const uint8_t* Row = cairo_image_surface_get_data(FSurface) + Y * cairo_image_surface_get_stride(FSurface);
      for (int X = 0; X < cairo_image_surface_get_width(FSurface); ++X)
        P.push_back(reinterpret_cast<const uint32_t*>(Row)[X] & (Alpha ? 0xFFFFFFFFu : 0xFFFFFFu));
    }
    return P;
  }

 private:
  cairo_surface_t* FSurface;
  cairo_t* FCr;
};

// One paint of Canvas on Img, origin at Origin of the image, clipped to Clip.
void PaintOn(Image& Img, TCanvas& Canvas, const std::function<void(TCanvas&)>& Draw, TPoint Origin, TRect Clip) {
  Canvas.BeginPaint(Img.Cr(), Origin, Clip);
  Draw(Canvas);
  Canvas.EndPaint();
}

// How the context a canvas paints on is set up.
struct Target {
  const char* Name;
  cairo_format_t Format;
  std::vector<TRect> ContextClip;  // set on the context before the paint; none if empty
  bool Group;                      // the paint goes to a pushed group
  TPoint Origin;
  TRect Clip;
};

using canvas_cases::Drawing;
using canvas_cases::EllipseIn;
using canvas_cases::RectangleIn;
using canvas_cases::WithPen;

// Image and canvas are new on each call, so only what is kept outside both can carry over to the
// next one. The shape cache setting is left as Fast put it; the caller restores it.
std::vector<uint32_t> Render(const Target& T, const Drawing& D, bool Fast) {
  SetShapeCache(Fast);
  Image Img(120, 110, T.Format);
  cairo_save(Img.Cr());
  // The rectangles gather in one path and are clipped to in one step, which leaves their union. A
  // cairo_clip for each would leave the intersection, and for (0, 0)-(50, 40) and (60, 30)-(110,
  // 100) that is empty.
  for (const TRect& R : T.ContextClip) cairo_rectangle(Img.Cr(), R.Left, R.Top, R.Width(), R.Height());
  if (!T.ContextClip.empty()) cairo_clip(Img.Cr());
  // The group starts transparent and has alpha even over an RGB24 image. Cairo sizes it to the
  // clip, so its first pixel need not be the image's, which matters to code that writes pixels
  // directly.
  if (T.Group) cairo_push_group(Img.Cr());
  TCanvas C;
  PaintOn(Img, C, D.Fn, T.Origin, T.Clip);
  if (T.Group) {
    // Popping makes the image the target again; the paint lays the group over the magenta, which
    // stays visible where nothing was drawn.
    cairo_pop_group_to_source(Img.Cr());
    cairo_paint(Img.Cr());
  }
  cairo_restore(Img.Cr());
  return Img.Pixels();
}

TEST(FastPaths, GiveCairosPixels) {
  // Clip is in canvas coordinates: with origin (13, 7), the clip (-2, 1)-(100, 90) covers (11,
  // 8)-(113, 97) of the image.
  const Target Targets[] = {
      {"plain", CAIRO_FORMAT_RGB24, {}, false, {0, 0}, Rect(-1000, -1000, 1000, 1000)},
      {"origin and clip", CAIRO_FORMAT_RGB24, {}, false, {13, 7}, Rect(-2, 1, 100, 90)},
      {"context clipped to two rectangles", CAIRO_FORMAT_RGB24, {Rect(0, 0, 50, 40), Rect(60, 30, 110, 100)}, false,
       {-5, 21}, Rect(-50, -50, 200, 200)},
      {"ARGB32", CAIRO_FORMAT_ARGB32, {Rect(3, 3, 117, 107)}, false, {2, 3}, Rect(0, 0, 90, 90)},
      {"pushed group", CAIRO_FORMAT_RGB24, {Rect(10, 5, 90, 100)}, true, {4, 4}, Rect(-10, -10, 100, 100)},
  };
  // The inner lambda copies both points, because it runs long after the parameters of the outer
  // one are gone.
  auto Line = [](TPoint A, TPoint B) {
    return [=](TCanvas& C) {
      C.MoveTo(A.X, A.Y);
      C.LineTo(B.X, B.Y);
    };
  };
  const Drawing Drawings[] = {
      {"ring 8", WithPen(8, psSolid, bsClear, EllipseIn(Rect(4, 4, 96, 96)))},
      {"mirrored ring 8", WithPen(8, psSolid, bsClear, EllipseIn(Rect(96, 56, 4, 4)))},
      {"filled ellipse", WithPen(1, psSolid, bsSolid, EllipseIn(Rect(3, 7, 60, 20)))},
      {"even pen ellipse", WithPen(2, psSolid, bsSolid, EllipseIn(Rect(-30, 5, 50, 300)))},
      {"inside frame ellipse", WithPen(7, psInsideFrame, bsSolid, EllipseIn(Rect(10, 10, 70, 50)))},
      {"penless ellipse", WithPen(3, psClear, bsSolid, EllipseIn(Rect(10, 10, 70, 50)))},
      {"thin ellipse", WithPen(5, psSolid, bsSolid, EllipseIn(Rect(10, 10, 11, 40)))},
      {"tiny ellipse", WithPen(1, psSolid, bsSolid, EllipseIn(Rect(0, 0, 2, 2)))},
      {"dotted ellipse", WithPen(1, psDot, bsSolid, EllipseIn(Rect(5, 5, 80, 60)))},
      {"handle", WithPen(2, psSolid, bsSolid, RectangleIn(Rect(41, 41, 48, 48)))},
      {"rectangle 3", WithPen(3, psSolid, bsSolid, RectangleIn(Rect(-4, 10, 70, 95)))},
      {"inside frame rectangle", WithPen(4, psInsideFrame, bsSolid, RectangleIn(Rect(5, 5, 50, 60)))},
      {"penless rectangle", WithPen(1, psClear, bsSolid, RectangleIn(Rect(5, 5, 50, 60)))},
      {"rubber band", WithPen(1, psDot, bsClear, RectangleIn(Rect(0, 0, 100, 100)))},
      {"dashed", WithPen(1, psDash, bsSolid, RectangleIn(Rect(3, 4, 97, 77)))},
      {"dash dot", WithPen(1, psDashDot, bsClear, RectangleIn(Rect(3, 4, 97, 77)))},
      {"dash dot dot", WithPen(1, psDashDotDot, bsClear, RectangleIn(Rect(3, 4, 97, 77)))},
      {"fill and frame", WithPen(1, psSolid, bsSolid,
                                 [](TCanvas& C) {
                                   C.FillRect(Rect(-5, -5, 40, 30));
                                   C.Brush().SetColor(clBlack);
                                   C.FrameRect(Rect(20, 20, 90, 80));
                                 })},
      {"lines", WithPen(1, psSolid, bsClear,
                        [&](TCanvas& C) {
                          Line({-10, 3}, {130, 90})(C);
                          Line({100, 0}, {3, 100})(C);
                          Line({50, 50}, {50, -20})(C);
                        })},
      {"dotted line", WithPen(1, psDot, bsSolid, Line({0, 60}, {117, 31}))},
      {"text box", WithPen(1, psSolid, bsSolid, [](TCanvas& C) { C.TextOut(8, 30, "Panel2"); })},
  };
  // The setting is shared by the whole process, so it is put back at the end. The checks in the
  // loop are EXPECTs, which do not return early, so the restoring line is reached after a mismatch
  // too.
  const bool Was = ShapeCache();
  for (const Target& T : Targets)
    for (const Drawing& D : Drawings) {
      const std::vector<uint32_t> Cairo = Render(T, D, false);
      // Drawn twice with the cache on, so that both the making of a shape and its reuse are
      // compared with the same reference.
      EXPECT_EQ(Render(T, D, true), Cairo) << D.Name << " on " << T.Name;
      EXPECT_EQ(Render(T, D, true), Cairo) << D.Name << " on " << T.Name << ", from the cache";
    }
  SetShapeCache(Was);
}

// --- fonts -------------------------------------------------------------------------

TEST(Text, JapaneseUiFontNamesMapToIpaFonts) {
  std::string Error;
  ASSERT_TRUE(LoadFontAliases(&Error)) << Error;
  EXPECT_TRUE(LoadFontAliases());  // once is enough; later calls answer the same
  const struct {
    const char* Name;
    const char* Family;
  } Cases[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},
               {"MS Gothic", "IPAGothic"},       {"MS UI Gothic", "IPAPGothic"}};
  for (const auto& Case : Cases) {
    FcPattern* Pat = FcPatternCreate();
    FcPatternAddString(Pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Case.Name));
    // Both substitutions must come before the match: the first applies the configuration's rules,
    // the aliases among them, and the second fills in what the pattern leaves open.
    FcConfigSubstitute(FcConfigGetCurrent(), Pat, FcMatchPattern);
    FcDefaultSubstitute(Pat);
    FcResult Result;
    // Fontconfig returns its nearest font even when no family fits, so a match alone proves
    // nothing; the family name has to be compared.
    FcPattern* Match = FcFontMatch(FcConfigGetCurrent(), Pat, &Result);
    ASSERT_NE(Match, nullptr) << Case.Name;
    // The string belongs to Match, so it is compared before the pattern is destroyed.
    FcChar8* Family = nullptr;
    ASSERT_EQ(FcPatternGetString(Match, FC_FAMILY, 0, &Family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(Family), Case.Family) << Case.Name;
    FcPatternDestroy(Match);
    FcPatternDestroy(Pat);
  }
}

TEST(Text, TheButtonCaptionHasRealGlyphs) {
  ASSERT_TRUE(LoadFontAliases());
  PangoFontMap* Map = pango_cairo_font_map_new();
  PangoContext* Ctx = pango_font_map_create_context(Map);
  PangoLayout* L = pango_layout_new(Ctx);
  PangoFontDescription* D = pango_font_description_from_string("ＭＳ Ｐゴシック 12px");
  pango_layout_set_font_description(L, D);
  pango_layout_set_text(L, "生成", -1);
  // Counts the characters no font could supply. A fallback font could bring this to zero as well,
  // so the font loaded for the description is checked by name below.
  EXPECT_EQ(pango_layout_get_unknown_glyphs_count(L), 0);
  PangoFont* F = pango_context_load_font(Ctx, D);
  ASSERT_NE(F, nullptr);
  PangoFontDescription* Got = pango_font_describe(F);
  EXPECT_STREQ(pango_font_description_get_family(Got), "IPAPGothic");
  pango_font_description_free(Got);
  g_object_unref(F);
  pango_font_description_free(D);
  g_object_unref(L);
  g_object_unref(Ctx);
  g_object_unref(Map);
}

TEST(Text, BuiltInAliasesMatchTheShippedFile) {
  const std::string Here = __FILE__;
  // The last "/tests/" is taken, so a checkout below another directory of that name still works.
  // Without one, rfind gives npos, the whole path is kept, and the test is skipped because the
  // file does not open.
  const std::string Path = Here.substr(0, Here.rfind("/tests/")) + "/platform/fonts/fonts.conf";
  std::ifstream In(Path);
  if (!In) GTEST_SKIP() << "no source tree at " << Path;
  std::stringstream S;
  S << In.rdbuf();
  // The whole text is compared, so a change to either copy, even of a space or a line end, must be
  // made in both.
  EXPECT_EQ(S.str(), FontAliasesConf());
}

}  // namespace
