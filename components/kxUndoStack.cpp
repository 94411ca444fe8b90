#include "components/kxUndoStack.h"

#include <algorithm>
#include <utility>

namespace components {

using namespace platform;

TkxUndoStack::TkxUndoStack(TComponent* AOwner) : TComponent(AOwner) {}

TkxUndoStack::~TkxUndoStack() {
  BeginDestroy();
  for (TWinControl* P : FParents) UnwatchOperations(P, this);
  FParents.clear();
  // The elements only the stack still kept go with it.
  Clear();
}

void TkxUndoStack::Attach(TWinControl* Parent) {
  if (!Parent || std::find(FParents.begin(), FParents.end(), Parent) != FParents.end()) return;
  FParents.push_back(Parent);
  FreeNotification(Parent);
  WatchOperations(Parent, this);
}

void TkxUndoStack::Detach(TWinControl* Parent) {
  auto It = std::find(FParents.begin(), FParents.end(), Parent);
  if (It == FParents.end()) return;
  FParents.erase(It);
  UnwatchOperations(Parent, this);
  RemoveFreeNotification(Parent);
}

void TkxUndoStack::Watch(TkxBaseDragResize* E) { FreeNotification(E); }

void TkxUndoStack::SetDepth(int32_t V) {
  FDepth = std::max(0, V);
  bool Any = false;
  while (FDepth > 0 && static_cast<int32_t>(FUndo.size()) > FDepth) {
    const TEntry Oldest = FUndo.front();
    FUndo.erase(FUndo.begin());
    Drop(Oldest, false);
    Any = true;
  }
  if (Any) Changed();
}

void TkxUndoStack::Changed() {
  if (FOnChange) {
    const TNotifyEvent Handler = FOnChange;
    Handler(this);
  }
}

void TkxUndoStack::Push(const TEntry& E) {
  // A new step ends what could be redone.
  std::vector<TEntry> Gone;
  Gone.swap(FRedo);
  for (const TEntry& R : Gone) Drop(R, true);
  Watch(E.Element);
  FUndo.push_back(E);
  while (FDepth > 0 && static_cast<int32_t>(FUndo.size()) > FDepth) {
    const TEntry Oldest = FUndo.front();
    FUndo.erase(FUndo.begin());
    Drop(Oldest, false);
  }
  Changed();
}

void TkxUndoStack::Drop(const TEntry& E, bool FromRedo) {
  const bool OnlyWayBack = (E.Kind == TKind::Delete && !FromRedo) || (E.Kind == TKind::Create && FromRedo);
  if (!OnlyWayBack) return;
  // Still an element we know: nobody else destroyed it meanwhile.
  auto Mentions = [&](const std::vector<TEntry>& L) {
    return std::any_of(L.begin(), L.end(), [&](const TEntry& X) { return X.Element == E.Element; });
  };
  if (Mentions(FUndo) || Mentions(FRedo)) {
    // Other entries still reach it; they decide its fate when they go.
    return;
  }
  Free(E.Element);
}

void TkxUndoStack::OperationStarted(TkxBaseDragResize&) {}

void TkxUndoStack::OperationCancelled(TkxBaseDragResize&) { FNudging = nullptr; }

void TkxUndoStack::OperationEnded(TkxBaseDragResize& Element) {
  if (FApplying) return;
  const TkxOperation& Op = Element.Operation();
  const bool Continues = Op.Keyboard && FNudging == &Element && !FUndo.empty() && FUndo.back().Keyboard &&
                         FUndo.back().Element == &Element;
  FNudging = Op.Keyboard ? &Element : nullptr;
  if (!Op.Changed()) return;
  if (Continues) {
    TEntry& Top = FUndo.back();
    Top.After = Op.BoundsAfter;
    Top.HolzAfter = Op.InverseHolzAfter;
    Top.VertAfter = Op.InverseVertAfter;
    // What could be redone ends here too.
    std::vector<TEntry> Gone;
    Gone.swap(FRedo);
    for (const TEntry& R : Gone) Drop(R, true);
    Changed();
    return;
  }
  Push(TEntry{TKind::Bounds, &Element, Op.BoundsBefore, Op.BoundsAfter, Op.InverseHolzBefore, Op.InverseVertBefore,
              Op.InverseHolzAfter, Op.InverseVertAfter, Op.Keyboard});
}

void TkxUndoStack::ElementCreated(TkxBaseDragResize* E) {
  if (!E) return;
  FNudging = nullptr;
  const TRect B = E->BoundsRect();
  Push(TEntry{TKind::Create, E, B, B, E->InverseHolz(), E->InverseVert(), E->InverseHolz(), E->InverseVert(), false});
}

void TkxUndoStack::DeleteElement(TkxBaseDragResize* E) {
  if (!E) return;
  FNudging = nullptr;
  const TRect B = E->BoundsRect();
  const TEntry Entry{TKind::Delete, E, B, B, E->InverseHolz(), E->InverseVert(), E->InverseHolz(), E->InverseVert(),
                     false};
  Apply(Entry, true);
  Push(Entry);
}

void TkxUndoStack::Apply(const TEntry& E, bool Forward) {
  const TScopedValue<bool> Applying(FApplying, true);
  TkxBaseDragResize* El = E.Element;
  switch (E.Kind) {
    case TKind::Bounds: {
      const TRect& R = Forward ? E.After : E.Before;
      El->SetBounds(R.Left, R.Top, R.Width(), R.Height());
      El->SetInverse(Forward ? E.HolzAfter : E.HolzBefore, Forward ? E.VertAfter : E.VertBefore);
      break;
    }
    case TKind::Create:
    case TKind::Delete: {
      // Creating forward and deleting backward show the element; the others hide it.
      const bool Show = (E.Kind == TKind::Create) == Forward;
      if (!Show) El->SetSelected(false);
      El->SetVisible(Show);
      break;
    }
  }
}

void TkxUndoStack::Undo() {
  if (FUndo.empty()) return;
  FNudging = nullptr;
  const TEntry E = FUndo.back();
  FUndo.pop_back();
  FRedo.push_back(E);
  const TWatch Self(this);
  Apply(E, false);
  if (Self.Alive()) Changed();
}

void TkxUndoStack::Redo() {
  if (FRedo.empty()) return;
  FNudging = nullptr;
  const TEntry E = FRedo.back();
  FRedo.pop_back();
  FUndo.push_back(E);
  const TWatch Self(this);
  Apply(E, true);
  if (Self.Alive()) Changed();
}

void TkxUndoStack::Clear() {
  FNudging = nullptr;
  std::vector<TEntry> Undone, Redone;
  Undone.swap(FUndo);
  Redone.swap(FRedo);
  if (Undone.empty() && Redone.empty()) return;
  for (const TEntry& E : Redone) Drop(E, true);
  for (const TEntry& E : Undone) Drop(E, false);
  if (!Destroying()) Changed();
}

void TkxUndoStack::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  auto It = std::find(FParents.begin(), FParents.end(), AComponent);
  if (It != FParents.end()) {
    UnwatchOperations(*It, this);
    FParents.erase(It);
  }
  // An element destroyed by anyone else: no entry may point at it.
  auto Gone = [AComponent](const TEntry& E) { return static_cast<const TComponent*>(E.Element) == AComponent; };
  const size_t Before = FUndo.size() + FRedo.size();
  FUndo.erase(std::remove_if(FUndo.begin(), FUndo.end(), Gone), FUndo.end());
  FRedo.erase(std::remove_if(FRedo.begin(), FRedo.end(), Gone), FRedo.end());
  if (FNudging == AComponent) FNudging = nullptr;
  if (FUndo.size() + FRedo.size() != Before && !Destroying()) Changed();
}

}  // namespace components
