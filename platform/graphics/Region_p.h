// A region of pixels (internal): a set of whole-pixel rectangles kept in y-x bands, the
// form Cairo's regions (pixman's) keep, so that the same operations give the same
// rectangles in the same order: bands from the top, each band's rectangles from the
// left, no two of a band touching, and a band merged into the one above when they
// touch and have the same rectangles across. For the painter's dirty region where
// there is no Cairo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace platform::graphics {

class Region {
 public:
  enum class Overlap : uint8_t { In, Out, Part };  // cairo_region_overlap_t

  Region() = default;
  explicit Region(const TRect& R) { Union(R); }

  bool Empty() const { return FBands.empty(); }
  void Clear() { FBands.clear(); }
  // The smallest rectangle holding the region; all zero when it is empty.
  TRect Extents() const;
  // The rectangles, bands from the top and each band from the left.
  std::vector<TRect> Rectangles() const;
  size_t NumRectangles() const;

  // An empty (or inverted) rectangle changes nothing.
  void Union(const TRect& R) { Combine(Region(Band::Of(R)), Op::Union); }
  void Union(const Region& O) { Combine(O, Op::Union); }
  void Intersect(const TRect& R) { Combine(Region(Band::Of(R)), Op::Intersect); }
  void Intersect(const Region& O) { Combine(O, Op::Intersect); }
  void Subtract(const TRect& R) { Combine(Region(Band::Of(R)), Op::Subtract); }
  void Subtract(const Region& O) { Combine(O, Op::Subtract); }
  void Translate(int32_t DX, int32_t DY);

  // Whether R lies wholly inside, wholly outside or partly inside; an empty R is out.
  Overlap Contains(const TRect& R) const;
  bool Contains(TPoint P) const;

  friend bool operator==(const Region&, const Region&) = default;

 private:
  struct Span {
    int32_t L, R;
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    int32_t T, B;
    std::vector<Span> Spans;
    friend bool operator==(const Band&, const Band&) = default;
    static std::vector<Band> Of(const TRect& R);
  };
  enum class Op : uint8_t { Union, Intersect, Subtract };

  explicit Region(std::vector<Band> Bands) : FBands(std::move(Bands)) {}
  void Combine(const Region& O, Op What);

  std::vector<Band> FBands;
};

}  // namespace platform::graphics
