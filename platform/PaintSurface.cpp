// The paint surface: the image a window is painted into, the context the controls are
// given, and the clip the painter sets for each control.
#include <cairo.h>

#include <algorithm>
#include <cassert>

#include "platform/PaintSurface.h"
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

TPaintSurface::TPaintSurface() : F(std::make_unique<graphics::SurfaceState>()) {}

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

}  // namespace platform
