#include "platform/graphics/EllipseMasks_p.h"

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

void MaskCache::Clear() {
  for (MaskEntry& E : Entries) ReleaseMask(E);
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
  MaskEntry Entry{Key, nullptr, {}, {}, 0, 0, Margin, 0, {}};
  Entry.RowStart.reserve(static_cast<size_t>(MH) + 1);
  if (!RasteriseMask(Entry, P, MW, MH)) {
    ReleaseMask(Entry);
    return nullptr;
  }
  if (Entries.size() == kMaskEntries) {
    auto Oldest = std::min_element(Entries.begin(), Entries.end(),
                                   [](const MaskEntry& X, const MaskEntry& Y) { return X.Used < Y.Used; });
    ReleaseMask(*Oldest);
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
