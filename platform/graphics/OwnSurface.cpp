// The paint surface without Cairo (the Windows build, and Linux with
// DRAGRESIZE_OWN_RASTER): the surface is its own context, and the painter's dirty
// region is the project's own (Region_p.h), which keeps Cairo's rectangles and order.
#include "platform/PaintSurface.h"
#include "platform/graphics/DirtyRegion_p.h"
#include "platform/graphics/PaintSurface_p.h"
#include "platform/graphics/Region_p.h"

namespace platform {

TPaintSurface::~TPaintSurface() = default;

void TPaintSurface::Reset(uint8_t* Data, int32_t Width, int32_t Height, int32_t Stride) {
  F->Data = nullptr;
  F->Width = F->Height = F->Stride = 0;
  F->Clip.clear();
  F->ClipBounds = graphics::Box{0, 0, 0, 0};
  F->Raster = graphics::RasterState{};
  F->RasterClip = 0;
  ++F->ClipSerial;
  if (!Data || Width <= 0 || Height <= 0) return;
  F->Data = Data;
  F->Width = Width, F->Height = Height, F->Stride = Stride;
}

TPaintContext* TPaintSurface::Context() const { return F->Data ? const_cast<TPaintSurface*>(this) : nullptr; }

void TPaintSurface::Flush() {}

TPaintSurface* TPaintSurface::Of(TPaintContext* Cr) { return Cr; }

namespace graphics {

struct DirtyRegion::State {
  Region R;
};

DirtyRegion::DirtyRegion() : F(new State) {}

DirtyRegion::~DirtyRegion() { delete F; }

void DirtyRegion::Add(const TRect* Rects, size_t Count) {
  for (size_t I = 0; I < Count; ++I) F->R.Union(Rects[I]);
}

void DirtyRegion::CutTo(const TRect& R) { F->R.Intersect(R); }

bool DirtyRegion::Empty() const { return F->R.Empty(); }

void DirtyRegion::Clear() { F->R.Clear(); }

TRect DirtyRegion::Extents() const { return F->R.Extents(); }

void DirtyRegion::Rectangles(std::vector<TRect>& Out) const {
  const std::vector<TRect> All = F->R.Rectangles();
  Out.assign(All.begin(), All.end());
}

}  // namespace graphics

}  // namespace platform
