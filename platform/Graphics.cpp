// Pens, brushes, fonts and the canvas. Shapes are rasterised after the GDI rules of
// TCanvas (see Graphics.h): boxes and spans by the project's rasterizer
// (graphics/Raster_p.h), ellipses through the mask cache or Cairo without antialiasing
// (graphics/EllipseMasks_p.h); text goes through the text engine
// (graphics/TextEngine_p.h).
#include "platform/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/Geometry.h"
#include "platform/graphics/CairoRaster_p.h"
#include "platform/graphics/EllipseMasks_p.h"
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

struct TCanvas::TRaster : graphics::RasterState {};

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
  cairo_save(Cr);
  cairo_translate(Cr, Origin.X, Origin.Y);
  // Cut the clip to what the context can reach before handing it to Cairo, whose
  // coordinates are far narrower than ours.
  double X1, Y1, X2, Y2;
  cairo_clip_extents(Cr, &X1, &Y1, &X2, &Y2);
  const Box Reach{static_cast<int64_t>(std::floor(X1)), static_cast<int64_t>(std::floor(Y1)),
                  static_cast<int64_t>(std::ceil(X2)), static_cast<int64_t>(std::ceil(Y2))};
  const Box C = Cut(Box{Clip.Left, Clip.Top, Clip.Right, Clip.Bottom}, Reach);
  cairo_new_path(Cr);
  if (C.Empty()) {
    FLimit = TRect{};
    cairo_rectangle(Cr, 0, 0, 0, 0);
  } else {
    FLimit = TRect{static_cast<int32_t>(C.L), static_cast<int32_t>(C.T), static_cast<int32_t>(C.R),
                   static_cast<int32_t>(C.B)};
    cairo_rectangle(Cr, double(C.L), double(C.T), double(C.R - C.L), double(C.B - C.T));
  }
  cairo_clip(Cr);
  cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
  cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_MITER);
}

void TCanvas::EndPaint() {
  if (!FCr) return;
  cairo_restore(FCr);
  FCr = nullptr;
  FLimit = TRect{};
}

TCanvas::TRaster* TCanvas::Raster() {
  // One for all canvases, worked out again whenever another paint asks for it; never
  // destroyed, like the cache.
  static TRaster* Shared = new TRaster;
  if (!FCr || !Masks().Enabled) return nullptr;
  if (Shared->Serial != FPaintSerial) Shared->Update(FCr, FLimit, FPaintSerial);
  return Shared->Usable ? Shared : nullptr;
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!FCr || FLimit.IsEmpty()) return;
  const Box A = Normalised(X1, Y1, X2, Y2);
  if (A.Empty()) return;
  const PenTraits P = PenTraitsOf(FPen);
  const bool Fill = FBrush.Style() == bsSolid;
  TRaster* R = Raster();
  if (!P.Visible) {
    if (Fill) FillBoxes(FCr, R, FLimit, FBrush.Color(), [&](auto&& Add) { Add(Box{A.L, A.T, A.R - 1, A.B - 1}); });
    return;
  }
  if (Fill) FillBoxes(FCr, R, FLimit, FBrush.Color(), [&](auto&& Add) { Add(A); });
  FillBoxes(FCr, R, FLimit, P.Color, [&](auto&& Add) {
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
  TRaster* R = Raster();
  auto Draw = [&](Part What, TColor Color, bool Gaps = false) {
    const MaskEntry* E = Gaps ? nullptr : Masks().Find(A, P, What);
    if (E && R) {
      FillBoxes(FCr, R, FLimit, Color, [&](auto&& Add) { AddSpans(Add, *E, A, R->Bounds); });
      return;
    }
    SetSourceColor(FCr, Color);
    if (E)
      cairo_mask_surface(FCr, E->Mask, double(A.L - E->Margin), double(A.T - E->Margin));
    else
      DrawEllipsePart(FCr, A, P, What, Gaps);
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
  auto Corner = [&](double CX, double CY, double From) {
    cairo_save(FCr);
    cairo_translate(FCr, CX, CY);
    cairo_scale(FCr, RX, RY);
    cairo_arc(FCr, 0, 0, 1, From, From + std::numbers::pi / 2);
    cairo_restore(FCr);
  };
  cairo_new_path(FCr);
  Corner(E.R - RX, E.T + RY, -std::numbers::pi / 2);
  Corner(E.R - RX, E.B - RY, 0);
  Corner(E.L + RX, E.B - RY, std::numbers::pi / 2);
  Corner(E.L + RX, E.T + RY, std::numbers::pi);
  cairo_close_path(FCr);
  if (Fill) {
    SetSourceColor(FCr, FBrush.Color());
    cairo_fill_preserve(FCr);
  }
  if (P.Visible) {
    cairo_set_line_width(FCr, P.Width);
    SetSourceColor(FCr, P.Color);
    cairo_stroke(FCr);
  }
  cairo_new_path(FCr);
}

void TCanvas::FillRect(const TRect& R) {
  if (!FCr || FLimit.IsEmpty() || FBrush.Style() == bsClear) return;
  const Box A{R.Left, R.Top, R.Right, R.Bottom};
  if (A.Empty()) return;
  FillBoxes(FCr, Raster(), FLimit, FBrush.Color(), [&](auto&& Add) { Add(A); });
}

void TCanvas::FrameRect(const TRect& R) {
  if (!FCr || FLimit.IsEmpty() || FBrush.Style() == bsClear) return;
  const Box A{R.Left, R.Top, R.Right, R.Bottom};
  if (A.Empty()) return;
  FillBoxes(FCr, Raster(), FLimit, FBrush.Color(),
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
    TRaster* R = Raster();
    if (P.Styled && FBrush.Style() == bsSolid)
      FillBoxes(FCr, R, FLimit, FBrush.Color(), [&](auto&& Add) { AddLine(Add, From.X, From.Y, X, Y, Pat, false, FLimit); });
    FillBoxes(FCr, R, FLimit, P.Color, [&](auto&& Add) { AddLine(Add, From.X, From.Y, X, Y, Pat, true, FLimit); });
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
  cairo_new_path(FCr);
  cairo_move_to(FCr, X0, Y0);
  cairo_line_to(FCr, X1, Y1);
  cairo_set_line_width(FCr, P.Width);
  cairo_set_line_cap(FCr, CAIRO_LINE_CAP_ROUND);
  SetSourceColor(FCr, P.Color);
  cairo_stroke(FCr);
  cairo_set_line_cap(FCr, CAIRO_LINE_CAP_BUTT);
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
  if (FBrush.Style() == bsSolid)
    FillBoxes(FCr, Raster(), FLimit, FBrush.Color(),
              [&](auto&& Add) { Add(Box{X, Y, int64_t{X} + L.Extent().cx, int64_t{Y} + L.Extent().cy}); });
  cairo_new_path(FCr);
  cairo_move_to(FCr, X, Y);
  SetSourceColor(FCr, Font().Color());
  L.Show(FCr);
  cairo_new_path(FCr);
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text) {
  if (!FCr || FLimit.IsEmpty()) return;
  const Box A = Cut(Box{R.Left, R.Top, R.Right, R.Bottom}, FLimit);
  if (A.Empty()) return;
  const graphics::TTextLayout& L = TextLayout(Text);
  if (FBrush.Style() == bsSolid) FillBoxes(FCr, Raster(), FLimit, FBrush.Color(), [&](auto&& Add) { Add(A); });
  if (Text.empty()) return;
  cairo_save(FCr);
  cairo_new_path(FCr);
  cairo_rectangle(FCr, double(A.L), double(A.T), double(A.R - A.L), double(A.B - A.T));
  cairo_clip(FCr);
  cairo_move_to(FCr, X, Y);
  SetSourceColor(FCr, Font().Color());
  L.Show(FCr);
  cairo_restore(FCr);
  cairo_new_path(FCr);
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
