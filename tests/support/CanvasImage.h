// An in-memory image a canvas paints on, on either build: beside Cairo, a Cairo image
// and a plain context on it (no paint surface); without Cairo, a paint surface over the
// pixels with the whole image as its clip.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/PaintSurface.h"

#ifndef DRAGRESIZE_OWN_RASTER
#include <cairo.h>
#endif

namespace testing_support {

class CanvasImage {
 public:
  CanvasImage(int W, int H, uint32_t Paper) : FW(W), FH(H) {
#ifdef DRAGRESIZE_OWN_RASTER
    // The top byte is set to opaque: paper 0xFF00FF is stored as 0xFFFF00FF.
    FPixels.assign(size_t(W) * size_t(H), 0xFF000000u | Paper);
    // The surface is given the address of FPixels' buffer, so the vector must not be resized or
    // reassigned to another size afterwards. The row length is in bytes, four a pixel.
    FSurface.Reset(reinterpret_cast<uint8_t*>(FPixels.data()), W, H, W * 4);
    const platform::TRect All{0, 0, W, H};
    FSurface.SetClip(&All, 1);
#else
    FImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    FCr = cairo_create(FImage);
    // Needs FCr, so it comes after cairo_create.
    Clear(Paper);
#endif
  }
  ~CanvasImage() {
#ifndef DRAGRESIZE_OWN_RASTER
    cairo_destroy(FCr);
    cairo_surface_destroy(FImage);
#endif
  }
  // A copy would destroy the same Cairo objects twice, or hold a surface set up over the other
  // image's pixels.
  CanvasImage(const CanvasImage&) = delete;
  CanvasImage& operator=(const CanvasImage&) = delete;

  int Width() const { return FW; }
  int Height() const { return FH; }
  platform::TPaintContext* Context() const {
#ifdef DRAGRESIZE_OWN_RASTER
    return FSurface.Context();
#else
    return FCr;
#endif
  }
  void Clear(uint32_t Paper) {
#ifdef DRAGRESIZE_OWN_RASTER
    std::fill(FPixels.begin(), FPixels.end(), 0xFF000000u | Paper);
#else
    // Paints through whatever clip is set on FCr and leaves the paper as its source colour.
    cairo_set_source_rgb(FCr, ((Paper >> 16) & 0xFF) / 255.0, ((Paper >> 8) & 0xFF) / 255.0, (Paper & 0xFF) / 255.0);
    cairo_paint(FCr);
#endif
  }
  // 0x00RRGGBB.
  uint32_t Pixel(int X, int Y) const {
#ifdef DRAGRESIZE_OWN_RASTER
    // Coordinates are not checked: X must lie in [0, FW) and Y in [0, FH).
    return FPixels[size_t(Y) * size_t(FW) + size_t(X)] & 0xFFFFFFu;
#else
    // Cairo requires the flush before its pixels are read directly.
    cairo_surface_flush(FImage);
    const uint8_t* Row = cairo_image_surface_get_data(FImage) + Y * cairo_image_surface_get_stride(FImage);
    return reinterpret_cast<const uint32_t*>(Row)[X] & 0xFFFFFFu;
#endif
  }
  // Row by row from the top, so (X, Y) is at Y * FW + X.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> P;
    P.reserve(size_t(FW) * size_t(FH));
    for (int Y = 0; Y < FH; ++Y)
      for (int X = 0; X < FW; ++X) P.push_back(Pixel(X, Y));
    return P;
  }

 private:
  int FW, FH;
#ifdef DRAGRESIZE_OWN_RASTER
  // Declared before FSurface, and so destroyed after it.
  std::vector<uint32_t> FPixels;
  platform::TPaintSurface FSurface;
#else
  cairo_surface_t* FImage;
  cairo_t* FCr;
#endif
};

}  // namespace testing_support
