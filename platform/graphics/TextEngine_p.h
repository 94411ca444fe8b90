// The text engine under the canvas (internal): one Pango context for every canvas, the
// built-in font aliases for the Japanese UI font names, and the layout a canvas draws
// its text with. It knows nothing of the canvas; the canvas hands it plain font data.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace platform::graphics {

// The resolution fonts are measured at.
inline constexpr int32_t kPixelsPerInch = 96;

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
bool LoadAliases(std::string* Error);
// The alias file's text, as built in.
const char* AliasesConf();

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
  // Draws the text with its top-left at Cr's current point, in Cr's source.
  void Show(cairo_t* Cr) const;

 private:
  void Measure();

  PangoLayout* FLayout;
  TTextStyle FStyle;
  bool FBuilt = false;
  std::string FText;
  TSize FExtent;
};

}  // namespace platform::graphics
