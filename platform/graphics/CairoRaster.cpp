#include "platform/graphics/CairoRaster_p.h"

#include <cmath>

namespace platform::graphics {

void SetSourceColor(cairo_t* Cr, TColor C) {
  C = ColorToRGB(C);
  cairo_set_source_rgb(Cr, GetRValue(C) / 255.0, GetGValue(C) / 255.0, GetBValue(C) / 255.0);
}

void RasterState::Update(cairo_t* Cr, const TRect& Limit, uint32_t ASerial) {
  Serial = ASerial;
  Usable = false;
  Clip.clear();
  Bounds = Box{0, 0, 0, 0};
  if (cairo_status(Cr) != CAIRO_STATUS_SUCCESS || Limit.IsEmpty()) return;
  cairo_surface_t* T = cairo_get_group_target(Cr);
  if (cairo_surface_get_type(T) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const cairo_format_t F = cairo_image_surface_get_format(T);
  if (F != CAIRO_FORMAT_RGB24 && F != CAIRO_FORMAT_ARGB32) return;
  cairo_matrix_t M;
  cairo_get_matrix(Cr, &M);
  double OX = 0, OY = 0;
  cairo_surface_get_device_offset(T, &OX, &OY);
  auto Whole = [](double V) { return V == std::floor(V) && std::abs(V) < 1e15; };
  if (M.xx != 1 || M.yy != 1 || M.xy != 0 || M.yx != 0 || !Whole(M.x0) || !Whole(M.y0) || !Whole(OX) ||
      !Whole(OY))
    return;
  DevX = static_cast<int64_t>(M.x0), DevY = static_cast<int64_t>(M.y0);
  PX = DevX + static_cast<int64_t>(OX), PY = DevY + static_cast<int64_t>(OY);
  const Box Surface{-PX, -PY, cairo_image_surface_get_width(T) - PX, cairo_image_surface_get_height(T) - PY};
  cairo_rectangle_list_t* List = cairo_copy_clip_rectangle_list(Cr);
  bool Ok = List->status == CAIRO_STATUS_SUCCESS;
  for (int I = 0; Ok && I < List->num_rectangles; ++I) {
    const cairo_rectangle_t& R = List->rectangles[I];
    Ok = Whole(R.x) && Whole(R.y) && Whole(R.width) && Whole(R.height);
    if (Ok) AddClip(Box{int64_t(R.x), int64_t(R.y), int64_t(R.x + R.width), int64_t(R.y + R.height)}, Limit, Surface);
  }
  cairo_rectangle_list_destroy(List);
  if (!Ok) return;
  cairo_surface_flush(T);
  Target = T;
  Data = cairo_image_surface_get_data(T);
  Stride = cairo_image_surface_get_stride(T);
  Usable = Data != nullptr;
}

}  // namespace platform::graphics
