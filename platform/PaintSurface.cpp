// The paint surface: the image a window is painted into, and the clip the painter sets
// for each control. The image's context is the build's (graphics/CairoSurface.cpp or
// graphics/OwnSurface.cpp).
#include "platform/PaintSurface.h"

#include <algorithm>

#include "platform/graphics/PaintSurface_p.h"

namespace platform {

TPaintSurface::TPaintSurface() : F(std::make_unique<graphics::SurfaceState>()) {}

void TPaintSurface::SetClip(const TRect* Rects, size_t Count) {
  if (Count == F->Clip.size() && std::equal(Rects, Rects + Count, F->Clip.begin())) return;
  ++F->ClipSerial;
  F->Clip.assign(Rects, Rects + Count);
  graphics::Box B{0, 0, 0, 0};
  for (size_t I = 0; I < Count; ++I) {
    const graphics::Box R{Rects[I].Left, Rects[I].Top, Rects[I].Right, Rects[I].Bottom};
    B = I == 0 ? R : graphics::Box{std::min(B.L, R.L), std::min(B.T, R.T), std::max(B.R, R.R), std::max(B.B, R.B)};
  }
  F->ClipBounds = B;
}

}  // namespace platform
