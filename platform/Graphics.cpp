// Pens, brushes, fonts and the canvas. Shapes are rasterised by Cairo without
// antialiasing, after the GDI rules of TCanvas (see Graphics.h); text goes through Pango
// with the font aliases of fonts/fonts.conf built in.
#include "platform/Graphics.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------------
// Colours

TColor ColorToRGB(TColor AColor) {
  if ((static_cast<uint32_t>(AColor) & 0xFF000000u) != 0xFF000000u) return AColor;
  // The Windows 10 defaults, as 0x00BBGGRR, indexed by the system colour number.
  static constexpr TColor kSystem[] = {
      0xC8C8C8,  //  0 scroll bar
      0x000000,  //  1 desktop
      0xD1B499,  //  2 active caption
      0xDBCDBF,  //  3 inactive caption
      0xF0F0F0,  //  4 menu
      0xFFFFFF,  //  5 window
      0x646464,  //  6 window frame
      0x000000,  //  7 menu text
      0x000000,  //  8 window text
      0x000000,  //  9 caption text
      0xB4B4B4,  // 10 active border
      0xFCF7F4,  // 11 inactive border
      0xABABAB,  // 12 application workspace
      0xD77800,  // 13 highlight
      0xFFFFFF,  // 14 highlight text
      0xF0F0F0,  // 15 button face
      0xA0A0A0,  // 16 button shadow
      0x6D6D6D,  // 17 grey text
      0x000000,  // 18 button text
      0x000000,  // 19 inactive caption text
      0xFFFFFF,  // 20 button highlight
      0x696969,  // 21 3-D dark shadow
      0xE3E3E3,  // 22 3-D light
      0x000000,  // 23 tooltip text
      0xE1FFFF,  // 24 tooltip background
      0x000000,  // 25 (unused)
      0xCC6600,  // 26 hot-track
      0xEAD1B9,  // 27 active caption gradient
      0xF2E4D7,  // 28 inactive caption gradient
      0xFF9933,  // 29 menu highlight
      0xF0F0F0,  // 30 menu bar
  };
  const uint32_t Index = static_cast<uint32_t>(AColor) & 0x00FFFFFFu;
  // GetSysColor answers 0 for a number it does not know; so do we.
  return Index < std::size(kSystem) ? kSystem[Index] : clBlack;
}

namespace {

void SetSourceColor(cairo_t* Cr, TColor C) {
  C = ColorToRGB(C);
  cairo_set_source_rgb(Cr, GetRValue(C) / 255.0, GetGValue(C) / 255.0, GetBValue(C) / 255.0);
}

// The Win32 MulDiv: A * B / C rounded half away from zero, in 64 bits.
int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  const int64_t P = static_cast<int64_t>(A) * B;
  const int64_t Q = (P >= 0 ? P + C / 2 : P - C / 2) / C;
  return static_cast<int32_t>(std::clamp<int64_t>(Q, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------------
// TFont

constexpr int32_t kPixelsPerInch = 96;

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

// ---------------------------------------------------------------------------------
// Font aliases and the shared text engine

namespace {

constexpr const char kFontAliases[] = R"conf(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- The Windows Japanese UI font names that form resources use, mapped to the IPA
     fonts (Debian package fonts-ipafont-gothic). The library carries this text built
     in and loads it into the current fontconfig configuration; the file is here for
     installing system-wide or per user. -->
<fontconfig>
  <alias binding="same">
    <family>ＭＳ Ｐゴシック</family>
    <prefer><family>IPAPGothic</family></prefer>
  </alias>
  <alias binding="same">
    <family>MS PGothic</family>
    <prefer><family>IPAPGothic</family></prefer>
  </alias>
  <alias binding="same">
    <family>ＭＳ ゴシック</family>
    <prefer><family>IPAGothic</family></prefer>
  </alias>
  <alias binding="same">
    <family>MS Gothic</family>
    <prefer><family>IPAGothic</family></prefer>
  </alias>
  <alias binding="same">
    <family>MS UI Gothic</family>
    <prefer><family>IPAPGothic</family></prefer>
  </alias>
</fontconfig>
)conf";

struct AliasState {
  bool Ok = false;
  std::string Error;
};

const AliasState& Aliases() {
  static const AliasState S = [] {
    AliasState R;
    FcConfig* Config = FcConfigGetCurrent();
    if (!Config) {
      R.Error = "fontconfig has no configuration (FcInit failed)";
    } else if (!FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8*>(kFontAliases),
                                               FcTrue)) {
      R.Error = "fontconfig refused the built-in font alias file";
    } else {
      R.Ok = true;
    }
    return R;
  }();
  return S;
}

// One font map and context for every canvas: layouts made from it share the font
// cache, and text can be measured while no paint is bound.
PangoContext* TextContext() {
  static PangoContext* Ctx = [] {
    std::string Error;
    if (!LoadFontAliases(&Error))
      std::fprintf(stderr, "platform: %s; Japanese UI font names fall back to other fonts\n",
                   Error.c_str());
    PangoFontMap* Map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(Map), kPixelsPerInch);
    PangoContext* C = pango_font_map_create_context(Map);
    g_object_unref(Map);  // the context keeps it
    cairo_font_options_t* Options = cairo_font_options_create();
    cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(C, Options);
    cairo_font_options_destroy(Options);
    return C;
  }();
  return Ctx;
}

constexpr const char* kFallbackFamilies[] = {"MS PGothic", "IPAPGothic", "Noto Sans CJK JP", "sans"};

// Pixel size of the em for a font height: negative is the character height, positive
// the cell height (ascent plus descent), 0 the default.
double EmPixels(const TFont& F, PangoFontDescription* Desc) {
  if (F.Height() < 0) return -static_cast<double>(F.Height());
  if (F.Height() == 0) return 12.0;
  const double Cell = F.Height();
  pango_font_description_set_absolute_size(Desc, Cell * PANGO_SCALE);
  PangoFontMetrics* M = pango_context_get_metrics(TextContext(), Desc, nullptr);
  const int Units = pango_font_metrics_get_ascent(M) + pango_font_metrics_get_descent(M);
  pango_font_metrics_unref(M);
  return Units > 0 ? Cell * Cell * PANGO_SCALE / Units : Cell;
}

}  // namespace

bool LoadFontAliases(std::string* Error) {
  const AliasState& S = Aliases();
  if (!S.Ok && Error) *Error = S.Error;
  return S.Ok;
}

const char* FontAliasesConf() { return kFontAliases; }

// The layout a canvas draws its text with, rebuilt only when the font or text changed.
struct TCanvas::TTextLayout {
  TTextLayout() : Layout(pango_layout_new(TextContext())) {}
  ~TTextLayout() { g_object_unref(Layout); }
  TTextLayout(const TTextLayout&) = delete;
  TTextLayout& operator=(const TTextLayout&) = delete;

  bool FontIs(const TFont& F) const {
    return Built && F.Name() == Font.Name() && F.Height() == Font.Height() && F.Style() == Font.Style() &&
           F.Charset() == Font.Charset();
  }

  void SetFont(const TFont& F) {
    Font.Assign(F);
    Built = true;
    std::string Families;
    for (char C : F.Name())
      if (C != ',') Families += C;  // a comma would split the family list
    for (const char* Fallback : kFallbackFamilies) {
      if (Families == Fallback) continue;
      if (!Families.empty()) Families += ',';
      Families += Fallback;
    }
    PangoFontDescription* Desc = pango_font_description_new();
    pango_font_description_set_family(Desc, Families.c_str());
    pango_font_description_set_weight(Desc, (F.Style() & FontStyleBit(fsBold)) ? PANGO_WEIGHT_BOLD
                                                                              : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(Desc, (F.Style() & FontStyleBit(fsItalic)) ? PANGO_STYLE_ITALIC
                                                                               : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(Desc, EmPixels(F, Desc) * PANGO_SCALE);
    pango_layout_set_font_description(Layout, Desc);
    pango_font_description_free(Desc);

    PangoAttrList* Attrs = pango_attr_list_new();
    if (F.Style() & FontStyleBit(fsUnderline)) pango_attr_list_insert(Attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (F.Style() & FontStyleBit(fsStrikeOut)) pango_attr_list_insert(Attrs, pango_attr_strikethrough_new(TRUE));
    // Prefer the Japanese forms of the unified ideographs for a Japanese font.
    if (F.Charset() == SHIFTJIS_CHARSET)
      pango_attr_list_insert(Attrs, pango_attr_language_new(pango_language_from_string("ja")));
    pango_layout_set_attributes(Layout, Attrs);
    pango_attr_list_unref(Attrs);
    Measure();
  }

  void SetText(const std::string& T) {
    Text = T;
    pango_layout_set_text(Layout, Text.data(), static_cast<int>(Text.size()));
    Measure();
  }

  void Measure() {
    PangoRectangle Logical;
    pango_layout_get_pixel_extents(Layout, nullptr, &Logical);
    Extent = TSize{Logical.width, Logical.height};
  }

  PangoLayout* Layout;
  TFont Font;
  bool Built = false;
  std::string Text;
  TSize Extent;
};

// ---------------------------------------------------------------------------------
// Rasterising helpers
//
// Every shape but ellipse rings, rounded rectangles and wide lines is a set of
// pixel-aligned boxes of one colour. Boxes go to a sink: straight into an image
// surface's pixels when the bound context allows it (see RasterState), else into a Cairo
// path that is filled once. Both give the same pixels, because Cairo fills aligned boxes
// exactly.

namespace {

// A half-open box of pixels in 64 bits, so that pen widths and edges never overflow.
struct Box {
  int64_t L, T, R, B;
  bool Empty() const { return R <= L || B <= T; }
};

Box Normalised(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return Box{std::min<int64_t>(X1, X2), std::min<int64_t>(Y1, Y2), std::max<int64_t>(X1, X2),
             std::max<int64_t>(Y1, Y2)};
}

Box Cut(const Box& A, const Box& B) {
  return Box{std::max(A.L, B.L), std::max(A.T, B.T), std::min(A.R, B.R), std::min(A.B, B.B)};
}

Box Cut(const Box& A, const TRect& Limit) { return Cut(A, Box{Limit.Left, Limit.Top, Limit.Right, Limit.Bottom}); }

// Adds the part of A inside Limit to the current path.
void AddBox(cairo_t* Cr, const Box& A, const TRect& Limit) {
  const Box C = Cut(A, Limit);
  if (C.Empty()) return;
  cairo_rectangle(Cr, static_cast<double>(C.L), static_cast<double>(C.T), static_cast<double>(C.R - C.L),
                  static_cast<double>(C.B - C.T));
}

// The pixels of an image surface as a bound paint may write them: the context draws
// with a whole-pixel translation and its clip is a list of whole-pixel rectangles.
struct RasterState {
  uint32_t Serial = 0;  // the paint it was worked out for
  bool Usable = false;
  cairo_surface_t* Target = nullptr;
  uint8_t* Data = nullptr;
  int64_t Stride = 0;
  int64_t PX = 0, PY = 0;      // canvas to pixel coordinates
  int64_t DevX = 0, DevY = 0;  // canvas to device coordinates
  std::vector<Box> Clip;       // canvas coordinates; disjoint, inside the limit and the surface
  Box Bounds{0, 0, 0, 0};      // of Clip

  void Update(cairo_t* Cr, const TRect& Limit, uint32_t ASerial) {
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
      const Box B = Cut(Cut(Box{int64_t(R.x), int64_t(R.y), int64_t(R.x + R.width), int64_t(R.y + R.height)}, Limit),
                        Surface);
      if (!Ok || B.Empty()) continue;
      Clip.push_back(B);
      Bounds = Clip.size() == 1 ? B
                                : Box{std::min(Bounds.L, B.L), std::min(Bounds.T, B.T), std::max(Bounds.R, B.R),
                                      std::max(Bounds.B, B.B)};
    }
    cairo_rectangle_list_destroy(List);
    if (!Ok) return;
    cairo_surface_flush(T);
    Target = T;
    Data = cairo_image_surface_get_data(T);
    Stride = cairo_image_surface_get_stride(T);
    Usable = Data != nullptr;
  }

  // Writes the part of A inside the clip; grows Dirty by what it wrote.
  void Fill(const Box& A, uint32_t Pixel, Box& Dirty) const {
    if (A.R <= Bounds.L || A.L >= Bounds.R || A.B <= Bounds.T || A.T >= Bounds.B) return;
    for (const Box& C : Clip) {
      const Box D = Cut(A, C);
      if (D.Empty()) continue;
      for (int64_t Y = D.T; Y < D.B; ++Y)
        std::fill_n(reinterpret_cast<uint32_t*>(Data + (Y + PY) * Stride) + (D.L + PX), D.R - D.L, Pixel);
      Dirty = Box{std::min(Dirty.L, D.L), std::min(Dirty.T, D.T), std::max(Dirty.R, D.R), std::max(Dirty.B, D.B)};
    }
  }

  void MarkDirty(const Box& D) const {
    if (D.Empty()) return;
    cairo_surface_mark_dirty_rectangle(Target, int(D.L + DevX), int(D.T + DevY), int(D.R - D.L), int(D.B - D.T));
  }
};

// Fills with Color every box that Emit hands to the sink it is given.
template <class Emitter>
void FillBoxes(cairo_t* Cr, const RasterState* R, const TRect& Limit, TColor Color, Emitter&& Emit) {
  if (R) {
    const TColor C = ColorToRGB(Color);
    const uint32_t Pixel = 0xFF000000u | uint32_t{GetRValue(C)} << 16 | uint32_t{GetGValue(C)} << 8 | GetBValue(C);
    Box Dirty{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    Emit([&](const Box& A) { R->Fill(A, Pixel, Dirty); });
    R->MarkDirty(Dirty);
    return;
  }
  cairo_new_path(Cr);
  Emit([&](const Box& A) { AddBox(Cr, A, Limit); });
  SetSourceColor(Cr, Color);
  cairo_fill(Cr);
}

// The pen as it is drawn.
struct PenTraits {
  bool Visible;
  bool Inside;    // psInsideFrame
  bool Styled;    // a dash pattern applies
  int32_t Width;  // at least 1
  int64_t Before; // pixels of the pen before its centre line: Width div 2
  TPenStyle Style;
  TColor Color;
};

PenTraits PenTraitsOf(const TPen& P) {
  PenTraits S{};
  S.Style = P.Style();
  S.Visible = S.Style != psClear;
  S.Width = std::max<int32_t>(P.Width(), 1);
  S.Before = S.Width / 2;
  S.Inside = S.Style == psInsideFrame;
  S.Styled = S.Width == 1 && (S.Style == psDash || S.Style == psDot || S.Style == psDashDot ||
                              S.Style == psDashDotDot);
  S.Color = P.Color();
  return S;
}

// A dash pattern: bit i of Bits is pixel i of a period of Length pixels.
struct Pattern {
  uint32_t Bits;
  uint32_t Length;
  bool On(int64_t K) const { return (Bits >> static_cast<uint32_t>(K % Length)) & 1u; }
};

constexpr uint32_t Runs(std::initializer_list<uint32_t> OnOff) {
  uint32_t Bits = 0, At = 0;
  bool On = true;
  for (uint32_t N : OnOff) {
    for (uint32_t I = 0; I < N; ++I, ++At)
      if (On) Bits |= 1u << At;
    On = !On;
  }
  return Bits;
}

Pattern PatternOf(TPenStyle S) {
  switch (S) {
    case psDot: return {Runs({1, 1}), 2};
    case psDash: return {Runs({18, 6}), 24};
    case psDashDot: return {Runs({9, 6, 3, 6}), 24};
    case psDashDotDot: return {Runs({9, 3, 3, 3, 3, 3}), 24};
    default: return {1u, 1};
  }
}

// A straight run of pixels: pixel i (0 <= i < Count) lies at (X + i * DX, Y + i * DY) and
// has pattern index K0 + i. Hands to Add the pixels whose pattern bit equals Want,
// merged into boxes; only those inside Limit are visited.
template <class Sink>
void AddRun(Sink& Add, int64_t X, int64_t Y, int DX, int DY, int64_t Count, int64_t K0, const Pattern& P,
            bool Want, const TRect& Limit) {
  if (Count <= 0) return;
  int64_t Lo = 0, Hi = Count;
  auto Keep = [&](int64_t Start, int D, int64_t Min, int64_t Max) {  // Min <= Start + i*D < Max
    if (D == 0) {
      if (Start < Min || Start >= Max) Hi = Lo;
    } else if (D > 0) {
      Lo = std::max(Lo, Min - Start);
      Hi = std::min(Hi, Max - Start);
    } else {
      Lo = std::max(Lo, Start - Max + 1);
      Hi = std::min(Hi, Start - Min + 1);
    }
  };
  Keep(X, DX, Limit.Left, Limit.Right);
  Keep(Y, DY, Limit.Top, Limit.Bottom);
  int64_t I = Lo;
  while (I < Hi) {
    if (P.On(K0 + I) != Want) {
      ++I;
      continue;
    }
    int64_t J = I + 1;
    while (J < Hi && P.On(K0 + J) == Want) ++J;
    const int64_t AX = X + I * DX, AY = Y + I * DY, BX = X + (J - 1) * DX, BY = Y + (J - 1) * DY;
    Add(Box{std::min(AX, BX), std::min(AY, BY), std::max(AX, BX) + 1, std::max(AY, BY) + 1});
    I = J;
  }
}

// The one-pixel styled outline of a box, clockwise from the top-left pixel.
template <class Sink>
void AddStyledOutline(Sink& Add, const Box& A, const Pattern& P, bool Want, const TRect& Limit) {
  const int64_t W = A.R - A.L, H = A.B - A.T;
  if (W == 1 || H == 1) {
    AddRun(Add, A.L, A.T, W == 1 ? 0 : 1, W == 1 ? 1 : 0, W == 1 ? H : W, 0, P, Want, Limit);
    return;
  }
  AddRun(Add, A.L, A.T, 1, 0, W - 1, 0, P, Want, Limit);
  AddRun(Add, A.R - 1, A.T, 0, 1, H - 1, W - 1, P, Want, Limit);
  AddRun(Add, A.R - 1, A.B - 1, -1, 0, W - 1, (W - 1) + (H - 1), P, Want, Limit);
  AddRun(Add, A.L, A.B - 1, 0, -1, H - 1, 2 * (W - 1) + (H - 1), P, Want, Limit);
}

// Outer minus inner box, as at most four boxes.
template <class Sink>
void AddRing(Sink& Add, const Box& O, const Box& I) {
  if (I.Empty()) {
    Add(O);
    return;
  }
  Add(Box{O.L, O.T, O.R, I.T});
  Add(Box{O.L, I.B, O.R, O.B});
  Add(Box{O.L, I.T, I.L, I.B});
  Add(Box{I.R, I.T, O.R, I.B});
}

__extension__ typedef __int128 Wide;

// The pixels of a one-pixel line from (X0, Y0) towards (X1, Y1), the last one left out:
// one pixel a step along the major axis, the minor coordinate rounded to nearest (halves
// away from the start). Only the steps inside Limit are visited.
template <class Sink>
void AddLine(Sink& Add, int64_t X0, int64_t Y0, int64_t X1, int64_t Y1, const Pattern& P, bool Want,
             const TRect& Limit) {
  const int64_t DX = X1 - X0, DY = Y1 - Y0;
  const int64_t AX = DX < 0 ? -DX : DX, AY = DY < 0 ? -DY : DY;
  const bool XMajor = AX >= AY;
  const int64_t N = XMajor ? AX : AY;
  if (N == 0) return;
  if (AX == 0 || AY == 0) {
    AddRun(Add, X0, Y0, DX > 0 ? 1 : DX < 0 ? -1 : 0, DY > 0 ? 1 : DY < 0 ? -1 : 0, N, 0, P, Want, Limit);
    return;
  }
  const int SMaj = (XMajor ? DX : DY) > 0 ? 1 : -1, SMin = (XMajor ? DY : DX) > 0 ? 1 : -1;
  const int64_t Maj0 = XMajor ? X0 : Y0, Min0 = XMajor ? Y0 : X0, Minor = XMajor ? AY : AX;
  const int64_t MajLo = XMajor ? Limit.Left : Limit.Top, MajHi = XMajor ? Limit.Right : Limit.Bottom;
  const int64_t MinLo = XMajor ? Limit.Top : Limit.Left, MinHi = XMajor ? Limit.Bottom : Limit.Right;
  int64_t Lo = SMaj > 0 ? MajLo - Maj0 : Maj0 - MajHi + 1, Hi = SMaj > 0 ? MajHi - Maj0 : Maj0 - MajLo + 1;
  Lo = std::max<int64_t>(Lo, 0);
  Hi = std::min(Hi, N);
  auto MinorAt = [&](int64_t I) {
    const Wide Num = Wide(2) * I * Minor + N;
    return Min0 + SMin * static_cast<int64_t>(Num / (Wide(2) * N));
  };
  // Pixels of one minor coordinate and one pattern value are merged into one box.
  int64_t RunStart = -1, RunMinor = 0;
  auto Flush = [&](int64_t End) {
    if (RunStart < 0) return;
    const int64_t A = Maj0 + SMaj * RunStart, B = Maj0 + SMaj * (End - 1);
    const int64_t Lo2 = std::min(A, B), Hi2 = std::max(A, B) + 1;
    Add(XMajor ? Box{Lo2, RunMinor, Hi2, RunMinor + 1} : Box{RunMinor, Lo2, RunMinor + 1, Hi2});
    RunStart = -1;
  };
  for (int64_t I = Lo; I < Hi; ++I) {
    const int64_t M = MinorAt(I);
    const bool Take = M >= MinLo && M < MinHi && P.On(I) == Want;
    if (RunStart >= 0 && (!Take || M != RunMinor)) Flush(I);
    if (Take && RunStart < 0) {
      RunStart = I;
      RunMinor = M;
    }
  }
  Flush(Hi);
}

// Liang-Barsky: cuts the segment to the box; false when nothing of it is inside.
bool ClipSegment(double& X0, double& Y0, double& X1, double& Y1, double L, double T, double R, double B) {
  double T0 = 0, T1 = 1;
  const double DX = X1 - X0, DY = Y1 - Y0;
  auto Edge = [&](double P, double Q) {
    if (P == 0) return Q >= 0;
    const double U = Q / P;
    if (P < 0) {
      if (U > T1) return false;
      T0 = std::max(T0, U);
    } else {
      if (U < T0) return false;
      T1 = std::min(T1, U);
    }
    return true;
  };
  if (!Edge(-DX, X0 - L) || !Edge(DX, R - X0) || !Edge(-DY, Y0 - T) || !Edge(DY, B - Y0)) return false;
  const double SX = X0, SY = Y0;
  X0 = SX + T0 * DX, Y0 = SY + T0 * DY;
  X1 = SX + T1 * DX, Y1 = SY + T1 * DY;
  return true;
}

// --- ellipses ---

// The path an ellipse's pen is centred on (or, without a pen, the edge of its fill), in
// canvas coordinates.
struct EllipsePath {
  double L, T, R, B;
  bool Degenerate() const { return R <= L || B <= T; }
};

EllipsePath PathOf(const Box& A, const PenTraits& P) {
  if (!P.Visible) return {double(A.L), double(A.T), double(A.R - 1), double(A.B - 1)};
  if (P.Inside) {
    const double H = P.Width / 2.0;
    return {A.L + H, A.T + H, A.R - H, A.B - H};
  }
  // A pixel line c: an odd pen is centred on the pixel's centre c + 0.5, an even one on
  // its left (top) edge c, so that it covers c - w div 2 .. c - w div 2 + w - 1.
  const double Off = (P.Width & 1) ? 0.5 : 0.0;
  return {A.L + Off, A.T + Off, A.R - 1 + Off, A.B - 1 + Off};
}

void AddEllipse(cairo_t* Cr, const EllipsePath& E) {
  cairo_save(Cr);
  cairo_translate(Cr, (E.L + E.R) / 2, (E.T + E.B) / 2);
  cairo_scale(Cr, (E.R - E.L) / 2, (E.B - E.T) / 2);
  cairo_new_path(Cr);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(Cr);
  cairo_restore(Cr);
}

// Which part of an ellipse to draw.
enum class Part : uint8_t { Fill, Pen };

// Draws one part of the ellipse in box A with Cairo, in the current source. Gaps draws
// the whole ring under a styled pen, for the gaps between its dashes.
void DrawEllipsePart(cairo_t* Cr, const Box& A, const PenTraits& P, Part What, bool Gaps = false) {
  const EllipsePath E = PathOf(A, P);
  if (E.Degenerate()) {
    if (What != Part::Pen) return;
    // The ring flattened into a bar along the path.
    const double H = P.Width / 2.0;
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
    const Pattern Pat = PatternOf(P.Style);
    double Dashes[8];
    int N = 0;
    bool On = true;
    uint32_t Run = 0;
    for (uint32_t I = 0; I < Pat.Length; ++I) {
      if ((((Pat.Bits >> I) & 1u) != 0) != On) {
        Dashes[N++] = Run;
        Run = 0;
        On = !On;
      }
      ++Run;
    }
    Dashes[N++] = Run;
    cairo_set_dash(Cr, Dashes, N, 0);
  }
  cairo_stroke(Cr);
  cairo_set_dash(Cr, nullptr, 0, 0);
}

// --- the shared cache of rasterised ellipses ---

struct MaskKey {
  int64_t W, H;
  int32_t PenWidth;
  bool PenVisible, Inside;
  Part What;
  friend bool operator==(const MaskKey&, const MaskKey&) = default;
};

// One row's run of covered pixels, relative to the mask's origin.
struct Span {
  int32_t Y, X0, X1;
};

struct MaskEntry {
  MaskKey Key;
  cairo_surface_t* Mask;    // A8, 0 or 255: for targets written through Cairo
  std::vector<Span> Spans;  // the same pixels, by row: for targets written directly
  int64_t Margin;           // the mask's (0, 0) lies at the box's top-left minus Margin
  uint64_t Used;
};

constexpr size_t kMaskEntries = 32;
constexpr int64_t kMaskMaxPixels = 512 * 1024;

struct MaskCache {
  bool Enabled = true;
  uint64_t Clock = 0;
  std::vector<MaskEntry> Entries;
  void Clear() {
    for (MaskEntry& E : Entries) cairo_surface_destroy(E.Mask);
    Entries.clear();
  }

  // One part of an ellipse the size of A drawn with pen P, or null when the cache is
  // off or the ellipse too large to keep (the caller then draws directly). The entry
  // lives until the next call.
  const MaskEntry* Find(const Box& A, const PenTraits& P, Part What) {
    if (!Enabled || P.Styled) return nullptr;
    const MaskKey Key{A.R - A.L, A.B - A.T, P.Visible ? P.Width : 0, P.Visible, P.Inside, What};
    for (MaskEntry& E : Entries)
      if (E.Key == Key) {
        E.Used = ++Clock;
        return &E;
      }
    const int64_t Margin = (P.Visible ? P.Width / 2 : 0) + 2;
    const int64_t MW = Key.W + 2 * Margin, MH = Key.H + 2 * Margin;
    if (MW > kMaskMaxPixels / MH) return nullptr;
    cairo_surface_t* Mask = cairo_image_surface_create(CAIRO_FORMAT_A8, int(MW), int(MH));
    if (cairo_surface_status(Mask) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(Mask);
      return nullptr;
    }
    cairo_t* Cr = cairo_create(Mask);
    cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(Cr, 0, 0, 0, 1);
    DrawEllipsePart(Cr, Box{Margin, Margin, Margin + Key.W, Margin + Key.H}, P, What);
    cairo_destroy(Cr);
    cairo_surface_flush(Mask);
    std::vector<Span> Spans;
    const uint8_t* Data = cairo_image_surface_get_data(Mask);
    const int Stride = cairo_image_surface_get_stride(Mask);
    for (int Y = 0; Y < MH; ++Y) {
      const uint8_t* Row = Data + Y * Stride;
      for (int X = 0; X < MW;) {
        if (!Row[X]) {
          ++X;
          continue;
        }
        const int X0 = X;
        while (X < MW && Row[X]) ++X;
        Spans.push_back(Span{Y, X0, X});
      }
    }
    if (Entries.size() == kMaskEntries) {
      auto Oldest = std::min_element(Entries.begin(), Entries.end(),
                                     [](const MaskEntry& X, const MaskEntry& Y) { return X.Used < Y.Used; });
      cairo_surface_destroy(Oldest->Mask);
      Entries.erase(Oldest);
    }
    Entries.push_back(MaskEntry{Key, Mask, std::move(Spans), Margin, ++Clock});
    return &Entries.back();
  }
};

// Never destroyed, so that a paint during static destruction still finds it.
MaskCache& Masks() {
  static MaskCache* C = [] {
    auto* M = new MaskCache;
    M->Entries.reserve(kMaskEntries);
    return M;
  }();
  return *C;
}

// Hands the spans of E, placed for box A, to Add; only the rows inside Rows.
template <class Sink>
void AddSpans(Sink& Add, const MaskEntry& E, const Box& A, const Box& Rows) {
  const int64_t OX = A.L - E.Margin, OY = A.T - E.Margin;
  auto It = std::lower_bound(E.Spans.begin(), E.Spans.end(), Rows.T - OY,
                             [](const Span& S, int64_t Y) { return S.Y < Y; });
  for (; It != E.Spans.end() && It->Y + OY < Rows.B; ++It)
    Add(Box{OX + It->X0, OY + It->Y, OX + It->X1, OY + It->Y + 1});
}

// Cairo's fixed-point coordinates hold about +-8 million device pixels; stay well inside.
constexpr int64_t kReach = int64_t{1} << 22;

uint32_t NextPaintSerial() {
  static uint32_t Serial = 0;
  if (++Serial == 0) ++Serial;
  return Serial;
}

}  // namespace

void SetShapeCache(bool Enabled) {
  MaskCache& M = Masks();
  M.Enabled = Enabled;
  if (!Enabled) M.Clear();
}

bool ShapeCache() { return Masks().Enabled; }

// ---------------------------------------------------------------------------------
// TCanvas

struct TCanvas::TRaster : RasterState {};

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
      AddStyledOutline(Add, A, PatternOf(P.Style), true, FLimit);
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
    const Pattern Pat = PatternOf(P.Styled ? P.Style : psSolid);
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

TCanvas::TTextLayout& TCanvas::TextLayout(const std::string& Text) {
  if (!FText) FText = std::make_unique<TTextLayout>();
  if (!FText->FontIs(Font())) FText->SetFont(Font());
  if (FText->Text != Text) FText->SetText(Text);
  return *FText;
}

TSize TCanvas::TextExtent(const std::string& Text) { return TextLayout(Text).Extent; }

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  TTextLayout& L = TextLayout(Text);
  FPenPos = TPoint{WrapAdd(X, L.Extent.cx), Y};
  if (!FCr || FLimit.IsEmpty() || Text.empty()) return;
  if (FBrush.Style() == bsSolid)
    FillBoxes(FCr, Raster(), FLimit, FBrush.Color(),
              [&](auto&& Add) { Add(Box{X, Y, int64_t{X} + L.Extent.cx, int64_t{Y} + L.Extent.cy}); });
  cairo_new_path(FCr);
  cairo_move_to(FCr, X, Y);
  SetSourceColor(FCr, Font().Color());
  pango_cairo_show_layout(FCr, L.Layout);
  cairo_new_path(FCr);
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text) {
  if (!FCr || FLimit.IsEmpty()) return;
  const Box A = Cut(Box{R.Left, R.Top, R.Right, R.Bottom}, FLimit);
  if (A.Empty()) return;
  TTextLayout& L = TextLayout(Text);
  if (FBrush.Style() == bsSolid) FillBoxes(FCr, Raster(), FLimit, FBrush.Color(), [&](auto&& Add) { Add(A); });
  if (Text.empty()) return;
  cairo_save(FCr);
  cairo_new_path(FCr);
  cairo_rectangle(FCr, double(A.L), double(A.T), double(A.R - A.L), double(A.B - A.T));
  cairo_clip(FCr);
  cairo_move_to(FCr, X, Y);
  SetSourceColor(FCr, Font().Color());
  pango_cairo_show_layout(FCr, L.Layout);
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
