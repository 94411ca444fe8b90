// Drawing: pens, brushes, fonts and the canvas. Shapes follow the Win32 GDI rules: right
// and bottom edges exclusive, a wide pen centred on the outline, corners accepted in
// either order. The canvas writes its shapes into the image's pixels itself, with Cairo
// beside it on Linux (see PaintContext.h); text goes through Pango on Linux and GDI on
// Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/PaintContext.h"
#include "platform/Types.h"

namespace platform {

namespace graphics {
class TTextLayout;
struct RasterState;
struct Box;
struct PenTraits;
struct MaskEntry;
enum class Part : uint8_t;
}

class TGraphicsObject;

// Told when a pen, brush or font it watches changes.
class TGraphicsObserver {
 public:
  virtual void GraphicsChanged(TGraphicsObject* Sender) = 0;

 protected:
  ~TGraphicsObserver() = default;
};

class TGraphicsObject {
 public:
  void SetObserver(TGraphicsObserver* O) { FObserver = O; }

 protected:
  void Changed() { if (FObserver) FObserver->GraphicsChanged(this); }

 private:
  TGraphicsObserver* FObserver = nullptr;
};

enum class TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
using enum TPenStyle;

class TPen : public TGraphicsObject {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { if (V != FColor) { FColor = V; Changed(); } }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t V) { if (V != FWidth) { FWidth = V; Changed(); } }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle V) { if (V != FStyle) { FStyle = V; Changed(); } }
  void Assign(const TPen& O) { FColor = O.FColor; FWidth = O.FWidth; FStyle = O.FStyle; Changed(); }

 private:
  TColor FColor = clBlack;
  int32_t FWidth = 1;
  TPenStyle FStyle = psSolid;
};

enum class TBrushStyle : uint8_t { bsSolid, bsClear };
using enum TBrushStyle;

class TBrush : public TGraphicsObject {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { if (V != FColor) { FColor = V; Changed(); } }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle V) { if (V != FStyle) { FStyle = V; Changed(); } }
  void Assign(const TBrush& O) { FColor = O.FColor; FStyle = O.FStyle; Changed(); }

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

enum class TFontStyleItem : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyleItem;
using TFontStyles = uint8_t;  // bit (1 << fsX)
inline constexpr TFontStyles FontStyleBit(TFontStyleItem I) { return static_cast<TFontStyles>(1u << static_cast<unsigned>(I)); }

using TFontCharset = uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;

class TFont : public TGraphicsObject {
 public:
  const std::string& Name() const { return FName; }
  void SetName(const std::string& V) { if (V != FName) { FName = V; Changed(); } }
  // Negative: character height in pixels; positive: cell height in pixels.
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t V) { if (V != FHeight) { FHeight = V; Changed(); } }
  // Points at 96 pixels an inch.
  int32_t Size() const;
  void SetSize(int32_t Points);
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { if (V != FColor) { FColor = V; Changed(); } }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles V) { if (V != FStyle) { FStyle = V; Changed(); } }
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset V) { if (V != FCharset) { FCharset = V; Changed(); } }
  void Assign(const TFont& O);
  bool SameAs(const TFont& O) const;

 private:
  std::string FName = "MS UI Gothic";
  int32_t FHeight = -12;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  TFontCharset FCharset = DEFAULT_CHARSET;
};

// Loads the platform's font aliases (the Japanese UI font names to installed fonts)
// into fontconfig. Runs once; any text call does it first. Returns false, with the
// reason in Error, when fontconfig refused the file.
bool LoadFontAliases(std::string* Error = nullptr);

// The alias file's text, as built into the library (the same text as fonts/fonts.conf).
const char* FontAliasesConf();

// The fast paths: moderate-size ellipse outlines and fills come from a shared cache of
// rasterised spans, and on an image surface with a whole-pixel translation boxes and
// spans are written straight into its pixels. Both give the very pixels Cairo gives.
// Off: everything is drawn by Cairo; without Cairo (DRAGRESIZE_OWN_RASTER) every
// ellipse is rasterised anew instead. For tests and benchmarks; the UI thread only.
void SetShapeCache(bool Enabled);
bool ShapeCache();

// A drawing surface: a paint context (PaintContext.h) bound for the length of one paint,
// with pen, brush and font that persist between paints.
//
// Pixel rules (drawing is aliased, so these are exact):
// - A pen of width 0 or 1 is one pixel wide. A pen of width w centred on a pixel line c
//   covers the pixels c - w div 2 .. c - w div 2 + w - 1; the outline of a box
//   (X1, Y1)-(X2, Y2) runs on the pixel lines X1, X2 - 1, Y1 and Y2 - 1. With
//   psInsideFrame the pen lies inside the box instead.
// - Styled pens (psDash, psDot, psDashDot, psDashDotDot) are styled only at width 1;
//   wider ones draw solid. psDot is one pixel on, one off; psDash 18 on, 6 off;
//   psDashDot 9, 6, 3, 6; psDashDotDot 9, 3, 3, 3, 3, 3. A rectangle's pattern starts
//   at its top-left pixel and runs clockwise. The gaps show the brush colour while the
//   brush is bsSolid, and stay unpainted under bsClear.
// - With psClear a rectangle or ellipse is filled one pixel smaller in width and height.
// - An empty box (X1 = X2 or Y1 = Y2) draws nothing. An ellipse whose path has no width
//   or no height draws its pen as a straight bar along the path.
// - Rectangles, fills, frames and lines are cut to the drawable area first and draw
//   exactly at any size. An ellipse or rounded rectangle reaching more than 4,194,304
//   pixels beyond that area, or a line pen wider than that, lies outside Cairo's
//   coordinate range and is not drawn (the build without Cairo keeps the same limits).
// Drawing while no paint is bound does nothing (the pen position still moves). Code that
// draws on Handle() itself must leave the context's clip as it found it.
class TCanvas {
 public:
  TCanvas();
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  // Made on first use: most canvases (those of shapes) never draw text.
  TFont& Font();

  // Binds the canvas to Cr with the origin of its coordinates at Origin (in Cr's
  // device space) and drawing clipped to Clip (canvas coordinates). The caller keeps
  // Cr alive until EndPaint. On the context of a TPaintSurface the surface's clip
  // applies too, as if it were the context's.
  void BeginPaint(TPaintContext* Cr, TPoint Origin, const TRect& Clip);
  void EndPaint();
  bool Painting() const { return FCr != nullptr; }
  // The bound context, translated and clipped for the canvas (with Cairo); without
  // Cairo, the bound paint surface as it is.
  TPaintContext* Handle() const;
  // Canvas coordinates of the area drawing may reach.
  TRect ClipRect() const { return FClip; }

  // Outlined with the pen and filled with the brush, the GDI way: the box's right and
  // bottom edges are exclusive, a wide pen straddles the outline.
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // A rectangle with corners rounded by ellipses X3 wide and Y3 high (a plain
  // rectangle when either is 0 or less).
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
  // Fills with the brush, no outline; right and bottom exclusive.
  void FillRect(const TRect& R);
  // One-pixel frame in the brush colour.
  void FrameRect(const TRect& R);
  void MoveTo(int32_t X, int32_t Y);
  // A line from the pen position to (X, Y), excluding the last pixel.
  void LineTo(int32_t X, int32_t Y);
  TPoint PenPos() const { return FPenPos; }

  // Text in the canvas font and font colour; (X, Y) is the top-left of the text's box,
  // which is first filled with the brush unless it is bsClear. The pen position moves
  // to the end of the text.
  void TextOut(int32_t X, int32_t Y, const std::string& Text);
  // TextOut clipped to R; with a bsSolid brush all of R is filled first.
  void TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text);
  TSize TextExtent(const std::string& Text);
  int32_t TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
  int32_t TextHeight(const std::string& Text) { return TextExtent(Text).cy; }

 private:
  graphics::TTextLayout& TextLayout(const std::string& Text);
  // Fills with Color the boxes Emit hands to its sink: through R when it is not null.
  template <class Emitter>
  void FillBoxes(graphics::RasterState* R, TColor Color, Emitter&& Emit);

  // What the build draws with, in graphics/CairoRaster.cpp (beside Cairo) or
  // graphics/OwnRaster.cpp (with no Cairo): everything the GDI rules above leave to
  // the build.
  // The bound context's pixels when they can be written directly, else null.
  graphics::RasterState* Raster();
  // The bound context, set up for drawing on it.
  TPaintContext* SetUp() const;
  // Fills the boxes (canvas coordinates) with Color where Raster() is null.
  void FillPath(TColor Color, const graphics::Box* Boxes, size_t Count);
  // One part of the ellipse in A, unless the shape cache's entry E and the pixels R
  // were both there (E or R may be null).
  void EllipsePart(graphics::RasterState* R, const graphics::Box& A, const graphics::PenTraits& P,
                   graphics::Part What, bool Gaps, TColor Color, const graphics::MaskEntry* E);
  // A rounded rectangle whose outline is not degenerate and whose corners are not 0.
  void RoundRectShape(const graphics::Box& A, int32_t X3, int32_t Y3, const graphics::PenTraits& P, bool Fill);
  // The line of a pen wider than one pixel, its end points cut to the reachable area.
  void WideLine(double X0, double Y0, double X1, double Y1, const graphics::PenTraits& P);
  // The text's glyphs with their top-left at (X, Y) in the font colour, cut to Cut (the
  // limit's part of a TextRect's rectangle) when it is not null.
  void ShowText(const graphics::TTextLayout& L, int32_t X, int32_t Y, const graphics::Box* Cut);

  // How the canvas is bound: not at all, to a context set up at once, or to a paint
  // surface's context, which is set up when Cairo first draws.
  enum class TBinding : uint8_t { None, Context, Surface, SurfaceSetUp };

  TPaintContext* FCr = nullptr;
  TPoint FOrigin;
  TRect FClip;
  TRect FLimit;  // FClip cut to what the context can reach: drawing never leaves it
  uint32_t FPaintSerial = 0;  // which paint is bound, for the shared raster state
  TPoint FPenPos;
  mutable TBinding FBinding = TBinding::None;
  TPen FPen;
  TBrush FBrush;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<graphics::TTextLayout> FText;  // made by the first text call
};

// Draws the 3-D frame of panels and buttons: TopColor on the top and left edges,
// BottomColor on the right and bottom, Width pixels deep; shrinks R by it.
void Frame3D(TCanvas& Canvas, TRect& R, TColor TopColor, TColor BottomColor, int32_t Width);

}  // namespace platform
