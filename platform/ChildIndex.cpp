#include "platform/ChildIndex_p.h"

#include <algorithm>

namespace platform {

namespace {

bool Empty(const TChildIndex::TBox& B) { return B.Right <= B.Left || B.Bottom <= B.Top; }

bool Meets(const TChildIndex::TBox& B, const TChildIndex::TBox& A) {
  return B.Left < A.Right && A.Left < B.Right && B.Top < A.Bottom && A.Top < B.Bottom;
}

bool IndexBelow(const TChildIndex::TEntry& E, uint32_t I) { return E.Index < I; }

// Sets the box of child I in V, which is kept by index, adding the child if need be.
void Put(std::vector<TChildIndex::TEntry>& V, uint32_t I, TControl* C, const TChildIndex::TBox& B) {
  // Children are mostly added at the end, and so are their indices.
  if (V.empty() || V.back().Index < I) {
    V.push_back({C, I, B});
    return;
  }
  auto It = std::lower_bound(V.begin(), V.end(), I, IndexBelow);
  if (It != V.end() && It->Index == I)
    *It = {C, I, B};
  else
    V.insert(It, {C, I, B});
}

void Erase(std::vector<TChildIndex::TEntry>& V, uint32_t I) {
  auto It = std::lower_bound(V.begin(), V.end(), I, IndexBelow);
  if (It != V.end() && It->Index == I) V.erase(It);
}

}  // namespace

TChildIndex::TChildIndex(const std::vector<TControl*>& Children, const std::vector<TBox>& Boxes) {
  for (size_t I = 0; I < Boxes.size(); ++I) Add(static_cast<uint32_t>(I), Children[I], Boxes[I]);
}

void TChildIndex::Add(uint32_t I, TControl* C, const TBox& B) {
  if (Empty(B)) return;
  if (!Small(B)) {
    Put(FLarge, I, C, B);
    return;
  }
  FMaxW = std::max(FMaxW, B.Right - B.Left);
  FMaxH = std::max(FMaxH, B.Bottom - B.Top);
  Put(FCells[Key(B.Left >> kCellShift, B.Top >> kCellShift)], I, C, B);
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

void TChildIndex::Changed(uint32_t I, TControl* C, const TBox& Old, const TBox& New) {
  const bool SameCell = !Empty(Old) && !Empty(New) && Small(Old) && Small(New) &&
                        (Old.Left >> kCellShift) == (New.Left >> kCellShift) &&
                        (Old.Top >> kCellShift) == (New.Top >> kCellShift);
  if (SameCell) {
    FMaxW = std::max(FMaxW, New.Right - New.Left);
    FMaxH = std::max(FMaxH, New.Bottom - New.Top);
    Put(FCells[Key(New.Left >> kCellShift, New.Top >> kCellShift)], I, C, New);
    return;
  }
  Remove(I, Old);
  Add(I, C, New);
}

bool TChildIndex::Candidates(const TBox& Area, size_t Children, std::vector<TEntry>& Out) const {
  Out.clear();
  if (Empty(Area)) return true;
  // A box kept in a cell starts at most FMaxW left of and FMaxH above the area's
  // corner if it meets the area. Worked in 64 bits: the area may lie anywhere.
  const int64_t CX0 = (int64_t{Area.Left} - FMaxW) >> kCellShift, CX1 = (int64_t{Area.Right} - 1) >> kCellShift;
  const int64_t CY0 = (int64_t{Area.Top} - FMaxH) >> kCellShift, CY1 = (int64_t{Area.Bottom} - 1) >> kCellShift;
  const int64_t Cells = (CX1 - CX0 + 1) * (CY1 - CY0 + 1);
  // Past as many cells as the grid holds, looking each one up costs more than walking.
  if (Cells > static_cast<int64_t>(FCells.size()) + 64) return false;
  // Each list is in order; the runs they give are merged, the short ones into the long.
  size_t Looked = FLarge.size();
  FRuns.clear();
  auto Take = [&](const std::vector<TEntry>& List) {
    const size_t Before = Out.size();
    for (const TEntry& E : List)
      if (Meets(E.Box, Area)) Out.push_back(E);
    if (Out.size() > Before) FRuns.push_back(Before);
  };
  Take(FLarge);
  for (int64_t CY = CY0; CY <= CY1; ++CY)
    for (int64_t CX = CX0; CX <= CX1; ++CX) {
      if (CX < INT32_MIN >> kCellShift || CY < INT32_MIN >> kCellShift) continue;
      auto It = FCells.find(Key(static_cast<int32_t>(CX), static_cast<int32_t>(CY)));
      if (It == FCells.end()) continue;
      // Most of the children: the walk over all of them is cheaper.
      Looked += It->second.size();
      if (Looked > Children / 4) return false;
      Take(It->second);
    }
  if (FRuns.size() < 2) return true;
  // The longest run stays; the others, together shorter, are sorted and merged into it.
  auto ByIndex = [](const TEntry& A, const TEntry& B) { return A.Index < B.Index; };
  FRuns.push_back(Out.size());
  size_t Longest = 0;
  for (size_t R = 1; R + 1 < FRuns.size(); ++R)
    if (FRuns[R + 1] - FRuns[R] > FRuns[Longest + 1] - FRuns[Longest]) Longest = R;
  FRest.clear();
  FRest.insert(FRest.end(), Out.begin(), Out.begin() + static_cast<std::ptrdiff_t>(FRuns[Longest]));
  FRest.insert(FRest.end(), Out.begin() + static_cast<std::ptrdiff_t>(FRuns[Longest + 1]), Out.end());
  std::sort(FRest.begin(), FRest.end(), ByIndex);
  FMerged.resize(Out.size());
  std::merge(Out.begin() + static_cast<std::ptrdiff_t>(FRuns[Longest]),
             Out.begin() + static_cast<std::ptrdiff_t>(FRuns[Longest + 1]), FRest.begin(), FRest.end(), FMerged.begin(),
             ByIndex);
  Out.swap(FMerged);
  return true;
}

}  // namespace platform
