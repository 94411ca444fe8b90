// The image a window is painted into, as its painter hands it to the controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/PaintContext.h"
#include "platform/Types.h"

namespace platform {

namespace graphics {
struct SurfaceState;
}

class TCanvas;

// The pixels a window is painted into, as its painter hands them to the controls: an
// XRGB image (Cairo's RGB24 layout), the paint context on it that the controls are given
// (PaintContext.h), and the clip of the control being painted. A canvas bound to that
// context writes boxes and spans straight into the pixels, cut by the clip. Beside
// Cairo, the context is a Cairo context, which the canvas sets up (the clip, the
// translation, the drawing state) only for what Cairo draws: text, rounded corners, wide
// lines, ellipses too large for the shape cache, and drawing on Handle(); it carries no
// clip itself, so code that draws on it directly, not through a canvas, clips it first.
// Without Cairo the context is the surface itself and the canvas draws everything into
// the pixels. The UI thread only.
class TPaintSurface {
 public:
  TPaintSurface();
  ~TPaintSurface();
  TPaintSurface(const TPaintSurface&) = delete;
  TPaintSurface& operator=(const TPaintSurface&) = delete;

  // Wraps Width by Height pixels at Data, Stride bytes a row; the pixels stay the
  // caller's. A null Data or an empty size wraps nothing.
  void Reset(uint8_t* Data, int32_t Width, int32_t Height, int32_t Stride);
  // The context to paint with, or null when nothing is wrapped.
  TPaintContext* Context() const;
  // The clip of canvases bound to the context from now on: Count disjoint rectangles in
  // device coordinates, inside the image, in bands from the top (each band's
  // rectangles left to right, as a region lists them).
  void SetClip(const TRect* Rects, size_t Count);
  // Tells Cairo of the pixels written past it (where there is Cairo); before the pixels
  // are read elsewhere.
  void Flush();
  // The surface whose context Cr is, or null.
  static TPaintSurface* Of(TPaintContext* Cr);

 private:
  friend class TCanvas;
  std::unique_ptr<graphics::SurfaceState> F;
};

}  // namespace platform
