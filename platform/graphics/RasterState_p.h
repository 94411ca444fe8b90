// The pixels a bound paint writes (internal): an image of 32-bit pixels, the whole-pixel
// translation of the canvas onto it, and the clip as disjoint whole-pixel boxes. Boxes
// and spans go straight into it through the stores (Stores_p.h). Both builds write
// through it: the Linux one when the bound Cairo context allows it, the one without
// Cairo always.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "platform/graphics/Raster_p.h"
#include "platform/graphics/Stores_p.h"

namespace platform::graphics {

struct RasterState {
  uint32_t Serial = 0;  // the paint it was worked out for
  bool Usable = false;
  // Told of the pixels each shape wrote (device coordinates), when someone must hear of
  // them: a Cairo image whose owner does not tell it once itself. Null: nobody.
  void (*Tell)(void* Owner, const Box& Device) = nullptr;
  void* Owner = nullptr;
  uint8_t* Data = nullptr;
  int64_t Stride = 0;
  int32_t Width = 0, Height = 0;  // the image's, in pixels
  int64_t PX = 0, PY = 0;         // canvas to pixel coordinates
  int64_t DevX = 0, DevY = 0;     // canvas to device coordinates
  std::vector<Box> Clip;          // pixel coordinates; disjoint, inside the limit and the image
  Box Bounds{0, 0, 0, 0};         // of Clip, in canvas coordinates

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

  // Writes the spans of S with their origin at (OX, OY), inside the clip; tells whoever
  // must hear of it.
  void FillSpans(const SpanSet& S, int64_t OX, int64_t OY, uint32_t Pixel) const {
    const Box D = Cut(Box{OX + S.MinX, OY, OX + S.MaxX, OY + S.Rows}, Bounds);
    if (D.Empty()) return;
    StoreSpans(Stores(), S, OX + PX, OY + PY, Pixel);
    Dirtied(D);
  }

  void Dirtied(const Box& D) const {
    if (D.Empty() || !Tell) return;
    Tell(Owner, Box{D.L + DevX, D.T + DevY, D.R + DevX, D.B + DevY});
  }
};

inline uint32_t PixelOf(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return 0xFF000000u | uint32_t{GetRValue(C)} << 16 | uint32_t{GetGValue(C)} << 8 | GetBValue(C);
}

// Fills with Color every box that Emit hands to the sink it is given, straight into R's
// pixels.
template <class Emitter>
void FillBoxes(const RasterState& R, TColor Color, Emitter&& Emit) {
  const uint32_t Pixel = PixelOf(Color);
  Box Dirty{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  Emit([&](const Box& A) { R.Fill(A, Pixel, Dirty); });
  R.Dirtied(Dirty);
}

}  // namespace platform::graphics
