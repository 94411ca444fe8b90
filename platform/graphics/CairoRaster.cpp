// The canvas beside Cairo (the Linux build): the binding to a Cairo context, the
// context set up only for what Cairo draws, the raster state found in it, and what Cairo
// draws itself: boxes where the pixels cannot be written directly, ellipses the shape
// cache does not hold, rounded rectangles, wide lines and text. The shape cache's masks
// are Cairo's too.
#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/Graphics.h"
#include "platform/PaintSurface.h"
#include "platform/graphics/CairoRaster_p.h"
#include "platform/graphics/Dasher_p.h"
#include "platform/graphics/EllipseMasks_p.h"
#include "platform/graphics/PaintSurface_p.h"
#include "platform/graphics/TextEngine_p.h"

namespace platform {

using namespace graphics;

namespace graphics {

void SetSourceColor(cairo_t* Cr, TColor C) {
  C = ColorToRGB(C);
  cairo_set_source_rgb(Cr, GetRValue(C) / 255.0, GetGValue(C) / 255.0, GetBValue(C) / 255.0);
}

namespace {

void MarkDirty(void* Surface, const Box& D) {
  cairo_surface_mark_dirty_rectangle(static_cast<cairo_surface_t*>(Surface), int(D.L), int(D.T), int(D.R - D.L),
                                     int(D.B - D.T));
}

// The scaling is undone before the caller strokes, so only the path is stretched and the pen keeps
// an even width. A path from 0 to 10 by 0 to 4 is a unit circle moved to 5, 2 and scaled by 5, 2.
// Neither side may be 0, as Cairo refuses such a scale.
void AddEllipse(cairo_t* Cr, const EllipsePath& E) {
  cairo_save(Cr);
  cairo_translate(Cr, (E.L + E.R) / 2, (E.T + E.B) / 2);
  cairo_scale(Cr, (E.R - E.L) / 2, (E.B - E.T) / 2);
  cairo_new_path(Cr);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(Cr);
  cairo_restore(Cr);
}

}  // namespace

void UpdateFromCairo(RasterState& R, cairo_t* Cr, const TRect& Limit, uint32_t ASerial) {
  // Usable stays false until the last line, so each early return leaves the state refused. The
  // serial is set even then, so Raster does not work it out again during the same paint.
  R.Serial = ASerial;
  R.Usable = false;
  R.Clip.clear();
  R.Bounds = Box{0, 0, 0, 0};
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
  R.DevX = static_cast<int64_t>(M.x0), R.DevY = static_cast<int64_t>(M.y0);
  // Leads from canvas coordinates to pixels of the data: with a translation of 30 and a device
  // offset of 5, x 0 is column 35, and a surface 100 wide spans -35 to 65.
  R.PX = R.DevX + static_cast<int64_t>(OX), R.PY = R.DevY + static_cast<int64_t>(OY);
  R.Width = cairo_image_surface_get_width(T), R.Height = cairo_image_surface_get_height(T);
  const Box Surface{-R.PX, -R.PY, R.Width - R.PX, R.Height - R.PY};
  // The status is a failure when the clip is not made of rectangles; the list has to be destroyed
  // even then.
  cairo_rectangle_list_t* List = cairo_copy_clip_rectangle_list(Cr);
  bool Ok = List->status == CAIRO_STATUS_SUCCESS;
  for (int I = 0; Ok && I < List->num_rectangles; ++I) {
    const cairo_rectangle_t& C = List->rectangles[I];
    Ok = Whole(C.x) && Whole(C.y) && Whole(C.width) && Whole(C.height);
    if (Ok)
      R.AddClip(Box{int64_t(C.x), int64_t(C.y), int64_t(C.x + C.width), int64_t(C.y + C.height)}, Limit, Surface);
  }
  cairo_rectangle_list_destroy(List);
  if (!Ok) return;
  // Pending drawing has to reach the memory before the pixels are touched directly.
  cairo_surface_flush(T);
  R.Tell = MarkDirty;
  R.Owner = T;
  R.Data = cairo_image_surface_get_data(T);
  R.Stride = cairo_image_surface_get_stride(T);
  R.Usable = R.Data != nullptr;
}

void DrawEllipsePart(cairo_t* Cr, const Box& A, const PenTraits& P, Part What, bool Gaps) {
  const EllipsePath E = PathOf(A, P);
  if (E.Degenerate()) {
    if (What != Part::Pen) return;
    // The ring flattened into a bar along the path.
    const double H = P.Width / 2.0;
    // A path collapsed at x 10 with a pen 4 wide gives a bar from 8 to 12; min and max also serve
    // a path whose edges have crossed.
    double L = std::min(E.L, E.R) - H, R = std::max(E.L, E.R) + H;
    double T = std::min(E.T, E.B) - H, B = std::max(E.T, E.B) + H;
    if (P.Inside) {
      L = std::max(L, double(A.L)), R = std::min(R, double(A.R));
      T = std::max(T, double(A.T)), B = std::min(B, double(A.B));
    }
    cairo_new_path(Cr);
    cairo_rectangle(Cr, L, T, R - L, B - T);
    cairo_fill(Cr);
    return;
  }
  AddEllipse(Cr, E);
  if (What == Part::Fill) {
    cairo_fill(Cr);
    return;
  }
  cairo_set_line_width(Cr, P.Width);
  if (P.Styled && !Gaps) {
    const Dashes D = DashesOf(P.Dash);
    cairo_set_dash(Cr, D.data(), static_cast<int>(D.size()), 0);
  }
  cairo_stroke(Cr);
  // Solid again for later strokes, as neither RoundRectShape nor WideLine sets a dash.
  cairo_set_dash(Cr, nullptr, 0, 0);
}

// The entry's pixels drawn by Cairo into an A8 mask, kept for targets drawn through
// Cairo, and read back as spans.
bool RasteriseMask(MaskEntry& Entry, const PenTraits& P, int64_t MW, int64_t MH) {
  cairo_surface_t* Mask = cairo_image_surface_create(CAIRO_FORMAT_A8, int(MW), int(MH));
  Entry.Mask = Mask;
  if (cairo_surface_status(Mask) != CAIRO_STATUS_SUCCESS) return false;
  cairo_t* Cr = cairo_create(Mask);
  // Without antialiasing a mask byte is either empty or full, so the test for non-zero below finds
  // the exact shape.
  cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(Cr, 0, 0, 0, 1);
  const int64_t Margin = Entry.Margin;
  DrawEllipsePart(Cr, Box{Margin, Margin, Margin + Entry.Key.W, Margin + Entry.Key.H}, P, Entry.Key.What);
  cairo_destroy(Cr);
  cairo_surface_flush(Mask);
  std::vector<Span>& Spans = Entry.Spans;
  int MinX = int(MW), MaxX = 0;
  const uint8_t* Data = cairo_image_surface_get_data(Mask);
  const int Stride = cairo_image_surface_get_stride(Mask);
  for (int Y = 0; Y < MH; ++Y) {
    // RowStart gets the index of each row's first span, and one more entry at the end, so row Y
    // owns the spans from RowStart[Y] up to RowStart[Y + 1]. Rows with 1, 0 and 2 spans give 0, 1,
    // 1, 3. Spans and RowStart must be empty on entry.
    Entry.RowStart.push_back(static_cast<uint32_t>(Spans.size()));
    const uint8_t* Row = Data + Y * Stride;
    for (int X = 0; X < MW;) {
      if (!Row[X]) {
        ++X;
        continue;
      }
      const int X0 = X;
      while (X < MW && Row[X]) ++X;
      Spans.push_back(Span{Y, X0, X});
      MinX = std::min(MinX, X0);
      MaxX = std::max(MaxX, X);
    }
  }
  Entry.RowStart.push_back(static_cast<uint32_t>(Spans.size()));
  Entry.MinX = Spans.empty() ? 0 : MinX;
  Entry.MaxX = Spans.empty() ? 0 : MaxX;
  return true;
}

void ReleaseMask(MaskEntry& E) {
  if (E.Mask) cairo_surface_destroy(static_cast<cairo_surface_t*>(E.Mask));
  E.Mask = nullptr;
}

}  // namespace graphics

namespace {

// What Cairo's state is set to for every canvas paint.
void SetDrawingState(cairo_t* Cr) {
  cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
  cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_MITER);
}

// Clips Cr (in its current user space) to the limit, or to nothing when it is empty.
void ClipToLimit(cairo_t* Cr, const TRect& Limit) {
  cairo_new_path(Cr);
  // An empty limit can have its edges reversed, and Cairo would turn a negative width into a real
  // area. The sizes are taken in double because the difference of two int32_t can overflow.
  if (Limit.IsEmpty())
    cairo_rectangle(Cr, 0, 0, 0, 0);
  else
    cairo_rectangle(Cr, Limit.Left, Limit.Top, double(Limit.Right) - Limit.Left, double(Limit.Bottom) - Limit.Top);
  cairo_clip(Cr);
}

TRect LimitOf(const Box& C) {
  if (C.Empty()) return TRect{};
  return TRect{static_cast<int32_t>(C.L), static_cast<int32_t>(C.T), static_cast<int32_t>(C.R),
               static_cast<int32_t>(C.B)};
}

uint32_t NextPaintSerial() {
  static uint32_t Serial = 0;
  // 0 is skipped on wrap-around, so no paint has the serial 0.
  if (++Serial == 0) ++Serial;
  return Serial;
}

}  // namespace

void TCanvas::BeginPaint(cairo_t* Cr, TPoint Origin, const TRect& Clip) {
  assert(Cr && "TCanvas::BeginPaint needs a Cairo context");
  assert(!FCr && "TCanvas::BeginPaint while a paint is bound; EndPaint first");
  // Where assertions are compiled out, the earlier paint is still closed, so its cairo_save gets
  // its restore.
  if (FCr) EndPaint();
  if (!Cr) return;
  FCr = Cr;
  FOrigin = Origin;
  FClip = Clip;
  FPaintSerial = NextPaintSerial();
  const Box Wanted{Clip.Left, Clip.Top, Clip.Right, Clip.Bottom};
  // On a paint surface whose context nobody has set up, the surface's clip stands in
  // for the context's and Cairo is left alone until it draws.
  if (TPaintSurface* S = TPaintSurface::Of(Cr); S && S->F->Open == 0) {
    // ClipBounds is in surface coordinates; less the origin, it is in the canvas's: with an origin
    // of 10, 0 to 100 becomes -10 to 90.
    const Box& B = S->F->ClipBounds;
    FLimit = LimitOf(Cut(Wanted, Box{B.L - Origin.X, B.T - Origin.Y, B.R - Origin.X, B.B - Origin.Y}));
    FBinding = TBinding::Surface;
    return;
  }
  FBinding = TBinding::Context;
  cairo_save(Cr);
  cairo_translate(Cr, Origin.X, Origin.Y);
  // Cut the clip to what the context can reach before handing it to Cairo, whose
  // coordinates are far narrower than ours.
  double X1, Y1, X2, Y2;
  // Asked after the translation, so the answer is in canvas coordinates; rounding outwards keeps
  // partly covered pixels.
  cairo_clip_extents(Cr, &X1, &Y1, &X2, &Y2);
  const Box Reach{static_cast<int64_t>(std::floor(X1)), static_cast<int64_t>(std::floor(Y1)),
                  static_cast<int64_t>(std::ceil(X2)), static_cast<int64_t>(std::ceil(Y2))};
  FLimit = LimitOf(Cut(Wanted, Reach));
  ClipToLimit(Cr, FLimit);
  SetDrawingState(Cr);
}

// Called by the drawing methods before they touch Cairo. The first call on a paint surface does
// the work and moves the binding to SurfaceSetUp; later ones just return the context.
cairo_t* TCanvas::SetUp() const {
  if (FBinding != TBinding::Surface) return FCr;
  // The set-up BeginPaint does on a plain context, with the surface's clip first.
  SurfaceState& S = *TPaintSurface::Of(FCr)->F;
  S.ToCairo();
  cairo_save(FCr);
  cairo_new_path(FCr);
  // All rectangles go into one path: clipping to them one after another would leave only their
  // intersection. They are in surface coordinates, so this comes before the translation.
  for (const TRect& R : S.Clip) cairo_rectangle(FCr, R.Left, R.Top, R.Width(), R.Height());
  if (S.Clip.empty()) cairo_rectangle(FCr, 0, 0, 0, 0);
  cairo_clip(FCr);
  cairo_translate(FCr, FOrigin.X, FOrigin.Y);
  ClipToLimit(FCr, FLimit);
  SetDrawingState(FCr);
  // While Open is above 0, BeginPaint on this surface takes the plain route, as the clip is now in
  // the context.
  ++S.Open;
  FBinding = TBinding::SurfaceSetUp;
  return FCr;
}

void TCanvas::EndPaint() {
  if (!FCr) return;
  // Open has to go down while FCr still leads to the surface. The restore after it is skipped for
  // a binding that never saved.
  if (FBinding == TBinding::SurfaceSetUp) --TPaintSurface::Of(FCr)->F->Open;
  if (FBinding != TBinding::Surface) cairo_restore(FCr);
  FCr = nullptr;
  FLimit = TRect{};
  FBinding = TBinding::None;
}

// Null means that the pixels cannot be written directly. The shared state is told apart by serial,
// so two canvases painting in turns have it worked out again at each change.
RasterState* TCanvas::Raster() {
  if (!FCr || !Masks().Enabled) return nullptr;
  if (FBinding == TBinding::Context) {
    // One for all canvases on plain contexts, worked out again whenever another paint
    // asks for it; never destroyed, like the cache.
    static RasterState* Shared = new RasterState;
    if (Shared->Serial != FPaintSerial) UpdateFromCairo(*Shared, FCr, FLimit, FPaintSerial);
    return Shared->Usable ? Shared : nullptr;
  }
  SurfaceState& S = *TPaintSurface::Of(FCr)->F;
  if (FBinding == TBinding::SurfaceSetUp && S.Open > 1) return nullptr;  // another canvas's set-up is in force
  S.FromCairo();
  return &S.RasterFor(FOrigin, FLimit);
}

void TCanvas::FillPath(TColor Color, const Box* Boxes, size_t Count) {
  cairo_t* Cr = SetUp();
  cairo_new_path(Cr);
  for (size_t I = 0; I < Count; ++I) AddBox(Cr, Boxes[I], FLimit);
  SetSourceColor(Cr, Color);
  cairo_fill(Cr);
}

void TCanvas::EllipsePart(RasterState*, const Box& A, const PenTraits& P, Part What, bool Gaps, TColor Color,
                          const MaskEntry* E) {
  cairo_t* Cr = SetUp();
  SetSourceColor(Cr, Color);
  // Moves the mask back by the margin that RasteriseMask drew it with.
  if (E)
    cairo_mask_surface(Cr, static_cast<cairo_surface_t*>(E->Mask), double(A.L - E->Margin), double(A.T - E->Margin));
  else
    DrawEllipsePart(Cr, A, P, What, Gaps);
}

void TCanvas::RoundRectShape(const Box& A, int32_t X3, int32_t Y3, const PenTraits& P, bool Fill) {
  const EllipsePath E = PathOf(A, P);
  // Radii are half the corner size, but at most half the path: X3 40 on a path 30 wide gives 15,
  // and the corners meet.
  const double RX = std::min(double(X3) / 2, (E.R - E.L) / 2);
  const double RY = std::min(double(Y3) / 2, (E.B - E.T) / 2);
  cairo_t* Cr = SetUp();
  // Scaled as in AddEllipse, so RX and RY must be above 0. cairo_arc joins each corner to the one
  // before with a straight line.
  auto Corner = [&](double CX, double CY, double From) {
    cairo_save(Cr);
    cairo_translate(Cr, CX, CY);
    cairo_scale(Cr, RX, RY);
    cairo_arc(Cr, 0, 0, 1, From, From + std::numbers::pi / 2);
    cairo_restore(Cr);
  };
  cairo_new_path(Cr);
  Corner(E.R - RX, E.T + RY, -std::numbers::pi / 2);
  Corner(E.R - RX, E.B - RY, 0);
  Corner(E.L + RX, E.B - RY, std::numbers::pi / 2);
  Corner(E.L + RX, E.T + RY, std::numbers::pi);
  cairo_close_path(Cr);
  // The fill keeps the path for the pen, which comes second so that it lies over the edge of the
  // fill.
  if (Fill) {
    SetSourceColor(Cr, FBrush.Color());
    cairo_fill_preserve(Cr);
  }
  if (P.Visible) {
    cairo_set_line_width(Cr, P.Width);
    SetSourceColor(Cr, P.Color);
    cairo_stroke(Cr);
  }
  cairo_new_path(Cr);
}

void TCanvas::WideLine(double X0, double Y0, double X1, double Y1, const PenTraits& P) {
  cairo_t* Cr = SetUp();
  cairo_new_path(Cr);
  cairo_move_to(Cr, X0, Y0);
  cairo_line_to(Cr, X1, Y1);
  cairo_set_line_width(Cr, P.Width);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  SetSourceColor(Cr, P.Color);
  cairo_stroke(Cr);
  // SetDrawingState runs once per paint, so the cap has to go back for the next stroke.
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_BUTT);
}

void TCanvas::ShowText(const TTextLayout& L, int32_t X, int32_t Y, const Box* A) {
  cairo_t* Cr = SetUp();
  if (A) {
    cairo_save(Cr);
    cairo_new_path(Cr);
    cairo_rectangle(Cr, double(A->L), double(A->T), double(A->R - A->L), double(A->B - A->T));
    cairo_clip(Cr);
  } else {
    cairo_new_path(Cr);
  }
  cairo_move_to(Cr, X, Y);
  SetSourceColor(Cr, Font().Color());
  L.Show(Cr);
  if (A) cairo_restore(Cr);
  cairo_new_path(Cr);
}

}  // namespace platform
