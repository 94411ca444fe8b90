/*
 * Lays out, measures and draws text with Pango on Cairo. The layouts share one Pango context,
 * created on first use, after the built-in font aliases have been loaded into fontconfig. SetStyle
 * turns a style into a font description and attributes, SetText supplies the string, and each
 * measures the layout again so that the extent stays current. Draw paints straight into a caller's
 * pixel buffer, while Show paints on an existing cairo context.
 */
#include "platform/graphics/TextEngine_p.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>

namespace platform::graphics {

namespace {

// Loaded by Aliases and returned as it stands by AliasesConf. The full-width and ASCII spellings
// need separate entries because they are different characters to fontconfig.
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

// The static initialiser runs once, so a failure is remembered as well and later calls return the
// same result without another attempt.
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
    // Comes before the font map is created, so that its font lookups already see the aliases. A
    // failure costs just the substitutions, hence a warning and no abort.
    if (!LoadAliases(&Error))
      std::fprintf(stderr, "platform: %s; Japanese UI font names fall back to other fonts\n",
                   Error.c_str());
    PangoFontMap* Map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(Map), kPixelsPerInch);
    PangoContext* C = pango_font_map_create_context(Map);
    g_object_unref(Map);  // the context keeps it
    cairo_font_options_t* Options = cairo_font_options_create();
    // Grey antialiasing gives one coverage value per pixel, independent of the screen's subpixel
    // order. Hinted metrics round advances to whole pixels.
    cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(C, Options);
    cairo_font_options_destroy(Options);
    return C;
  }();
  return Ctx;
}

// Pixel size of the em for a font height: negative is the character height, positive
// the cell height (ascent plus descent), 0 the default. At most kMaxEm: from 65536 px on
// cairo keeps (and leaks) a scaled font per size, and from about 2^21 px the size in
// Pango units overflows an int inside Pango.
double EmPixels(int32_t Height, PangoFontDescription* Desc) {
  constexpr double kMaxEm = 16384;
  // Converted to double before the negation, because the lowest int32_t has no positive
  // counterpart.
  if (Height < 0) return -static_cast<double>(Height) > kMaxEm ? kMaxEm : -static_cast<double>(Height);
  if (Height == 0) return 12.0;
  const double Cell = Height > kMaxEm ? kMaxEm : Height;
  pango_font_description_set_absolute_size(Desc, Cell * PANGO_SCALE);
  PangoFontMetrics* M = pango_context_get_metrics(TextContext(), Desc, nullptr);
  const int Units = pango_font_metrics_get_ascent(M) + pango_font_metrics_get_descent(M);
  pango_font_metrics_unref(M);
  // At an em of Cell pixels the font is Units / PANGO_SCALE pixels high, so the em shrinks or
  // grows in proportion. For a cell of 20 that measures 24 pixels, 20 * 20 / 24 gives an em of
  // about 16.7. Without usable metrics the cell height itself is the em.
  const double Em = Units > 0 ? Cell * Cell * PANGO_SCALE / Units : Cell;
  // Capped again, since a font whose ascent and descent add up to less than its em scales upward.
  return Em > kMaxEm ? kMaxEm : Em;
}

}  // namespace

bool LoadAliases(std::string* Error) {
  const AliasState& S = Aliases();
  // Error may be null, and it is left untouched on success.
  if (!S.Ok && Error) *Error = S.Error;
  return S.Ok;
}

const char* AliasesConf() { return kFontAliases; }

TTextLayout::TTextLayout() : FLayout(pango_layout_new(TextContext())) {}
TTextLayout::~TTextLayout() { g_object_unref(FLayout); }

void TTextLayout::SetStyle(const TTextStyle& S) {
  FStyle = S;
  FBuilt = true;
  std::string Families;
  for (char C : S.Name)
    if (C != ',') Families += C;  // a comma would split the family list
  for (const char* Fallback : kFallbackFamilies) {
    if (Families == Fallback) continue;
    // An empty style name puts no comma at the front, so the list then starts with a fallback.
    if (!Families.empty()) Families += ',';
    Families += Fallback;
  }
  PangoFontDescription* Desc = pango_font_description_new();
  pango_font_description_set_family(Desc, Families.c_str());
  pango_font_description_set_weight(Desc, S.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(Desc, S.Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // EmPixels is evaluated before the size is set and measures with the family, weight and style
  // given above, so this has to follow them.
  pango_font_description_set_absolute_size(Desc, EmPixels(S.Height, Desc) * PANGO_SCALE);
  pango_layout_set_font_description(FLayout, Desc);
  pango_font_description_free(Desc);

  // New attributes span the whole text by default, so they also hold for strings set later.
  // Setting a fresh list drops those of the previous style.
  PangoAttrList* Attrs = pango_attr_list_new();
  if (S.Underline) pango_attr_list_insert(Attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (S.StrikeOut) pango_attr_list_insert(Attrs, pango_attr_strikethrough_new(TRUE));
  // Tells Pango to prefer Japanese fonts and glyph forms for Han characters shared with Chinese.
  if (S.Japanese) pango_attr_list_insert(Attrs, pango_attr_language_new(pango_language_from_string("ja")));
  pango_layout_set_attributes(FLayout, Attrs);
  pango_attr_list_unref(Attrs);
  Measure();
}

void TTextLayout::SetText(const std::string& T) {
  FText = T;
  pango_layout_set_text(FLayout, FText.data(), static_cast<int>(FText.size()));
  Measure();
}

void TTextLayout::Measure() {
  PangoRectangle Logical;
  // The logical box, not the ink, is measured: it includes the spacing around glyphs and keeps a
  // line's height even for empty text. Slanted or accented glyphs may reach outside it.
  pango_layout_get_pixel_extents(FLayout, nullptr, &Logical);
  FExtent = TSize{Logical.width, Logical.height};
}

// Uses the context's current point as the top left corner, and its current source as the colour.
void TTextLayout::Show(cairo_t* Cr) const { pango_cairo_show_layout(Cr, FLayout); }

void TTextLayout::Draw(const TextTarget& Target, TPoint At, uint32_t Colour, const TRect& Clip) const {
  // Limits drawing to the part of Clip inside the buffer; an empty result returns before any cairo
  // object is made.
  const TRect C = IntersectRect(Clip, TRect{0, 0, Target.Width, Target.Height});
  if (C.IsEmpty() || FText.empty()) return;
  // The surface wraps the caller's pixels without a copy, so drawing lands in them directly.
  // Target.Stride counts 32-bit pixels and cairo wants bytes, hence the 4.
  cairo_surface_t* S = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Target.Pixels),
                                                           CAIRO_FORMAT_RGB24, Target.Width, Target.Height,
                                                           static_cast<int>(Target.Stride * 4));
  cairo_t* Cr = cairo_create(S);
  cairo_rectangle(Cr, C.Left, C.Top, C.Width(), C.Height());
  cairo_clip(Cr);
  // Colour is 0xRRGGBB with the top byte ignored; 0xFF8000 becomes 1.0, about 0.502 and 0.
  cairo_set_source_rgb(Cr, ((Colour >> 16) & 0xFF) / 255.0, ((Colour >> 8) & 0xFF) / 255.0, (Colour & 0xFF) / 255.0);
  cairo_move_to(Cr, At.X, At.Y);
  pango_cairo_show_layout(Cr, FLayout);
  cairo_destroy(Cr);
  // Completes pending drawing before the caller reads the buffer directly again.
  cairo_surface_flush(S);
  cairo_surface_destroy(S);
}

}  // namespace platform::graphics
