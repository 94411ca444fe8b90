// The text engine under the canvas (internal): the layout a canvas draws its text with,
// in the form's font and then the fallback families (MS PGothic, IPAPGothic, Noto Sans
// CJK JP, sans). It knows nothing of the canvas; the canvas hands it plain font data.
// Two implementations: Pango (TextEngine.cpp: one Pango context for every canvas and the
// built-in font aliases for the Japanese UI font names) and, on Windows, GDI
// (TextEngineWin32.cpp: the system's fonts, "sans" being its UI font).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace platform::graphics {

// The resolution fonts are measured at.
inline constexpr int32_t kPixelsPerInch = 96;

// The families tried after the form's font, in order, on every system ("sans": the
// system's own UI face).
inline constexpr const char* kFallbackFamilies[] = {"MS PGothic", "IPAPGothic", "Noto Sans CJK JP", "sans"};

// What the engine needs of a font.
struct TTextStyle {
  std::string Name;  // the family the form names; the fallback families follow it
  int32_t Height = -12;  // negative: character height in pixels; positive: cell height
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool Japanese = false;  // prefer the Japanese forms of the unified ideographs
  friend bool operator==(const TTextStyle&, const TTextStyle&) = default;
};

// Loads the aliases into fontconfig once; false, with the reason, when it refused them.
// On Windows there is nothing to load (the system maps the names itself).
bool LoadAliases(std::string* Error);
// The alias file's text, as built in (empty on Windows).
const char* AliasesConf();

// Pixels text can be drawn into without Cairo: 32-bit, 0x00RRGGBB each (the layout of
// the backends' PixelBuffer), rows Stride pixels apart.
struct TextTarget {
  uint32_t* Pixels;
  int32_t Width, Height;
  ptrdiff_t Stride;
};

// A layout of one string in one style, rebuilt only when either changes.
class TTextLayout {
 public:
  TTextLayout();
  ~TTextLayout();
  TTextLayout(const TTextLayout&) = delete;
  TTextLayout& operator=(const TTextLayout&) = delete;

  bool StyleIs(const TTextStyle& S) const { return FBuilt && S == FStyle; }
  void SetStyle(const TTextStyle& S);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& T);
  // The logical extent of the text, in pixels.
  TSize Extent() const { return FExtent; }
#ifndef _WIN32
  // Draws the text with its top-left at Cr's current point, in Cr's source.
  void Show(cairo_t* Cr) const;
#endif
  // Draws the text with the top-left of its extent at At (target pixels), in Colour
  // (0x00RRGGBB) blended by the glyphs' coverage, touching only pixels inside Clip.
  void Draw(const TextTarget& Target, TPoint At, uint32_t Colour, const TRect& Clip) const;

 private:
  void Measure();

#ifdef _WIN32
  struct Fonts;  // the style's fonts and the text's runs, in TextEngineWin32.cpp
  std::unique_ptr<Fonts> FFonts;
#else
  PangoLayout* FLayout;
#endif
  TTextStyle FStyle;
  bool FBuilt = false;
  std::string FText;
  TSize FExtent;
};

}  // namespace platform::graphics
