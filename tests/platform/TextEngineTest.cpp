// The text engine's drawing into plain pixels (TTextLayout::Draw, the interface the
// Windows engine implements too) puts exactly the pixels its Cairo path puts.
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/TextEngine_p.h"

namespace {

using namespace platform;
using namespace platform::graphics;

TEST(TextEngine, DrawIntoPixelsIsShowThroughCairo) {
  struct Case {
    const char* Text;
    int32_t Height;
    bool Bold, Italic, Underline;
    TPoint At;
    TRect Clip;
    uint32_t Colour;
  };
  // Between them the cases cover a clip that cuts the text, an origin left of and above the image,
  // and a clip wholly outside the 120 by 40 image, where both paths must leave bare paper.
  const Case Cases[] = {
      {"Button1", -12, false, false, false, {5, 4}, {0, 0, 120, 40}, 0x000000},
      {"生成 Panel2", -16, true, false, true, {2, 10}, {10, 12, 70, 30}, 0xFF0000},
      {"Form1 — ドラッグ", -13, false, true, false, {-20, -3}, {0, 0, 120, 40}, 0x3366CC},
      {"clipped away", -12, false, false, false, {5, 4}, {200, 200, 300, 300}, 0x000000},
  };
  for (const Case& K : Cases) {
    TTextStyle S;
    S.Name = "MS UI Gothic";
    S.Height = K.Height;
    S.Bold = K.Bold;
    S.Italic = K.Italic;
    S.Underline = K.Underline;
    TTextLayout L;
    L.SetStyle(S);
    L.SetText(K.Text);

    cairo_surface_t* Img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 40);
    cairo_t* Cr = cairo_create(Img);
    cairo_set_source_rgb(Cr, 0.9, 0.95, 1.0);
    cairo_paint(Cr);
    // Set only after the paper is painted, so the paper covers the whole image and the clip limits
    // just the text.
    cairo_rectangle(Cr, K.Clip.Left, K.Clip.Top, K.Clip.Width(), K.Clip.Height());
    cairo_clip(Cr);
    // Colour is 0x00RRGGBB: 0x3366CC gives 0.2, 0.4 and 0.8.
    cairo_set_source_rgb(Cr, ((K.Colour >> 16) & 0xFF) / 255.0, ((K.Colour >> 8) & 0xFF) / 255.0,
                         (K.Colour & 0xFF) / 255.0);
    cairo_move_to(Cr, K.At.X, K.At.Y);
    L.Show(Cr);
    cairo_destroy(Cr);
    cairo_surface_flush(Img);
    std::vector<uint32_t> Want;
    // Rows are reached through Cairo's stride, in bytes, and the top byte is masked off because
    // RGB24 leaves it undefined.
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 120; ++X)
        Want.push_back(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(Img) +
                                                         Y * cairo_image_surface_get_stride(Img))[X] & 0xFFFFFF);
    cairo_surface_destroy(Img);

    // This is pixel (119, 39). A new case must keep its ink off it, or Got would start from the
    // text's colour instead of the paper's.
    const uint32_t Paper = Want.back();  // the corner no case inks, as Cairo rounded the paper
    std::vector<uint32_t> Got(120 * 40, Paper);
    L.Draw(TextTarget{Got.data(), 120, 40, 120}, K.At, K.Colour, K.Clip);
    for (uint32_t& P : Got) P &= 0xFFFFFF;
    EXPECT_EQ(Got, Want) << K.Text;
  }
}

}  // namespace
