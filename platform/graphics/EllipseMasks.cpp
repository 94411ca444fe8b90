#include "platform/graphics/EllipseMasks_p.h"

#include <numbers>

namespace platform::graphics {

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

namespace {

void AddEllipse(cairo_t* Cr, const EllipsePath& E) {
  cairo_save(Cr);
  cairo_translate(Cr, (E.L + E.R) / 2, (E.T + E.B) / 2);
  cairo_scale(Cr, (E.R - E.L) / 2, (E.B - E.T) / 2);
  cairo_new_path(Cr);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(Cr);
  cairo_restore(Cr);
}

}  // namespace

void DrawEllipsePart(cairo_t* Cr, const Box& A, const PenTraits& P, Part What, bool Gaps) {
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
    const Pattern& Pat = P.Dash;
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

void MaskCache::Clear() {
  for (MaskEntry& E : Entries) cairo_surface_destroy(E.Mask);
  Entries.clear();
}

const MaskEntry* MaskCache::Find(const Box& A, const PenTraits& P, Part What) {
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
  MaskEntry Entry{Key, Mask, {}, {}, 0, 0, Margin, 0, {}};
  std::vector<Span>& Spans = Entry.Spans;
  Entry.RowStart.reserve(static_cast<size_t>(MH) + 1);
  int MinX = int(MW), MaxX = 0;
  const uint8_t* Data = cairo_image_surface_get_data(Mask);
  const int Stride = cairo_image_surface_get_stride(Mask);
  for (int Y = 0; Y < MH; ++Y) {
    Entry.RowStart.push_back(static_cast<uint32_t>(Spans.size()));
    const uint8_t* Row = Data + Y * Stride;
    for (int X = 0; X < MW;) {
      if (!Row[X]) {
        ++X;
        continue;
      }
      const int X0 = X;
      while (X < MW && Row[X]) ++X;
      Spans.push_back(Span{Y, X0, X});
      MinX = std::min(MinX, X0);
      MaxX = std::max(MaxX, X);
    }
  }
  Entry.RowStart.push_back(static_cast<uint32_t>(Spans.size()));
  Entry.MinX = Spans.empty() ? 0 : MinX;
  Entry.MaxX = Spans.empty() ? 0 : MaxX;
  if (Entries.size() == kMaskEntries) {
    auto Oldest = std::min_element(Entries.begin(), Entries.end(),
                                   [](const MaskEntry& X, const MaskEntry& Y) { return X.Used < Y.Used; });
    cairo_surface_destroy(Oldest->Mask);
    Entries.erase(Oldest);
  }
  Entry.Used = ++Clock;
  Entries.push_back(std::move(Entry));
  return &Entries.back();
}

MaskCache& Masks() {
  static MaskCache* C = [] {
    auto* M = new MaskCache;
    M->Entries.reserve(kMaskEntries);
    return M;
  }();
  return *C;
}

}  // namespace platform::graphics
