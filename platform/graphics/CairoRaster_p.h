// Where the rasterizer's boxes go on Linux (internal): straight into an image surface's
// pixels when the bound Cairo context allows it, else into a Cairo path filled once.
// Both give the same pixels, because Cairo fills aligned boxes exactly.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "platform/graphics/Raster_p.h"
#include "platform/graphics/Stores_p.h"

namespace platform::graphics {

void SetSourceColor(cairo_t* Cr, TColor C);

// Adds the part of A inside Limit to the current path.
inline void AddBox(cairo_t* Cr, const Box& A, const TRect& Limit) {
  const Box C = Cut(A, Limit);
  if (C.Empty()) return;
  cairo_rectangle(Cr, static_cast<double>(C.L), static_cast<double>(C.T), static_cast<double>(C.R - C.L),
                  static_cast<double>(C.B - C.T));
}

// The pixels of an image surface as a bound paint may write them: the context draws
// with a whole-pixel translation and its clip is a list of whole-pixel rectangles.
struct RasterState {
  uint32_t Serial = 0;  // the paint it was worked out for
  bool Usable = false;
  bool MarkDirty = true;  // tell Cairo of each shape's pixels (false: the surface's owner tells it once)
  cairo_surface_t* Target = nullptr;
  uint8_t* Data = nullptr;
  int64_t Stride = 0;
  int64_t PX = 0, PY = 0;      // canvas to pixel coordinates
  int64_t DevX = 0, DevY = 0;  // canvas to device coordinates
  std::vector<Box> Clip;       // pixel coordinates; disjoint, inside the limit and the surface
  Box Bounds{0, 0, 0, 0};      // of Clip, in canvas coordinates

  // Works out the pixels of Cr's target for a paint bound with the limit Limit.
  void Update(cairo_t* Cr, const TRect& Limit, uint32_t ASerial);
  // Adds a clip box (canvas coordinates), cut to Limit and Surface (canvas coordinates).
  void AddClip(const Box& B, const TRect& Limit, const Box& Surface) {
    const Box C = Cut(Cut(B, Limit), Surface);
    if (C.Empty()) return;
    Bounds = Clip.empty() ? C
                          : Box{std::min(Bounds.L, C.L), std::min(Bounds.T, C.T), std::max(Bounds.R, C.R),
                                std::max(Bounds.B, C.B)};
    Clip.push_back(Box{C.L + PX, C.T + PY, C.R + PX, C.B + PY});
  }

  StoreTarget Stores() const { return StoreTarget{Data, Stride, Clip.data(), static_cast<uint32_t>(Clip.size())}; }

  // Writes the part of A inside the clip; grows Dirty by what it may have written.
  void Fill(const Box& A, uint32_t Pixel, Box& Dirty) const {
    const Box D = Cut(A, Bounds);
    if (D.Empty()) return;
    StoreBox(Stores(), Box{A.L + PX, A.T + PY, A.R + PX, A.B + PY}, Pixel);
    Dirty = Box{std::min(Dirty.L, D.L), std::min(Dirty.T, D.T), std::max(Dirty.R, D.R), std::max(Dirty.B, D.B)};
  }

  // Writes the spans of S with their origin at (OX, OY), inside the clip; tells Cairo.
  void FillSpans(const SpanSet& S, int64_t OX, int64_t OY, uint32_t Pixel) const {
    const Box D = Cut(Box{OX + S.MinX, OY, OX + S.MaxX, OY + S.Rows}, Bounds);
    if (D.Empty()) return;
    StoreSpans(Stores(), S, OX + PX, OY + PY, Pixel);
    Dirtied(D);
  }

  void Dirtied(const Box& D) const {
    if (D.Empty() || !MarkDirty) return;
    cairo_surface_mark_dirty_rectangle(Target, int(D.L + DevX), int(D.T + DevY), int(D.R - D.L), int(D.B - D.T));
  }
};

inline uint32_t PixelOf(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return 0xFF000000u | uint32_t{GetRValue(C)} << 16 | uint32_t{GetGValue(C)} << 8 | GetBValue(C);
}

// Fills with Color every box that Emit hands to the sink it is given.
template <class Emitter>
void FillBoxes(cairo_t* Cr, const RasterState* R, const TRect& Limit, TColor Color, Emitter&& Emit) {
  if (R) {
    const uint32_t Pixel = PixelOf(Color);
    Box Dirty{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    Emit([&](const Box& A) { R->Fill(A, Pixel, Dirty); });
    R->Dirtied(Dirty);
    return;
  }
  cairo_new_path(Cr);
  Emit([&](const Box& A) { AddBox(Cr, A, Limit); });
  SetSourceColor(Cr, Color);
  cairo_fill(Cr);
}

}  // namespace platform::graphics
