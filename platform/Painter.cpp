#include "platform/Painter.h"

#include <cairo.h>

#include <algorithm>
#include <vector>


namespace platform {

namespace {

cairo_rectangle_int_t ToCairo(const TRect& R) { return {R.Left, R.Top, R.Width(), R.Height()}; }

// A control's area in device coordinates, computed wide: normalised and at least one
// pixel each way, as for invalidation, so that controls of zero or negative size are
// painted too (an element repairs its size in its paint).
bool AreaOf(const TControl* C, TPoint Origin, cairo_rectangle_int_t& Out) {
  int64_t L = int64_t{Origin.X} + C->Left(), T = int64_t{Origin.Y} + C->Top();
  int64_t R = L + C->Width(), B = T + C->Height();
  if (R < L) std::swap(L, R);
  if (B < T) std::swap(T, B);
  if (R == L) ++R;
  if (B == T) ++B;
  // Far outside any buffer: clamp to a range cairo's int rectangles hold.
  constexpr int64_t kLimit = 1 << 28;
  L = std::clamp<int64_t>(L, -kLimit, kLimit);
  T = std::clamp<int64_t>(T, -kLimit, kLimit);
  R = std::clamp<int64_t>(R, -kLimit, kLimit);
  B = std::clamp<int64_t>(B, -kLimit, kLimit);
  if (R <= L || B <= T) return false;
  Out = {static_cast<int>(L), static_cast<int>(T), static_cast<int>(R - L), static_cast<int>(B - T)};
  return true;
}

bool Intersect(cairo_rectangle_int_t& A, const cairo_rectangle_int_t& B) {
  const int L = std::max(A.x, B.x), T = std::max(A.y, B.y);
  const int R = std::min(A.x + A.width, B.x + B.width), Bo = std::min(A.y + A.height, B.y + B.height);
  if (R <= L || Bo <= T) return false;
  A = {L, T, R - L, Bo - T};
  return true;
}

// A windowless child's box moved to device coordinates; false when it is empty (the
// child is hidden) or beyond what cairo's rectangles hold.
bool BoxArea(const TWinControl::TChildBox& B, TPoint Origin, cairo_rectangle_int_t& Out) {
  if (B.Right <= B.Left || B.Bottom <= B.Top) return false;
  constexpr int64_t kLimit = 1 << 28;
  const int64_t L = std::clamp<int64_t>(int64_t{Origin.X} + B.Left, -kLimit, kLimit);
  const int64_t T = std::clamp<int64_t>(int64_t{Origin.Y} + B.Top, -kLimit, kLimit);
  const int64_t R = std::clamp<int64_t>(int64_t{Origin.X} + B.Right, -kLimit, kLimit);
  const int64_t Bo = std::clamp<int64_t>(int64_t{Origin.Y} + B.Bottom, -kLimit, kLimit);
  if (R <= L || Bo <= T) return false;
  Out = {static_cast<int>(L), static_cast<int>(T), static_cast<int>(R - L), static_cast<int>(Bo - T)};
  return true;
}

}  // namespace

TPainter::TPainter(TControlHost& AHost, TWinControl& ARoot)
    : FHost(AHost), FRoot(ARoot), FDirty(cairo_region_create()), FSpare(cairo_region_create()) {}

TPainter::~TPainter() {
  cairo_region_destroy(FDirty);
  cairo_region_destroy(FSpare);
}

void TPainter::Invalidate(const TRect& R) {
  const TRect Clip = IntersectRect(R, FRoot.GetClientRect());
  if (Clip.IsEmpty()) return;
  // Rectangles wait in a list and join the region in batches: one union of many costs
  // far less than as many unions into a region of many rectangles, and the region is
  // the same set either way.
  if (!FPending.empty() && FPending.back() == Clip) return;
  FPending.push_back(Clip);
  if (FPending.size() >= kPendingBatch) JoinPending();
}

void TPainter::JoinPending() {
  if (FPending.empty()) return;
  FJoin.resize(FPending.size());
  for (size_t I = 0; I < FPending.size(); ++I) FJoin[I] = ToCairo(FPending[I]);
  cairo_region_t* Batch = cairo_region_create_rectangles(FJoin.data(), static_cast<int>(FJoin.size()));
  cairo_region_union(FDirty, Batch);
  cairo_region_destroy(Batch);
  FPending.clear();
}

void TPainter::InvalidateAll() { Invalidate(FRoot.GetClientRect()); }

bool TPainter::HasDirty() const { return !FPending.empty() || !cairo_region_is_empty(FDirty); }

void TPainter::BufferChanged() {
  FSurface.Reset(nullptr, 0, 0, 0);
  FBuffer = PixelBuffer{};
}

void TPainter::PaintDirty() {
  if (FPainting) return;
  JoinPending();
  if (cairo_region_is_empty(FDirty)) return;
  const WindowId Window = FHost.HostWindow();
  Backend* HostBackend = FHost.HostBackend();
  if (Window == kNoWindow || !HostBackend) return;
  Backend& B = *HostBackend;
  const PixelBuffer Buf = B.Buffer(Window);
  if (!Buf.Data || Buf.Width <= 0 || Buf.Height <= 0) return;
  if (!FSurface.Context() || Buf.Data != FBuffer.Data || Buf.Width != FBuffer.Width ||
      Buf.Height != FBuffer.Height || Buf.Stride != FBuffer.Stride) {
    FSurface.Reset(Buf.Data, Buf.Width, Buf.Height, Buf.Stride);
    FBuffer = Buf;
  }
  if (!FSurface.Context()) return;

  // Take the region: what becomes dirty while painting waits for the next cycle.
  cairo_region_t* Region = FDirty;
  FDirty = FSpare;
  FSpare = Region;
  const cairo_rectangle_int_t BufRect{0, 0, Buf.Width, Buf.Height};
  cairo_region_intersect_rectangle(Region, &BufRect);
  const TOnExit Cleanup([this, Region] {
    cairo_region_subtract(Region, Region);  // emptied for its next turn
    FPainting = false;
  });
  if (cairo_region_is_empty(Region)) return;
  FPainting = true;

  // The region's rectangles come in bands from the top, each band left to right: the
  // order the surface's clip wants.
  const int N = cairo_region_num_rectangles(Region);
  FRects.resize(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) {
    cairo_rectangle_int_t R;
    cairo_region_get_rectangle(Region, I, &R);
    FRects[static_cast<size_t>(I)] = Bounds(R.x, R.y, R.width, R.height);
  }
  FClipArea.reset();
  cairo_rectangle_int_t Extents;
  cairo_region_get_extents(Region, &Extents);
  PaintWinControl(&FRoot, TPoint{0, 0}, Bounds(Extents.x, Extents.y, Extents.width, Extents.height));
  FSurface.Flush();
  B.Present(Window, FRects.data(), N);
}

bool TPainter::ClipTo(const TRect& Area) {
  // Controls painted one after the other over the same area (stacked ones) share it.
  if (FClipArea && *FClipArea == Area) return !FClip.empty();
  FClipArea = Area;
  FClip.clear();
  // Bands below the area's top are passed over by their bottoms, which never decrease.
  auto It = std::lower_bound(FRects.begin(), FRects.end(), Area.Top,
                             [](const TRect& R, int32_t Top) { return R.Bottom <= Top; });
  for (; It != FRects.end() && It->Top < Area.Bottom; ++It) {
    const TRect R = IntersectRect(*It, Area);
    if (!R.IsEmpty()) FClip.push_back(R);
  }
  if (FClip.empty()) return false;
  FSurface.SetClip(FClip.data(), FClip.size());
  return true;
}

void TPainter::PaintWinControl(TWinControl* W, TPoint Origin, const TRect& Clip) {
  // Clip is in form coordinates; each control gets it in its own. Every control is
  // painted clipped to the region's part inside its area, which the surface applies.
  cairo_t* Cr = FSurface.Context();
  const cairo_rectangle_int_t ClipC = ToCairo(Clip);
  if (ClipTo(Clip))
    W->PaintControl(Cr, Origin,
                    Bounds(WrapSub(Clip.Left, Origin.X), WrapSub(Clip.Top, Origin.Y), Clip.Width(), Clip.Height()));

  // By index and re-checked: a Paint may move, hide, restack or remove controls. What
  // it changes is dirty again and painted next cycle.
  // The compact boxes decide which children to touch at all.
  // Which children may meet the clip, the parent's grid over the boxes says.
  const auto& Graphics = W->GraphicControls();
  auto Client = [](int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
  const TWinControl::TChildBox Near{Client(int64_t{Clip.Left} - Origin.X), Client(int64_t{Clip.Top} - Origin.Y),
                                    Client(int64_t{Clip.Right} - Origin.X), Client(int64_t{Clip.Bottom} - Origin.Y)};
  TWinControl::TChildBox Box;
  TControl* C = nullptr;
  for (size_t I = W->NextGraphicIn(0, Near, &Box, &C); I < Graphics.size();
       I = W->NextGraphicIn(I + 1, Near, &Box, &C)) {
    cairo_rectangle_int_t Area;
    if (!BoxArea(Box, Origin, Area) || !Intersect(Area, ClipC)) continue;
    if (!ClipTo(Bounds(Area.x, Area.y, Area.width, Area.height))) continue;
    const TPoint CO{WrapAdd(Origin.X, C->Left()), WrapAdd(Origin.Y, C->Top())};
    C->PaintControl(Cr, CO, Bounds(WrapSub(Area.x, CO.X), WrapSub(Area.y, CO.Y), Area.width, Area.height));
  }
  const auto& Wins = W->WinControls();
  for (size_t I = 0; I < Wins.size(); ++I) {
    TWinControl* C = Wins[I];
    cairo_rectangle_int_t Area;
    if (!C->Visible() || !AreaOf(C, Origin, Area) || !Intersect(Area, ClipC)) continue;
    const TRect A = Bounds(Area.x, Area.y, Area.width, Area.height);
    if (!ClipTo(A)) continue;
    const TPoint CO{WrapAdd(Origin.X, C->ClientOrigin().X), WrapAdd(Origin.Y, C->ClientOrigin().Y)};
    PaintWinControl(C, CO, A);
  }
}

}  // namespace platform
