// The paint surface beside Cairo (the Linux build): a Cairo image and context over the
// window's pixels, found again from the context through its user data; and the
// painter's dirty region as a Cairo region.
#include <cairo.h>

#include <cassert>

#include "platform/PaintSurface.h"
#include "platform/graphics/DirtyRegion_p.h"
#include "platform/graphics/PaintSurface_p.h"

namespace platform {

namespace {
const cairo_user_data_key_t kSurfaceKey{};
// The surface whose context was last looked up: canvases bound one after the other to
// the painter's context find it without asking Cairo.
cairo_t* LastContext = nullptr;
TPaintSurface* LastSurface = nullptr;

// Drops the image and the context, and the lookup's memory of them.
void Release(graphics::SurfaceState& S) {
  if (S.Cr == LastContext) LastContext = nullptr, LastSurface = nullptr;
  if (S.Cr) cairo_destroy(S.Cr);
  if (S.Surface) cairo_surface_destroy(S.Surface);
  S.Cr = nullptr;
  S.Surface = nullptr;
}

}  // namespace

TPaintSurface::~TPaintSurface() { Release(*F); }

void TPaintSurface::Reset(uint8_t* Data, int32_t Width, int32_t Height, int32_t Stride) {
  assert(F->Open == 0 && "TPaintSurface::Reset while a canvas is bound to it");
  Release(*F);
  F->Data = nullptr;
  F->Clip.clear();
  F->ClipBounds = graphics::Box{0, 0, 0, 0};
  F->Raster = graphics::RasterState{};
  F->RasterClip = 0;
  ++F->ClipSerial;
  F->Written = F->CairoDrew = false;
  if (!Data || Width <= 0 || Height <= 0) return;
  F->Surface = cairo_image_surface_create_for_data(Data, CAIRO_FORMAT_RGB24, Width, Height, Stride);
  F->Cr = cairo_create(F->Surface);
  cairo_set_user_data(F->Cr, &kSurfaceKey, this, nullptr);
  F->Data = Data;
  F->Width = Width, F->Height = Height, F->Stride = Stride;
}

cairo_t* TPaintSurface::Context() const { return F->Cr; }

void TPaintSurface::Flush() {
  if (!F->Surface) return;
  if (F->Written) cairo_surface_mark_dirty(F->Surface);
  F->Written = false;
  cairo_surface_flush(F->Surface);
  F->CairoDrew = false;
}

TPaintSurface* TPaintSurface::Of(cairo_t* Cr) {
  if (Cr && Cr == LastContext) return LastSurface;
  auto* S = Cr ? static_cast<TPaintSurface*>(cairo_get_user_data(Cr, &kSurfaceKey)) : nullptr;
  if (S) LastContext = Cr, LastSurface = S;
  return S;
}

namespace graphics {

struct DirtyRegion::State {
  cairo_region_t* Region = cairo_region_create();
  std::vector<cairo_rectangle_int_t> Join;  // a batch being added; kept for its capacity
};

DirtyRegion::DirtyRegion() : F(new State) {}

DirtyRegion::~DirtyRegion() {
  cairo_region_destroy(F->Region);
  delete F;
}

void DirtyRegion::Add(const TRect* Rects, size_t Count) {
  // One union of a region made of the whole batch costs far less than as many unions
  // of single rectangles into a region of many.
  F->Join.resize(Count);
  for (size_t I = 0; I < Count; ++I)
    F->Join[I] = cairo_rectangle_int_t{Rects[I].Left, Rects[I].Top, Rects[I].Width(), Rects[I].Height()};
  cairo_region_t* Batch = cairo_region_create_rectangles(F->Join.data(), static_cast<int>(Count));
  cairo_region_union(F->Region, Batch);
  cairo_region_destroy(Batch);
}

void DirtyRegion::CutTo(const TRect& R) {
  const cairo_rectangle_int_t C{R.Left, R.Top, R.Width(), R.Height()};
  cairo_region_intersect_rectangle(F->Region, &C);
}

bool DirtyRegion::Empty() const { return cairo_region_is_empty(F->Region); }

void DirtyRegion::Clear() { cairo_region_subtract(F->Region, F->Region); }

TRect DirtyRegion::Extents() const {
  cairo_rectangle_int_t E;
  cairo_region_get_extents(F->Region, &E);
  return Bounds(E.x, E.y, E.width, E.height);
}

void DirtyRegion::Rectangles(std::vector<TRect>& Out) const {
  const int N = cairo_region_num_rectangles(F->Region);
  Out.resize(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) {
    cairo_rectangle_int_t R;
    cairo_region_get_rectangle(F->Region, I, &R);
    Out[static_cast<size_t>(I)] = Bounds(R.x, R.y, R.width, R.height);
  }
}

}  // namespace graphics

}  // namespace platform
