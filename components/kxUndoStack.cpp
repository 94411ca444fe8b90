#include "components/kxUndoStack.h"

#include <algorithm>
#include <utility>

namespace components {

using namespace platform;

namespace {

TkxUndoChange Unchanged(TkxBaseDragResize* E) {
  const TRect B = E->BoundsRect();
  return TkxUndoChange{E, B, E->InverseHolz(), E->InverseVert(), B, E->InverseHolz(), E->InverseVert()};
}

bool Changes(const TkxUndoChange& C) {
  return C.BoundsBefore != C.BoundsAfter || C.HolzBefore != C.HolzAfter || C.VertBefore != C.VertAfter;
}

}  // namespace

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
  // Not while it or its owner goes: the handler's object may be half destroyed by then.
  if (Destroying() || (Owner() && Owner()->Destroying())) return;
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
  for (const TkxUndoChange& C : E.Items) Watch(C.Element);
  FUndo.push_back(E);
  FNudging = E.Keyboard;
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
  auto Mentions = [](const std::vector<TEntry>& L, const TkxBaseDragResize* El) {
    return std::any_of(L.begin(), L.end(), [El](const TEntry& X) {
      return std::any_of(X.Items.begin(), X.Items.end(), [El](const TkxUndoChange& C) { return C.Element == El; });
    });
  };
  for (const TkxUndoChange& C : E.Items) {
    // Other entries still reach it; they decide its fate when they go. Freeing it takes
    // it out of every entry (Notification).
    if (!Mentions(FUndo, C.Element) && !Mentions(FRedo, C.Element)) Free(C.Element);
  }
}

bool TkxUndoStack::Continue(const std::vector<TkxUndoChange>& Changes) {
  if (!FNudging || FUndo.empty() || !FUndo.back().Keyboard) return false;
  TEntry& Top = FUndo.back();
  if (Top.Items.size() != Changes.size()) return false;
  for (size_t I = 0; I < Changes.size(); ++I)
    if (Top.Items[I].Element != Changes[I].Element) return false;
  for (size_t I = 0; I < Changes.size(); ++I) {
    Top.Items[I].BoundsAfter = Changes[I].BoundsAfter;
    Top.Items[I].HolzAfter = Changes[I].HolzAfter;
    Top.Items[I].VertAfter = Changes[I].VertAfter;
  }
  // What could be redone ends here too.
  std::vector<TEntry> Gone;
  Gone.swap(FRedo);
  for (const TEntry& R : Gone) Drop(R, true);
  Changed();
  return true;
}

void TkxUndoStack::OperationStarted(TkxBaseDragResize&) {}

void TkxUndoStack::OperationCancelled(TkxBaseDragResize&) { FNudging = false; }

void TkxUndoStack::OperationEnded(TkxBaseDragResize& Element) {
  if (FApplying) return;
  const TkxOperation& Op = Element.Operation();
  const std::vector<TkxUndoChange> One{TkxUndoChange{&Element, Op.BoundsBefore, Op.InverseHolzBefore,
                                                     Op.InverseVertBefore, Op.BoundsAfter, Op.InverseHolzAfter,
                                                     Op.InverseVertAfter}};
  RecordChanges(One, Op.Keyboard);
}

void TkxUndoStack::RecordChanges(const std::vector<TkxUndoChange>& All, bool Keyboard) {
  if (FApplying) return;
  std::vector<TkxUndoChange> Changed;
  for (const TkxUndoChange& C : All)
    if (C.Element && Changes(C)) Changed.push_back(C);
  if (!Keyboard) {
    // Any other operation ends a run of nudges, whether it changed anything or not.
    FNudging = false;
    if (!Changed.empty()) Push(TEntry{TKind::Bounds, std::move(Changed), false});
    return;
  }
  if (Changed.empty()) return;
  // A run continues with the same elements, all of them (a nudge of a selection moves
  // every one).
  std::vector<TkxUndoChange> Same;
  for (const TkxUndoChange& C : All)
    if (C.Element) Same.push_back(C);
  if (Continue(Same)) return;
  Push(TEntry{TKind::Bounds, std::move(Same), true});
}

void TkxUndoStack::ElementCreated(TkxBaseDragResize* E) {
  if (!E) return;
  FNudging = false;
  Push(TEntry{TKind::Create, {Unchanged(E)}, false});
}

void TkxUndoStack::DeleteElement(TkxBaseDragResize* E) {
  if (E) DeleteElements({E});
}

void TkxUndoStack::DeleteElements(const std::vector<TkxBaseDragResize*>& Es) {
  std::vector<TkxUndoChange> Items;
  for (TkxBaseDragResize* E : Es)
    if (E) Items.push_back(Unchanged(E));
  if (Items.empty()) return;
  FNudging = false;
  const TEntry Entry{TKind::Delete, std::move(Items), false};
  Apply(Entry, true);
  Push(Entry);
}

void TkxUndoStack::Apply(const TEntry& E, bool Forward) {
  const TScopedValue<bool> Applying(FApplying, true);
  for (const TkxUndoChange& C : E.Items) {
    TkxBaseDragResize* El = C.Element;
    switch (E.Kind) {
      case TKind::Bounds: {
        const TRect& R = Forward ? C.BoundsAfter : C.BoundsBefore;
        El->SetBounds(R.Left, R.Top, R.Width(), R.Height());
        El->SetInverse(Forward ? C.HolzAfter : C.HolzBefore, Forward ? C.VertAfter : C.VertBefore);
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
}

bool TkxUndoStack::Kept(const TkxBaseDragResize* E) const {
  auto Involves = [E](const TEntry& Entry) {
    if (Entry.Kind == TKind::Bounds) return false;
    for (const TkxUndoChange& C : Entry.Items)
      if (C.Element == E) return true;
    return false;
  };
  // The latest creation or deletion done says whether it is there now; failing one, the
  // next to redo says what it undid.
  for (auto It = FUndo.rbegin(); It != FUndo.rend(); ++It)
    if (Involves(*It)) return It->Kind == TKind::Delete;
  for (auto It = FRedo.rbegin(); It != FRedo.rend(); ++It)
    if (Involves(*It)) return It->Kind == TKind::Create;
  return false;
}

void TkxUndoStack::Undo() {
  if (FUndo.empty()) return;
  FNudging = false;
  const TEntry E = FUndo.back();
  FUndo.pop_back();
  FRedo.push_back(E);
  const TWatch Self(this);
  Apply(E, false);
  if (Self.Alive()) Changed();
}

void TkxUndoStack::Redo() {
  if (FRedo.empty()) return;
  FNudging = false;
  const TEntry E = FRedo.back();
  FRedo.pop_back();
  FUndo.push_back(E);
  const TWatch Self(this);
  Apply(E, true);
  if (Self.Alive()) Changed();
}

void TkxUndoStack::Clear() {
  FNudging = false;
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
  // An element destroyed by anyone else: no entry may point at it, and an entry left
  // with nothing goes.
  bool Any = false;
  auto Forget = [&](std::vector<TEntry>& L) {
    for (TEntry& E : L) {
      const size_t Before = E.Items.size();
      E.Items.erase(std::remove_if(E.Items.begin(), E.Items.end(),
                                   [AComponent](const TkxUndoChange& C) {
                                     return static_cast<const TComponent*>(C.Element) == AComponent;
                                   }),
                    E.Items.end());
      Any = Any || E.Items.size() != Before;
    }
    L.erase(std::remove_if(L.begin(), L.end(), [](const TEntry& E) { return E.Items.empty(); }), L.end());
  };
  Forget(FUndo);
  Forget(FRedo);
  if (Any && !Destroying()) Changed();
}

}  // namespace components
