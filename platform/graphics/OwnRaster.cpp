// The canvas with no Cairo (the Windows build, and Linux with DRAGRESIZE_OWN_RASTER):
// bound to a paint surface, it writes every shape into the pixels itself. Boxes come
// from the rasterizer (Raster_p.h), ellipses from the shape cache or, past it, from the
// curve rasterizer, as do rounded rectangles and wide lines (Shapes_p.h), each built as
// the Linux build has Cairo build it, so that the pixels are the same; text is the text
// engine's, drawn into the pixels of each clip box. The shape cache's entries are the
// curve rasterizer's spans.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "platform/Graphics.h"
#include "platform/PaintSurface.h"
#include "platform/graphics/EllipseMasks_p.h"
#include "platform/graphics/PaintSurface_p.h"
#include "platform/graphics/RasterState_p.h"
#include "platform/graphics/Shapes_p.h"
#include "platform/graphics/TextEngine_p.h"

namespace platform {

using namespace graphics;

namespace graphics {

bool RasteriseMask(MaskEntry& E, const PenTraits& P, int64_t MW, int64_t MH) {
  E.Mask = nullptr;
  const int64_t M = E.Margin;
  int64_t Row = 0;  // rows before it have their start
  int64_t MinX = MW, MaxX = 0;
  auto Add = [&](const RowSpan& S) {
    for (; Row <= S.Y; ++Row) E.RowStart.push_back(static_cast<uint32_t>(E.Spans.size()));
    if (!E.Spans.empty() && E.Spans.back().Y == S.Y && E.Spans.back().X1 == S.X0)
      E.Spans.back().X1 = static_cast<int32_t>(S.X1);
    else
      E.Spans.push_back(Span{static_cast<int32_t>(S.Y), static_cast<int32_t>(S.X0), static_cast<int32_t>(S.X1)});
    MinX = std::min(MinX, S.X0);
    MaxX = std::max(MaxX, S.X1);
  };
  // As the Linux build draws its masks: the box at (Margin, Margin) of an image of its own.
  EllipseSpans(Box{M, M, M + E.Key.W, M + E.Key.H}, P, E.Key.What == Part::Fill ? ShapePart::Fill : ShapePart::Pen,
               false, Box{0, 0, MW, MH}, Add);
  for (; Row <= MH; ++Row) E.RowStart.push_back(static_cast<uint32_t>(E.Spans.size()));
  E.MinX = E.Spans.empty() ? 0 : static_cast<int32_t>(MinX);
  E.MaxX = E.Spans.empty() ? 0 : static_cast<int32_t>(MaxX);
  return true;
}

void ReleaseMask(MaskEntry&) {}

}  // namespace graphics

namespace {

TRect LimitOf(const Box& C) {
  if (C.Empty()) return TRect{};
  return TRect{static_cast<int32_t>(C.L), static_cast<int32_t>(C.T), static_cast<int32_t>(C.R),
               static_cast<int32_t>(C.B)};
}

// A sink of the curve rasterizer's spans that fills them into R's pixels.
struct SpanFill {
  const RasterState& R;
  uint32_t Pixel;
  Box Dirty{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  void operator()(const RowSpan& S) { R.Fill(Box{S.X0, S.Y, S.X1, S.Y + 1}, Pixel, Dirty); }
};

DeviceOffset DeviceOf(const RasterState& R) { return DeviceOffset{R.DevX, R.DevY}; }

}  // namespace

void TCanvas::BeginPaint(TPaintSurface* Cr, TPoint Origin, const TRect& Clip) {
  assert(Cr && "TCanvas::BeginPaint needs a paint surface");
  assert(!FCr && "TCanvas::BeginPaint while a paint is bound; EndPaint first");
  if (FCr) EndPaint();
  if (!Cr) return;
  FCr = Cr;
  FOrigin = Origin;
  FClip = Clip;
  // The surface's clip is all the canvas may reach.
  const Box& B = Cr->F->ClipBounds;
  FLimit = LimitOf(Cut(Box{Clip.Left, Clip.Top, Clip.Right, Clip.Bottom},
                       Box{B.L - Origin.X, B.T - Origin.Y, B.R - Origin.X, B.B - Origin.Y}));
  FBinding = TBinding::Surface;
}

TPaintSurface* TCanvas::SetUp() const { return FCr; }

void TCanvas::EndPaint() {
  FCr = nullptr;
  FLimit = TRect{};
  FBinding = TBinding::None;
}

RasterState* TCanvas::Raster() { return FCr ? &FCr->F->RasterFor(FOrigin, FLimit) : nullptr; }

void TCanvas::FillPath(TColor Color, const Box* Boxes, size_t Count) {
  RasterState* R = Raster();
  if (!R) return;
  graphics::FillBoxes(*R, Color, [&](auto&& Add) {
    for (size_t I = 0; I < Count; ++I) Add(Boxes[I]);
  });
}

void TCanvas::EllipsePart(RasterState* R, const Box& A, const PenTraits& P, Part What, bool Gaps, TColor Color,
                          const MaskEntry*) {
  if (!R) return;
  SpanFill Add{*R, PixelOf(Color)};
  EllipseSpans(A, P, What == Part::Fill ? ShapePart::Fill : ShapePart::Pen, Gaps, R->Bounds, Add, DeviceOf(*R));
}

void TCanvas::RoundRectShape(const Box& A, int32_t X3, int32_t Y3, const PenTraits& P, bool Fill) {
  RasterState* R = Raster();
  if (!R) return;
  if (Fill) {
    SpanFill Add{*R, PixelOf(FBrush.Color())};
    RoundRectSpans(A, X3, Y3, P, ShapePart::Fill, R->Bounds, Add, DeviceOf(*R));
  }
  if (P.Visible) {
    SpanFill Add{*R, PixelOf(P.Color)};
    RoundRectSpans(A, X3, Y3, P, ShapePart::Pen, R->Bounds, Add, DeviceOf(*R));
  }
}

void TCanvas::WideLine(double X0, double Y0, double X1, double Y1, const PenTraits& P) {
  RasterState* R = Raster();
  if (!R) return;
  SpanFill Add{*R, PixelOf(P.Color)};
  WideLineSpans(X0, Y0, X1, Y1, P.Width, R->Bounds, Add, DeviceOf(*R));
}

void TCanvas::ShowText(const TTextLayout& L, int32_t X, int32_t Y, const Box* A) {
  RasterState* R = Raster();
  if (!R || !R->Data || R->Clip.empty()) return;
  const int64_t AtX = int64_t{X} + R->PX, AtY = int64_t{Y} + R->PY;
  // Text that starts beyond what a pixel coordinate holds shows nowhere.
  if (AtX < INT32_MIN / 2 || AtX > INT32_MAX / 2 || AtY < INT32_MIN / 2 || AtY > INT32_MAX / 2) return;
  const TextTarget T{reinterpret_cast<uint32_t*>(R->Data), R->Width, R->Height, static_cast<ptrdiff_t>(R->Stride / 4)};
  const uint32_t Colour = PixelOf(Font().Color()) & 0xFFFFFFu;
  for (const Box& C : R->Clip) {
    const Box K = A ? Cut(C, Box{A->L + R->PX, A->T + R->PY, A->R + R->PX, A->B + R->PY}) : C;
    if (K.Empty()) continue;
    L.Draw(T, TPoint{static_cast<int32_t>(AtX), static_cast<int32_t>(AtY)}, Colour,
           TRect{static_cast<int32_t>(K.L), static_cast<int32_t>(K.T), static_cast<int32_t>(K.R),
                 static_cast<int32_t>(K.B)});
  }
}

}  // namespace platform
