// The state behind a paint surface (internal): the image, the clip the painter hands the
// canvases, and the raster state the canvases write through; beside Cairo, also Cairo's
// image and context over the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/PaintContext.h"
#include "platform/Types.h"
#include "platform/graphics/RasterState_p.h"

#ifndef DRAGRESIZE_OWN_RASTER
#include <cairo.h>
#endif

namespace platform::graphics {

struct SurfaceState {
  uint8_t* Data = nullptr;
  int32_t Width = 0, Height = 0, Stride = 0;
  std::vector<TRect> Clip;  // device coordinates
  Box ClipBounds{0, 0, 0, 0};
  uint64_t ClipSerial = 1;  // counts the clips set
  // The pixels as the last canvas bound here writes them, and for which clip, origin
  // and limit they were worked out (canvases painted one after the other with the same
  // three share them).
  RasterState Raster;
  uint64_t RasterClip = 0;
  TPoint RasterOrigin;
  TRect RasterLimit;

  // The raster state of a canvas bound with Origin and Limit, worked out again only when
  // one of the three changed.
  RasterState& RasterFor(TPoint Origin, const TRect& Limit) {
    if (RasterClip == ClipSerial && RasterOrigin == Origin && RasterLimit == Limit) return Raster;
    RasterClip = ClipSerial;
    RasterOrigin = Origin;
    RasterLimit = Limit;
    RasterState& R = Raster;
    R.Usable = true;
    R.Tell = nullptr;  // the surface's owner tells Cairo once (TPaintSurface::Flush)
    R.Owner = nullptr;
    R.Data = Data;
    R.Stride = Stride;
    R.Width = Width, R.Height = Height;
    R.PX = R.DevX = Origin.X;
    R.PY = R.DevY = Origin.Y;
    R.Clip.clear();
    R.Bounds = Box{0, 0, 0, 0};
    const Box Image{-int64_t{Origin.X}, -int64_t{Origin.Y}, int64_t{Width} - Origin.X, int64_t{Height} - Origin.Y};
    for (const TRect& C : Clip)
      R.AddClip(Box{int64_t{C.Left} - Origin.X, int64_t{C.Top} - Origin.Y, int64_t{C.Right} - Origin.X,
                    int64_t{C.Bottom} - Origin.Y},
                Limit, Image);
    return R;
  }

#ifndef DRAGRESIZE_OWN_RASTER
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  int Open = 0;             // canvases whose Cairo set-up is in force on the context
  bool Written = false;     // pixels written past Cairo since it last heard of it
  bool CairoDrew = false;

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
#endif
};

}  // namespace platform::graphics
