#include "platform/ChildIndex.h"

#include <algorithm>

namespace platform {

namespace {

bool Empty(const TChildIndex::TBox& B) { return B.Right <= B.Left || B.Bottom <= B.Top; }

void Insert(std::vector<uint32_t>& V, uint32_t I) {
  // Children are mostly added at the end, and so are their indices.
  if (V.empty() || V.back() < I) {
    V.push_back(I);
    return;
  }
  auto It = std::lower_bound(V.begin(), V.end(), I);
  if (It == V.end() || *It != I) V.insert(It, I);
}

void Erase(std::vector<uint32_t>& V, uint32_t I) {
  auto It = std::lower_bound(V.begin(), V.end(), I);
  if (It != V.end() && *It == I) V.erase(It);
}

}  // namespace

TChildIndex::TChildIndex(const std::vector<TBox>& Boxes) {
  for (size_t I = 0; I < Boxes.size(); ++I) Add(static_cast<uint32_t>(I), Boxes[I]);
}

void TChildIndex::Add(uint32_t I, const TBox& B) {
  if (Empty(B)) return;
  if (!Small(B)) {
    Insert(FLarge, I);
    return;
  }
  FMaxW = std::max(FMaxW, B.Right - B.Left);
  FMaxH = std::max(FMaxH, B.Bottom - B.Top);
  Insert(FCells[Key(B.Left >> kCellShift, B.Top >> kCellShift)], I);
}

void TChildIndex::Remove(uint32_t I, const TBox& B) {
  if (Empty(B)) return;
  if (!Small(B)) {
    Erase(FLarge, I);
    return;
  }
  auto It = FCells.find(Key(B.Left >> kCellShift, B.Top >> kCellShift));
  if (It == FCells.end()) return;
  Erase(It->second, I);
  if (It->second.empty()) FCells.erase(It);
}

void TChildIndex::Changed(uint32_t I, const TBox& Old, const TBox& New) {
  const bool SameCell = !Empty(Old) && !Empty(New) && Small(Old) && Small(New) &&
                        (Old.Left >> kCellShift) == (New.Left >> kCellShift) &&
                        (Old.Top >> kCellShift) == (New.Top >> kCellShift);
  if (SameCell) {
    FMaxW = std::max(FMaxW, New.Right - New.Left);
    FMaxH = std::max(FMaxH, New.Bottom - New.Top);
    return;
  }
  Remove(I, Old);
  Add(I, New);
}

bool TChildIndex::Candidates(const TBox& Area, size_t Children, std::vector<uint32_t>& Out) const {
  if (Empty(Area)) {
    Out.clear();
    return true;
  }
  // A box kept in a cell starts at most FMaxW left of and FMaxH above the area's
  // corner if it meets the area. Worked in 64 bits: the area may lie anywhere.
  const int64_t CX0 = (int64_t{Area.Left} - FMaxW) >> kCellShift, CX1 = (int64_t{Area.Right} - 1) >> kCellShift;
  const int64_t CY0 = (int64_t{Area.Top} - FMaxH) >> kCellShift, CY1 = (int64_t{Area.Bottom} - 1) >> kCellShift;
  const int64_t Cells = (CX1 - CX0 + 1) * (CY1 - CY0 + 1);
  // Past as many cells as the grid holds, looking each one up costs more than walking.
  if (Cells > static_cast<int64_t>(FCells.size()) + 64) return false;
  Out.assign(FLarge.begin(), FLarge.end());
  for (int64_t CY = CY0; CY <= CY1; ++CY)
    for (int64_t CX = CX0; CX <= CX1; ++CX) {
      if (CX < INT32_MIN >> kCellShift || CY < INT32_MIN >> kCellShift) continue;
      auto It = FCells.find(Key(static_cast<int32_t>(CX), static_cast<int32_t>(CY)));
      if (It == FCells.end()) continue;
      Out.insert(Out.end(), It->second.begin(), It->second.end());
      // Most of the children: the walk over all of them is cheaper than the sort.
      if (Out.size() > Children / 4) return false;
    }
  std::sort(Out.begin(), Out.end());
  return true;
}

}  // namespace platform
