// Pens, brushes, fonts and the canvas. Shapes are rasterised after the GDI rules of
// TCanvas (see Graphics.h): boxes and spans by the project's rasterizer
// (graphics/Raster_p.h), ellipses through the mask cache (graphics/EllipseMasks_p.h);
// text goes through the text engine (graphics/TextEngine_p.h). What is left, the
// binding to a paint context and whatever cannot be written straight into its pixels,
// is the build's: graphics/CairoRaster.cpp or graphics/OwnRaster.cpp.
#include "platform/Graphics.h"

#include <algorithm>
#include <vector>

#include "platform/Geometry.h"
#include "platform/graphics/EllipseMasks_p.h"
#include "platform/graphics/Raster_p.h"
#include "platform/graphics/RasterState_p.h"
#include "platform/graphics/TextEngine_p.h"

namespace platform {

using namespace graphics;

namespace {

// Each styled pattern's runs add up to its period, so it repeats without a seam: 9+6+3+6 is 24 for
// psDashDot, 1+1 is 2 for psDot. Styles without dashes, psClear and psInsideFrame among them, get
// one set bit with period 1, an unbroken line.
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
  // Width 0 and negative widths draw as one pixel.
  S.Width = std::max<int32_t>(P.Width(), 1);
  // The pixels before the outline's own line. Width 3 gives 1, so line c covers c-1..c+1; width 4
  // gives 2, so it covers c-2..c+1.
  S.Before = S.Width / 2;
  S.Inside = Style == psInsideFrame;
  S.Styled = S.Width == 1 && (Style == psDash || Style == psDot || Style == psDashDot || Style == psDashDotDot);
  // Filled in even for pens that draw solid, so test Styled before using it.
  S.Dash = PatternOf(Style);
  S.Color = P.Color();
  return S;
}

// The font as the text engine lays it out.
TTextStyle StyleOf(const TFont& F) {
  // The font's colour is left out on purpose of layout: TextLayout compares this style, so a
  // change of colour alone doesn't lay the text out again.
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

// Cairo's fixed-point coordinates hold about +-8 million device pixels; stay well inside
// (the curve rasterizer computes in the same fixed point).
constexpr int64_t kReach = int64_t{1} << 22;

// Boxes bound for FillPath, gathered without allocating once it has grown.
std::vector<Box>& PathBoxes() {
  // One list serves all canvases and is never deleted. Its contents hold only until the next
  // FillBoxes that takes the path route.
  static std::vector<Box>* V = new std::vector<Box>;
  return *V;
}

}  // namespace

// ---------------------------------------------------------------------------------
// TFont

int32_t TFont::Size() const { return -MulDiv(FHeight, 72, kPixelsPerInch); }

// Stores a negative height, meaning character height: 9 points is 9 * 96 / 72 = 12, kept as -12,
// and Size() turns -12 back into 9.
void TFont::SetSize(int32_t Points) { SetHeight(-MulDiv(Points, kPixelsPerInch, 72)); }

// The observer is not copied. Unlike the setters, this reports a change even when all values were
// equal, but once for the five fields together.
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
  // Switching off also drops the cached masks, so switching on again starts from an empty cache.
  if (!Enabled) M.Clear();
}

bool ShapeCache() { return Masks().Enabled; }

// ---------------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() {
  // A canvas destroyed in mid-paint unbinds itself, so the context must still be alive here.
  if (FCr) EndPaint();
}

TFont& TCanvas::Font() {
  if (!FFont) FFont = std::make_unique<TFont>();
  return *FFont;
}

TPaintContext* TCanvas::Handle() const { return FCr ? SetUp() : nullptr; }

// Emit is a callable that receives a sink and passes it boxes in canvas coordinates. With R they
// go straight to the pixels; without it they are gathered and handed to FillPath in one call.
template <class Emitter>
void TCanvas::FillBoxes(RasterState* R, TColor Color, Emitter&& Emit) {
  if (R) {
    graphics::FillBoxes(*R, Color, Emit);
    return;
  }
  std::vector<Box>& Boxes = PathBoxes();
  Boxes.clear();
  Emit([&](const Box& A) { Boxes.push_back(A); });
  FillPath(Color, Boxes.data(), Boxes.size());
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (!FCr || FLimit.IsEmpty()) return;
  const Box A = Normalised(X1, Y1, X2, Y2);
  if (A.Empty()) return;
  const PenTraits P = PenTraitsOf(FPen);
  const bool Fill = FBrush.Style() == bsSolid;
  RasterState* R = Raster();
  if (!P.Visible) {
    // With no pen the last column and row are left out: a box 0,0 to 10,10 fills 9 by 9 pixels.
    if (Fill) FillBoxes(R, FBrush.Color(), [&](auto&& Add) { Add(Box{A.L, A.T, A.R - 1, A.B - 1}); });
    return;
  }
  // The fill covers the outline's pixels too and the pen is drawn over it, which is how a styled
  // pen's gaps come to show the brush colour.
  if (Fill) FillBoxes(R, FBrush.Color(), [&](auto&& Add) { Add(A); });
  FillBoxes(R, P.Color, [&](auto&& Add) {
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
  // A full pen width on each side is more than a centred pen needs, so this bound can't miss a
  // painted pixel.
  const Box Outer{A.L - M, A.T - M, A.R + M, A.B + M};
  if (Cut(Outer, FLimit).Empty()) return;
  // An ellipse reaching too far is dropped whole, not cut, even if part of it would be visible.
  if (Outer.L < FLimit.Left - kReach || Outer.T < FLimit.Top - kReach || Outer.R > FLimit.Right + kReach ||
      Outer.B > FLimit.Bottom + kReach)
    return;
  RasterState* R = Raster();
  // Draws one part by the quickest route open: a cached mask written straight into the pixels
  // needs both an entry and a raster state. Otherwise EllipsePart draws it, using whichever of the
  // two exists. Gaps are never looked up in the cache.
  auto Draw = [&](Part What, TColor Color, bool Gaps = false) {
    const MaskEntry* E = Gaps ? nullptr : Masks().Find(A, P, What);
    if (E && R) {
      // The mask begins Margin pixels outside the box, hence the shift up and left.
      R->FillSpans(E->Set(), A.L - E->Margin, A.T - E->Margin, PixelOf(Color));
      return;
    }
    EllipsePart(R, A, P, What, Gaps, Color, E);
  };
  if (Fill) Draw(Part::Fill, FBrush.Color());
  if (!P.Visible) return;
  // The gaps get their own pass in the brush colour before the dashes; under bsClear it is skipped
  // and they stay unpainted.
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
  // Rectangle gets the caller's own coordinates and repeats the normalising and pen setup itself.
  if (PathOf(A, P).Degenerate() || X3 <= 0 || Y3 <= 0) {
    Rectangle(X1, Y1, X2, Y2);
    return;
  }
  RoundRectShape(A, X3, Y3, P, Fill);
}

void TCanvas::FillRect(const TRect& R) {
  if (!FCr || FLimit.IsEmpty() || FBrush.Style() == bsClear) return;
  // The corners are taken as given, not normalised as Rectangle's are.
  const Box A{R.Left, R.Top, R.Right, R.Bottom};
  if (A.Empty()) return;
  FillBoxes(Raster(), FBrush.Color(), [&](auto&& Add) { Add(A); });
}

void TCanvas::FrameRect(const TRect& R) {
  if (!FCr || FLimit.IsEmpty() || FBrush.Style() == bsClear) return;
  const Box A{R.Left, R.Top, R.Right, R.Bottom};
  if (A.Empty()) return;
  // Drawn with the brush, not the pen: a rectangle 0..10 leaves 1..9 untouched.
  FillBoxes(Raster(), FBrush.Color(), [&](auto&& Add) { AddRing(Add, A, Box{A.L + 1, A.T + 1, A.R - 1, A.B - 1}); });
}

void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = TPoint{X, Y}; }

void TCanvas::LineTo(int32_t X, int32_t Y) {
  const TPoint From = FPenPos;
  // Moved before any early return, so a chain of LineTo calls keeps its place even when nothing is
  // drawn.
  FPenPos = TPoint{X, Y};
  if (!FCr || FLimit.IsEmpty()) return;
  const PenTraits P = PenTraitsOf(FPen);
  if (!P.Visible || From == FPenPos) return;
  if (P.Width == 1) {
    const Pattern Pat = P.Styled ? P.Dash : PatternOf(psSolid);
    RasterState* R = Raster();
    // The same line is walked twice, first for the gaps in the brush colour, then for the dashes
    // in the pen's.
    if (P.Styled && FBrush.Style() == bsSolid)
      FillBoxes(R, FBrush.Color(), [&](auto&& Add) { AddLine(Add, From.X, From.Y, X, Y, Pat, false, FLimit); });
    FillBoxes(R, P.Color, [&](auto&& Add) { AddLine(Add, From.X, From.Y, X, Y, Pat, true, FLimit); });
    return;
  }
  // A wide pen: a stroke with round ends (the GDI geometric pen), centred by the same rule
  // as outlines, cut to the reachable area first.
  if (P.Width > kReach) return;
  // An odd width is centred on the middle of the pixel: at 10, width 3 spans 9 to 12, which is
  // pixels 9..11. An even width is centred on the pixel's edge: width 4 spans 8 to 12, pixels
  // 8..11. Both agree with PenTraits' Before.
  const double Off = (P.Width & 1) ? 0.5 : 0.0;
  double X0 = From.X + Off, Y0 = From.Y + Off, X1 = X + Off, Y1 = Y + Off;
  // The round ends reach half a width, so a segment cut a full width outside the limit shows no
  // false end inside it.
  const double Pad = P.Width;
  if (!ClipSegment(X0, Y0, X1, Y1, FLimit.Left - Pad, FLimit.Top - Pad, FLimit.Right + Pad, FLimit.Bottom + Pad))
    return;
  WideLine(X0, Y0, X1, Y1, P);
}

// Keeps one layout per canvas and redoes only what changed, so measuring a string and then drawing
// it lays it out once. The returned reference is to that shared layout: the next call with another
// text or font alters it.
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
  // Needs the layout's width, so text is measured even when no paint is bound. The sum wraps at
  // the 32-bit limit instead of overflowing.
  FPenPos = TPoint{WrapAdd(X, L.Extent().cx), Y};
  if (!FCr || FLimit.IsEmpty() || Text.empty()) return;
  if (FBrush.Style() == bsSolid)
    FillBoxes(Raster(), FBrush.Color(),
              [&](auto&& Add) { Add(Box{X, Y, int64_t{X} + L.Extent().cx, int64_t{Y} + L.Extent().cy}); });
  ShowText(L, X, Y, nullptr);
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text) {
  if (!FCr || FLimit.IsEmpty()) return;
  // Serves as both the background box and the clip for the glyphs. Unlike TextOut, this method
  // leaves the pen position alone.
  const Box A = Cut(Box{R.Left, R.Top, R.Right, R.Bottom}, FLimit);
  if (A.Empty()) return;
  const graphics::TTextLayout& L = TextLayout(Text);
  if (FBrush.Style() == bsSolid) FillBoxes(Raster(), FBrush.Color(), [&](auto&& Add) { Add(A); });
  // Tested after the fill, so an empty text still paints the background.
  if (Text.empty()) return;
  ShowText(L, X, Y, &A);
}

// ---------------------------------------------------------------------------------

void Frame3D(TCanvas& Canvas, TRect& R, TColor TopColor, TColor BottomColor, int32_t Width) {
  if (Width <= 0) return;
  TBrush Saved;
  // The canvas brush is borrowed for the rings; its colour and style are put back at the end.
  Saved.Assign(Canvas.Brush());
  Canvas.Brush().SetStyle(bsSolid);
  // Each ring: the top colour on the top row and left column, the bottom colour on the
  // right column and bottom row, which also take the two corners they share with them.
  int32_t Drawn = 0;
  // Stops early once the rings have used up R.
  for (; Drawn < Width && !R.IsEmpty(); ++Drawn) {
    Canvas.Brush().SetColor(TopColor);
    Canvas.FillRect(Rect(R.Left, R.Top, WrapSub(R.Right, 1), WrapAdd(R.Top, 1)));
    Canvas.FillRect(Rect(R.Left, R.Top, WrapAdd(R.Left, 1), WrapSub(R.Bottom, 1)));
    Canvas.Brush().SetColor(BottomColor);
    Canvas.FillRect(Rect(WrapSub(R.Right, 1), R.Top, R.Right, R.Bottom));
    Canvas.FillRect(Rect(R.Left, WrapSub(R.Bottom, 1), R.Right, R.Bottom));
    R = Rect(WrapAdd(R.Left, 1), WrapAdd(R.Top, 1), WrapSub(R.Right, 1), WrapSub(R.Bottom, 1));
  }
  // R shrinks by the full Width even when the rings ran out. For 0..4 and Width 5 two rings are
  // drawn and Rest is 3, which leaves R inverted, from 5 to -1.
  const int32_t Rest = WrapSub(Width, Drawn);
  R = Rect(WrapAdd(R.Left, Rest), WrapAdd(R.Top, Rest), WrapSub(R.Right, Rest), WrapSub(R.Bottom, Rest));
  Canvas.Brush().Assign(Saved);
}

}  // namespace platform
