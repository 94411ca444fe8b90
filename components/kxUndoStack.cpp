#include "components/kxUndoStack.h"

#include <algorithm>
#include <memory>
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

void TkxUndoStack::Watch(TkxBaseDragResize* E) {
  // One request per element however many steps mention it: the platform counts them.
  RemoveFreeNotification(E);
  FreeNotification(E);
}

void TkxUndoStack::SetDepth(int32_t V) {
  FDepth = std::max(0, V);
  std::vector<TEntry> Oldest;
  while (FDepth > 0 && static_cast<int32_t>(FUndo.size()) > FDepth) {
    Oldest.push_back(FUndo.front());
    FUndo.erase(FUndo.begin());
  }
  if (Oldest.empty()) return;
  Drop(Oldest, {});
  Changed();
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
  for (const TkxUndoChange& C : E.Items) Watch(C.Element);
  FUndo.push_back(E);
  FNudging = E.Keyboard;
  std::vector<TEntry> Oldest;
  while (FDepth > 0 && static_cast<int32_t>(FUndo.size()) > FDepth) {
    Oldest.push_back(FUndo.front());
    FUndo.erase(FUndo.begin());
  }
  Drop(Oldest, Gone);
  Changed();
}

void TkxUndoStack::Drop(const std::vector<TEntry>& FromUndo, const std::vector<TEntry>& FromRedo) {
  // Every element the dropped entries were the only way back to, each once: one may
  // stand in several of them, and freeing it takes it out of the stack's lists only.
  std::vector<TkxBaseDragResize*> Candidates;
  auto Collect = [&](const std::vector<TEntry>& L, TKind OnlyWayBack) {
    for (const TEntry& E : L)
      if (E.Kind == OnlyWayBack)
        for (const TkxUndoChange& C : E.Items) Candidates.push_back(C.Element);
  };
  Collect(FromUndo, TKind::Delete);
  Collect(FromRedo, TKind::Create);
  std::sort(Candidates.begin(), Candidates.end());
  Candidates.erase(std::unique(Candidates.begin(), Candidates.end()), Candidates.end());
  auto Mentions = [](const std::vector<TEntry>& L, const TkxBaseDragResize* El) {
    return std::any_of(L.begin(), L.end(), [El](const TEntry& X) {
      return std::any_of(X.Items.begin(), X.Items.end(), [El](const TkxUndoChange& C) { return C.Element == El; });
    });
  };
  std::vector<std::unique_ptr<TWatch>> Alive;
  for (TkxBaseDragResize* El : Candidates) Alive.push_back(std::make_unique<TWatch>(El));
  for (size_t I = 0; I < Candidates.size(); ++I) {
    // Entries still kept reach it; they decide its fate when they go. Freeing it takes
    // it out of every one of them (Notification).
    if (Alive[I]->Alive() && !Mentions(FUndo, Candidates[I]) && !Mentions(FRedo, Candidates[I])) Free(Candidates[I]);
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
  Drop({}, Gone);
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
  Drop(Undone, Redone);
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
