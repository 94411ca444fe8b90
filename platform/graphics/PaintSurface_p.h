// The state behind a paint surface (internal): the image Cairo draws on, the clip the
// painter hands the canvases, and the raster state the canvases write through.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "platform/graphics/CairoRaster_p.h"

namespace platform::graphics {

struct SurfaceState {
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  uint8_t* Data = nullptr;
  int32_t Width = 0, Height = 0, Stride = 0;
  std::vector<TRect> Clip;  // device coordinates
  Box ClipBounds{0, 0, 0, 0};
  int Open = 0;             // canvases whose Cairo set-up is in force on the context
  bool Written = false;     // pixels written past Cairo since it last heard of it
  bool CairoDrew = false;
  uint64_t ClipSerial = 1;  // counts the clips set
  // The pixels as the last canvas bound here writes them, and for which clip, origin
  // and limit they were worked out (canvases painted one after the other with the same
  // three share them).
  RasterState Raster;
  uint64_t RasterClip = 0;
  TPoint RasterOrigin;
  TRect RasterLimit;

  // Before Cairo draws: it learns of the pixels written past it.
  void ToCairo() {
    if (Written) cairo_surface_mark_dirty(Surface);
    Written = false;
    CairoDrew = true;
  }
  // Before pixels are written directly: what Cairo drew is finished.
  void FromCairo() {
    if (CairoDrew) cairo_surface_flush(Surface);
    CairoDrew = false;
    Written = true;
  }
};

}  // namespace platform::graphics
