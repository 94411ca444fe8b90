// A coarse grid over the compact boxes of a windowed control's windowless children, so
// that painting and hit testing visit the children near the area they ask about
// instead of all of them (internal to the controls).
//
// Each shown child of moderate size is kept in the cell that holds its box's top-left
// corner; a query looks at the cells from which a box of the largest size kept could
// reach the area. Larger boxes are kept in one list that every query takes. Hidden
// children (empty boxes) are in no cell. The grid knows children by index only; the
// owner drops it whenever the indices shift and builds it again when next asked.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Controls.h"

namespace platform {

class TChildIndex {
 public:
  using TBox = TWinControl::TChildBox;

  TChildIndex(const std::vector<TControl*>& Children, const std::vector<TBox>& Boxes);

  // Child I (C) changed its box from Old to New (either may be empty: a child added,
  // hidden, shown or, the last one, removed).
  void Changed(uint32_t I, TControl* C, const TBox& Old, const TBox& New);

  // A child the grid holds, with its box as last told: what painting needs of a child
  // before it touches the child itself.
  struct TEntry {
    TControl* Control;
    uint32_t Index;
    TBox Box;
  };

  // The children whose boxes meet Area, in ascending order, into Out; false when the
  // grid narrows them too little to be worth it (of Children in all), and the caller
  // should look at every child instead.
  bool Candidates(const TBox& Area, size_t Children, std::vector<TEntry>& Out) const;

 private:
  static constexpr int kCellShift = 6;      // cells of 64 by 64 pixels
  static constexpr int32_t kLargest = 256;  // boxes wider or taller are kept apart

  static uint64_t Key(int32_t CX, int32_t CY) {
    return uint64_t{static_cast<uint32_t>(CX)} << 32 | static_cast<uint32_t>(CY);
  }
  static bool Small(const TBox& B) {
    return int64_t{B.Right} - B.Left <= kLargest && int64_t{B.Bottom} - B.Top <= kLargest;
  }
  void Add(uint32_t I, TControl* C, const TBox& B);
  void Remove(uint32_t I, const TBox& B);

  std::unordered_map<uint64_t, std::vector<TEntry>> FCells;  // each by index
  std::vector<TEntry> FLarge;                               // by index
  int32_t FMaxW = 0, FMaxH = 0;  // the largest width and height kept in a cell so far
  // A query's scratch: where each list's part of the answer starts, and the merge.
  mutable std::vector<size_t> FRuns;
  mutable std::vector<TEntry> FRest, FMerged;
};

}  // namespace platform
