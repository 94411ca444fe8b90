// Pens, brushes, fonts and the canvas. Shapes are rasterised after the GDI rules of
// TCanvas (see Graphics.h): boxes and spans by the project's rasterizer
// (graphics/Raster_p.h), ellipses through the mask cache or Cairo without antialiasing
// (graphics/EllipseMasks_p.h); text goes through the text engine
// (graphics/TextEngine_p.h).
#include "platform/Graphics.h"
#include "platform/PaintSurface.h"

#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Geometry.h"
#include "platform/graphics/CairoRaster_p.h"
#include "platform/graphics/EllipseMasks_p.h"
#include "platform/graphics/PaintSurface_p.h"
#include "platform/graphics/Raster_p.h"
#include "platform/graphics/TextEngine_p.h"

namespace platform {

using namespace graphics;

namespace {

Pattern PatternOf(TPenStyle S) {
  switch (S) {
    case psDot: return {Runs({1, 1}), 2};
    case psDash: return {Runs({18, 6}), 24};
    case psDashDot: return {Runs({9, 6, 3, 6}), 24};
    case psDashDotDot: return {Runs({9, 3, 3, 3, 3, 3}), 24};
    default: return {1u, 1};
  }
}

// The pen as the rasterizer draws it.
PenTraits PenTraitsOf(const TPen& P) {
  PenTraits S{};
  const TPenStyle Style = P.Style();
  S.Visible = Style != psClear;
  S.Width = std::max<int32_t>(P.Width(), 1);
  S.Before = S.Width / 2;
  S.Inside = Style == psInsideFrame;
  S.Styled = S.Width == 1 && (Style == psDash || Style == psDot || Style == psDashDot || Style == psDashDotDot);
  S.Dash = PatternOf(Style);
  S.Color = P.Color();
  return S;
}

// The font as the text engine lays it out.
TTextStyle StyleOf(const TFont& F) {
  TTextStyle S;
  S.Name = F.Name();
  S.Height = F.Height();
  S.Bold = (F.Style() & FontStyleBit(fsBold)) != 0;
  S.Italic = (F.Style() & FontStyleBit(fsItalic)) != 0;
  S.Underline = (F.Style() & FontStyleBit(fsUnderline)) != 0;
  S.StrikeOut = (F.Style() & FontStyleBit(fsStrikeOut)) != 0;
  S.Japanese = F.Charset() == SHIFTJIS_CHARSET;
  return S;
}

// Cairo's fixed-point coordinates hold about +-8 million device pixels; stay well inside.
constexpr int64_t kReach = int64_t{1} << 22;

uint32_t NextPaintSerial() {
  static uint32_t Serial = 0;
  if (++Serial == 0) ++Serial;
  return Serial;
}

}  // namespace

// ---------------------------------------------------------------------------------
// TFont

int32_t TFont::Size() const { return -MulDiv(FHeight, 72, kPixelsPerInch); }

void TFont::SetSize(int32_t Points) { SetHeight(-MulDiv(Points, kPixelsPerInch, 72)); }

void TFont::Assign(const TFont& O) {
  if (&O == this) return;
  FName = O.FName;
  FHeight = O.FHeight;
  FColor = O.FColor;
  FStyle = O.FStyle;
  FCharset = O.FCharset;
  Changed();
}

bool TFont::SameAs(const TFont& O) const {
  return FName == O.FName && FHeight == O.FHeight && FColor == O.FColor && FStyle == O.FStyle &&
         FCharset == O.FCharset;
}

bool LoadFontAliases(std::string* Error) { return LoadAliases(Error); }

const char* FontAliasesConf() { return AliasesConf(); }

void SetShapeCache(bool Enabled) {
  MaskCache& M = Masks();
  M.Enabled = Enabled;
  if (!Enabled) M.Clear();
}

bool ShapeCache() { return Masks().Enabled; }

// ---------------------------------------------------------------------------------
// TCanvas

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

}  // namespace

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() {
  if (FCr) EndPaint();
}

TFont& TCanvas::Font() {
  if (!FFont) FFont = std::make_unique<TFont>();
  return *FFont;
}

void TCanvas::BeginPaint(cairo_t* Cr, TPoint Origin, const TRect& Clip) {
  assert(Cr && "TCanvas::BeginPaint needs a Cairo context");
  assert(!FCr && "TCanvas::BeginPaint while a paint is bound; EndPaint first");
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
  cairo_clip_extents(Cr, &X1, &Y1, &X2, &Y2);
  const Box Reach{static_cast<int64_t>(std::floor(X1)), static_cast<int64_t>(std::floor(Y1)),
                  static_cast<int64_t>(std::ceil(X2)), static_cast<int64_t>(std::ceil(Y2))};
  FLimit = LimitOf(Cut(Wanted, Reach));
  ClipToLimit(Cr, FLimit);
  SetDrawingState(Cr);
}

cairo_t* TCanvas::Cairo() const {
  if (FBinding != TBinding::Surface) return FCr;
  // The set-up BeginPaint does on a plain context, with the surface's clip first.
  graphics::SurfaceState& S = *TPaintSurface::Of(FCr)->F;
  S.ToCairo();
  cairo_save(FCr);
  cairo_new_path(FCr);
  for (const TRect& R : S.Clip) cairo_rectangle(FCr, R.Left, R.Top, R.Width(), R.Height());
  if (S.Clip.empty()) cairo_rectangle(FCr, 0, 0, 0, 0);
  cairo_clip(FCr);
  cairo_translate(FCr, FOrigin.X, FOrigin.Y);
  ClipToLimit(FCr, FLimit);
  SetDrawingState(FCr);
  ++S.Open;
  FBinding = TBinding::SurfaceSetUp;
  return FCr;
}

cairo_t* TCanvas::Handle() const { return FCr ? Cairo() : nullptr; }

void TCanvas::EndPaint() {
  if (!FCr) return;
  if (FBinding == TBinding::SurfaceSetUp) --TPaintSurface::Of(FCr)->F->Open;
  if (FBinding != TBinding::Surface) cairo_restore(FCr);
  FCr = nullptr;
  FLimit = TRect{};
  FBinding = TBinding::None;
}

RasterState* TCanvas::Raster() {
  if (!FCr || !Masks().Enabled) return nullptr;
  if (FBinding == TBinding::Context) {
    // One for all canvases on plain contexts, worked out again whenever another paint
    // asks for it; never destroyed, like the cache.
    static RasterState* Shared = new RasterState;
    if (Shared->Serial != FPaintSerial) Shared->Update(FCr, FLimit, FPaintSerial);
    return Shared->Usable ? Shared : nullptr;
  }
  graphics::SurfaceState& S = *TPaintSurface::Of(FCr)->F;
  if (FBinding == TBinding::SurfaceSetUp && S.Open > 1) return nullptr;  // another canvas's set-up is in force
  S.FromCairo();
  RasterState& R = S.Raster;
  if (S.RasterClip != S.ClipSerial || S.RasterOrigin != FOrigin || S.RasterLimit != FLimit) {
    S.RasterClip = S.ClipSerial;
    S.RasterOrigin = FOrigin;
    S.RasterLimit = FLimit;
    R.Usable = true;
    R.MarkDirty = false;
    R.Target = S.Surface;
    R.Data = S.Data;
    R.Stride = S.Stride;
    R.PX = R.DevX = FOrigin.X;
    R.PY = R.DevY = FOrigin.Y;
    R.Clip.clear();
    R.Bounds = Box{0, 0, 0, 0};
    const Box Surface{-int64_t{FOrigin.X}, -int64_t{FOrigin.Y}, int64_t{S.Width} - FOrigin.X,
                      int64_t{S.Height} - FOrigin.Y};
    for (const TRect& C : S.Clip)
      R.AddClip(Box{int64_t{C.Left} - FOrigin.X, int64_t{C.Top} - FOrigin.Y, int64_t{C.Right} - FOrigin.X,
                    int64_t{C.Bottom} - FOrigin.Y},
                FLimit, Surface);
  }
  return &R;
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!FCr || FLimit.IsEmpty()) return;
  const Box A = Normalised(X1, Y1, X2, Y2);
  if (A.Empty()) return;
  const PenTraits P = PenTraitsOf(FPen);
  const bool Fill = FBrush.Style() == bsSolid;
  RasterState* R = Raster();
  if (!P.Visible) {
    if (Fill)
      FillBoxes(R ? FCr : Cairo(), R, FLimit, FBrush.Color(), [&](auto&& Add) { Add(Box{A.L, A.T, A.R - 1, A.B - 1}); });
    return;
  }
  if (Fill) FillBoxes(R ? FCr : Cairo(), R, FLimit, FBrush.Color(), [&](auto&& Add) { Add(A); });
  FillBoxes(R ? FCr : Cairo(), R, FLimit, P.Color, [&](auto&& Add) {
    if (P.Styled) {
      AddStyledOutline(Add, A, P.Dash, true, FLimit);
    } else if (P.Inside) {
      AddRing(Add, A, Box{A.L + P.Width, A.T + P.Width, A.R - P.Width, A.B - P.Width});
    } else {
      const Box O{A.L - P.Before, A.T - P.Before, A.R - 1 - P.Before + P.Width, A.B - 1 - P.Before + P.Width};
      AddRing(Add, O, Box{O.L + P.Width, O.T + P.Width, O.R - P.Width, O.B - P.Width});
    }
  });
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!FCr || FLimit.IsEmpty()) return;
  const Box A = Normalised(X1, Y1, X2, Y2);
  if (A.Empty()) return;
  const PenTraits P = PenTraitsOf(FPen);
  const bool Fill = FBrush.Style() == bsSolid;
  if (!Fill && !P.Visible) return;
  // What the drawing can touch: the box and the pen around it.
  const int64_t M = P.Visible ? P.Width : 0;
  const Box Outer{A.L - M, A.T - M, A.R + M, A.B + M};
  if (Cut(Outer, FLimit).Empty()) return;
  if (Outer.L < FLimit.Left - kReach || Outer.T < FLimit.Top - kReach || Outer.R > FLimit.Right + kReach ||
      Outer.B > FLimit.Bottom + kReach)
    return;
  RasterState* R = Raster();
  auto Draw = [&](Part What, TColor Color, bool Gaps = false) {
    const MaskEntry* E = Gaps ? nullptr : Masks().Find(A, P, What);
    if (E && R) {
      R->FillSpans(E->Set(), A.L - E->Margin, A.T - E->Margin, PixelOf(Color));
      return;
    }
    cairo_t* Cr = Cairo();
    SetSourceColor(Cr, Color);
    if (E)
      cairo_mask_surface(Cr, E->Mask, double(A.L - E->Margin), double(A.T - E->Margin));
    else
      DrawEllipsePart(Cr, A, P, What, Gaps);
  };
  if (Fill) Draw(Part::Fill, FBrush.Color());
  if (!P.Visible) return;
  if (P.Styled && Fill) Draw(Part::Pen, FBrush.Color(), true);
  Draw(Part::Pen, P.Color);
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
  if (!FCr || FLimit.IsEmpty()) return;
  const Box A = Normalised(X1, Y1, X2, Y2);
  if (A.Empty()) return;
  const PenTraits P = PenTraitsOf(FPen);
  const bool Fill = FBrush.Style() == bsSolid;
  const int64_t M = P.Visible ? P.Width : 0;
  if (Cut(Box{A.L - M, A.T - M, A.R + M, A.B + M}, FLimit).Empty()) return;
  if (A.L - M < FLimit.Left - kReach || A.T - M < FLimit.Top - kReach || A.R + M > FLimit.Right + kReach ||
      A.B + M > FLimit.Bottom + kReach)
    return;
  const EllipsePath E = PathOf(A, P);
  if (E.Degenerate() || X3 <= 0 || Y3 <= 0) {
    Rectangle(X1, Y1, X2, Y2);
    return;
  }
  const double RX = std::min(double(X3) / 2, (E.R - E.L) / 2);
  const double RY = std::min(double(Y3) / 2, (E.B - E.T) / 2);
  cairo_t* Cr = Cairo();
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

void TCanvas::FillRect(const TRect& R) {
  if (!FCr || FLimit.IsEmpty() || FBrush.Style() == bsClear) return;
  const Box A{R.Left, R.Top, R.Right, R.Bottom};
  if (A.Empty()) return;
  RasterState* Px = Raster();
  FillBoxes(Px ? FCr : Cairo(), Px, FLimit, FBrush.Color(), [&](auto&& Add) { Add(A); });
}

void TCanvas::FrameRect(const TRect& R) {
  if (!FCr || FLimit.IsEmpty() || FBrush.Style() == bsClear) return;
  const Box A{R.Left, R.Top, R.Right, R.Bottom};
  if (A.Empty()) return;
  RasterState* Px = Raster();
  FillBoxes(Px ? FCr : Cairo(), Px, FLimit, FBrush.Color(),
            [&](auto&& Add) { AddRing(Add, A, Box{A.L + 1, A.T + 1, A.R - 1, A.B - 1}); });
}

void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = TPoint{X, Y}; }

void TCanvas::LineTo(int32_t X, int32_t Y) {
  const TPoint From = FPenPos;
  FPenPos = TPoint{X, Y};
  if (!FCr || FLimit.IsEmpty()) return;
  const PenTraits P = PenTraitsOf(FPen);
  if (!P.Visible || From == FPenPos) return;
  if (P.Width == 1) {
    const Pattern Pat = P.Styled ? P.Dash : PatternOf(psSolid);
    RasterState* R = Raster();
    if (P.Styled && FBrush.Style() == bsSolid)
      FillBoxes(R ? FCr : Cairo(), R, FLimit, FBrush.Color(),
                [&](auto&& Add) { AddLine(Add, From.X, From.Y, X, Y, Pat, false, FLimit); });
    FillBoxes(R ? FCr : Cairo(), R, FLimit, P.Color,
              [&](auto&& Add) { AddLine(Add, From.X, From.Y, X, Y, Pat, true, FLimit); });
    return;
  }
  // A wide pen: a stroke with round ends (the GDI geometric pen), centred by the same rule
  // as outlines, cut to the reachable area first.
  if (P.Width > kReach) return;
  const double Off = (P.Width & 1) ? 0.5 : 0.0;
  double X0 = From.X + Off, Y0 = From.Y + Off, X1 = X + Off, Y1 = Y + Off;
  const double Pad = P.Width;
  if (!ClipSegment(X0, Y0, X1, Y1, FLimit.Left - Pad, FLimit.Top - Pad, FLimit.Right + Pad, FLimit.Bottom + Pad))
    return;
  cairo_t* Cr = Cairo();
  cairo_new_path(Cr);
  cairo_move_to(Cr, X0, Y0);
  cairo_line_to(Cr, X1, Y1);
  cairo_set_line_width(Cr, P.Width);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  SetSourceColor(Cr, P.Color);
  cairo_stroke(Cr);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_BUTT);
}

graphics::TTextLayout& TCanvas::TextLayout(const std::string& Text) {
  if (!FText) FText = std::make_unique<graphics::TTextLayout>();
  const graphics::TTextStyle Style = StyleOf(Font());
  if (!FText->StyleIs(Style)) FText->SetStyle(Style);
  if (FText->Text() != Text) FText->SetText(Text);
  return *FText;
}

TSize TCanvas::TextExtent(const std::string& Text) { return TextLayout(Text).Extent(); }

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  const graphics::TTextLayout& L = TextLayout(Text);
  FPenPos = TPoint{WrapAdd(X, L.Extent().cx), Y};
  if (!FCr || FLimit.IsEmpty() || Text.empty()) return;
  if (FBrush.Style() == bsSolid) {
    RasterState* R = Raster();
    FillBoxes(R ? FCr : Cairo(), R, FLimit, FBrush.Color(),
              [&](auto&& Add) { Add(Box{X, Y, int64_t{X} + L.Extent().cx, int64_t{Y} + L.Extent().cy}); });
  }
  cairo_t* Cr = Cairo();
  cairo_new_path(Cr);
  cairo_move_to(Cr, X, Y);
  SetSourceColor(Cr, Font().Color());
  L.Show(Cr);
  cairo_new_path(Cr);
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text) {
  if (!FCr || FLimit.IsEmpty()) return;
  const Box A = Cut(Box{R.Left, R.Top, R.Right, R.Bottom}, FLimit);
  if (A.Empty()) return;
  const graphics::TTextLayout& L = TextLayout(Text);
  if (FBrush.Style() == bsSolid) {
    RasterState* Px = Raster();
    FillBoxes(Px ? FCr : Cairo(), Px, FLimit, FBrush.Color(), [&](auto&& Add) { Add(A); });
  }
  if (Text.empty()) return;
  cairo_t* Cr = Cairo();
  cairo_save(Cr);
  cairo_new_path(Cr);
  cairo_rectangle(Cr, double(A.L), double(A.T), double(A.R - A.L), double(A.B - A.T));
  cairo_clip(Cr);
  cairo_move_to(Cr, X, Y);
  SetSourceColor(Cr, Font().Color());
  L.Show(Cr);
  cairo_restore(Cr);
  cairo_new_path(Cr);
}

// ---------------------------------------------------------------------------------

void Frame3D(TCanvas& Canvas, TRect& R, TColor TopColor, TColor BottomColor, int32_t Width) {
  if (Width <= 0) return;
  TBrush Saved;
  Saved.Assign(Canvas.Brush());
  Canvas.Brush().SetStyle(bsSolid);
  // Each ring: the top colour on the top row and left column, the bottom colour on the
  // right column and bottom row, which also take the two corners they share with them.
  int32_t Drawn = 0;
  for (; Drawn < Width && !R.IsEmpty(); ++Drawn) {
    Canvas.Brush().SetColor(TopColor);
    Canvas.FillRect(Rect(R.Left, R.Top, WrapSub(R.Right, 1), WrapAdd(R.Top, 1)));
    Canvas.FillRect(Rect(R.Left, R.Top, WrapAdd(R.Left, 1), WrapSub(R.Bottom, 1)));
    Canvas.Brush().SetColor(BottomColor);
    Canvas.FillRect(Rect(WrapSub(R.Right, 1), R.Top, R.Right, R.Bottom));
    Canvas.FillRect(Rect(R.Left, WrapSub(R.Bottom, 1), R.Right, R.Bottom));
    R = Rect(WrapAdd(R.Left, 1), WrapAdd(R.Top, 1), WrapSub(R.Right, 1), WrapSub(R.Bottom, 1));
  }
  const int32_t Rest = WrapSub(Width, Drawn);
  R = Rect(WrapAdd(R.Left, Rest), WrapAdd(R.Top, Rest), WrapSub(R.Right, Rest), WrapSub(R.Bottom, Rest));
  Canvas.Brush().Assign(Saved);
}

}  // namespace platform
