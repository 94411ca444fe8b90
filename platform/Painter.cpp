#include "platform/Painter.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "platform/Geometry.h"
#include "platform/graphics/DirtyRegion_p.h"

namespace platform {

namespace {

// A control's area in device coordinates, computed wide: normalised and at least one
// pixel each way, as for invalidation, so that controls of zero or negative size are
// painted too (an element repairs its size in its paint).
bool AreaOf(const TControl* C, TPoint Origin, TRect& Out) {
  int64_t L = int64_t{Origin.X} + C->Left(), T = int64_t{Origin.Y} + C->Top();
  int64_t R = L + C->Width(), B = T + C->Height();
  if (R < L) std::swap(L, R);
  if (B < T) std::swap(T, B);
  if (R == L) ++R;
  if (B == T) ++B;
  // Far outside any buffer: clamp to a range the regions' int rectangles hold.
  constexpr int64_t kLimit = 1 << 28;
  L = std::clamp<int64_t>(L, -kLimit, kLimit);
  T = std::clamp<int64_t>(T, -kLimit, kLimit);
  R = std::clamp<int64_t>(R, -kLimit, kLimit);
  B = std::clamp<int64_t>(B, -kLimit, kLimit);
  if (R <= L || B <= T) return false;
  Out = TRect{static_cast<int32_t>(L), static_cast<int32_t>(T), static_cast<int32_t>(R), static_cast<int32_t>(B)};
  return true;
}

bool Intersect(TRect& A, const TRect& B) {
  const int32_t L = std::max(A.Left, B.Left), T = std::max(A.Top, B.Top);
  const int32_t R = std::min(A.Right, B.Right), Bo = std::min(A.Bottom, B.Bottom);
  if (R <= L || Bo <= T) return false;
  A = TRect{L, T, R, Bo};
  return true;
}

// A windowless child's box moved to device coordinates; false when it is empty (the
// child is hidden) or beyond what the regions' rectangles hold.
bool BoxArea(const TWinControl::TChildBox& B, TPoint Origin, TRect& Out) {
  if (B.Right <= B.Left || B.Bottom <= B.Top) return false;
  constexpr int64_t kLimit = 1 << 28;
  const int64_t L = std::clamp<int64_t>(int64_t{Origin.X} + B.Left, -kLimit, kLimit);
  const int64_t T = std::clamp<int64_t>(int64_t{Origin.Y} + B.Top, -kLimit, kLimit);
  const int64_t R = std::clamp<int64_t>(int64_t{Origin.X} + B.Right, -kLimit, kLimit);
  const int64_t Bo = std::clamp<int64_t>(int64_t{Origin.Y} + B.Bottom, -kLimit, kLimit);
  if (R <= L || Bo <= T) return false;
  Out = TRect{static_cast<int32_t>(L), static_cast<int32_t>(T), static_cast<int32_t>(R), static_cast<int32_t>(Bo)};
  return true;
}

}  // namespace

TPainter::TPainter(TControlHost& AHost, TWinControl& ARoot)
    : FHost(AHost),
      FRoot(ARoot),
      FDirty(std::make_unique<graphics::DirtyRegion>()),
      FSpare(std::make_unique<graphics::DirtyRegion>()) {}

TPainter::~TPainter() = default;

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
  FDirty->Add(FPending.data(), FPending.size());
  FPending.clear();
}

void TPainter::InvalidateAll() { Invalidate(FRoot.GetClientRect()); }

bool TPainter::HasDirty() const { return !FPending.empty() || !FDirty->Empty(); }

void TPainter::BufferChanged() {
  FSurface.Reset(nullptr, 0, 0, 0);
  FBuffer = PixelBuffer{};
}

void TPainter::PaintDirty() {
  PaintRegion();
  if (FPaintErrors.empty()) return;
  // Reported once the picture is whole and the painter is done with itself: a report
  // runs host code, which may free the form and this painter with it.
  std::vector<TPaintError> Errors = std::move(FPaintErrors);
  FPaintErrors.clear();
  for (TPaintError& E : Errors) {
    try {
      std::rethrow_exception(E.Error);
    } catch (...) {
      ReportHandlerException(E.Watch->Alive() ? E.Sender : nullptr);
    }
  }
}

void TPainter::PaintRegion() {
  if (FPainting) return;
  JoinPending();
  if (FDirty->Empty()) return;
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
  std::swap(FDirty, FSpare);
  graphics::DirtyRegion& Region = *FSpare;
  Region.CutTo(TRect{0, 0, Buf.Width, Buf.Height});
  const TOnExit Cleanup([this, &Region] {
    Region.Clear();  // emptied for its next turn
    FPainting = false;
  });
  if (Region.Empty()) return;
  FPainting = true;

  // The region's rectangles come in bands from the top, each band left to right: the
  // order the surface's clip wants.
  Region.Rectangles(FRects);
  FClipArea.reset();
  PaintWinControl(&FRoot, TPoint{0, 0}, Region.Extents());
  FSurface.Flush();
  B.Present(Window, FRects.data(), static_cast<int>(FRects.size()));
}

template <class F>
void TPainter::PaintOne(TControl* C, F&& Paint) {
  // A control whose paint throws leaves its own pixels unfinished and no one else's:
  // the rest of the region is painted and presented, and the exception is reported
  // after that.
  try {
    Paint();
  } catch (...) {
    FPaintErrors.push_back(TPaintError{std::current_exception(), C, std::make_unique<TWatch>(C)});
  }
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
  TPaintContext* Cr = FSurface.Context();
  if (ClipTo(Clip))
    PaintOne(W, [&] {
      W->PaintControl(Cr, Origin,
                      Bounds(WrapSub(Clip.Left, Origin.X), WrapSub(Clip.Top, Origin.Y), Clip.Width(), Clip.Height()));
    });

  // By index and re-checked: a Paint may move, hide, restack or remove controls. What
  // it changes is dirty again and painted next cycle.
  // The compact boxes decide which children to touch at all.
  // Which children may meet the clip, the parent's grid over the boxes says.
  const auto& Graphics = W->GraphicControls();
  const TWinControl::TChildBox Near{Clamp32(int64_t{Clip.Left} - Origin.X), Clamp32(int64_t{Clip.Top} - Origin.Y),
                                    Clamp32(int64_t{Clip.Right} - Origin.X), Clamp32(int64_t{Clip.Bottom} - Origin.Y)};
  TWinControl::TChildBox Box;
  TControl* C = nullptr;
  for (size_t I = W->NextGraphicIn(0, Near, &Box, &C); I < Graphics.size();
       I = W->NextGraphicIn(I + 1, Near, &Box, &C)) {
    TRect Area;
    if (!BoxArea(Box, Origin, Area) || !Intersect(Area, Clip)) continue;
    if (!ClipTo(Area)) continue;
    const TPoint CO{WrapAdd(Origin.X, C->Left()), WrapAdd(Origin.Y, C->Top())};
    PaintOne(C, [&] {
      C->PaintControl(Cr, CO, Bounds(WrapSub(Area.Left, CO.X), WrapSub(Area.Top, CO.Y), Area.Width(), Area.Height()));
    });
  }
  const auto& Wins = W->WinControls();
  for (size_t I = 0; I < Wins.size(); ++I) {
    TWinControl* C = Wins[I];
    TRect Area;
    if (!C->Visible() || !AreaOf(C, Origin, Area) || !Intersect(Area, Clip)) continue;
    if (!ClipTo(Area)) continue;
    const TPoint CO{WrapAdd(Origin.X, C->ClientOrigin().X), WrapAdd(Origin.Y, C->ClientOrigin().Y)};
    PaintWinControl(C, CO, Area);
  }
}

}  // namespace platform
