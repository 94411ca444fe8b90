// The painter's dirty region (internal): Cairo's region beside Cairo
// (graphics/CairoSurface.cpp), else the project's own (Region_p.h, in
// graphics/OwnSurface.cpp). Both keep a set of pixels as y-x bands and hand out the
// same rectangles in the same order: bands from the top, each band from the left.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Types.h"

namespace platform::graphics {

class DirtyRegion {
 public:
  DirtyRegion();
  ~DirtyRegion();
  DirtyRegion(const DirtyRegion&) = delete;
  DirtyRegion& operator=(const DirtyRegion&) = delete;

  // Adds the rectangles (none of them empty).
  void Add(const TRect* Rects, size_t Count);
  // Keeps only what lies inside R.
  void CutTo(const TRect& R);
  bool Empty() const;
  void Clear();
  // The smallest rectangle holding the region.
  TRect Extents() const;
  // The rectangles, into Out (which keeps its capacity).
  void Rectangles(std::vector<TRect>& Out) const;

 private:
  struct State;
  State* F;
};

}  // namespace platform::graphics
