// The selection of many: what is selected, its frame, and the commands. The mouse and the
// keys are in kxSelectionMouse.cpp.
#include "components/kxSelection.h"

#include <algorithm>
#include <numeric>

#include "components/kxSelection_p.h"
#include "platform/Geometry.h"
#include "platform/Windows.h"

namespace components {

using namespace platform;

// FParts exists from here on, so the methods use it without a null test. The controls inside it
// come later, each made by the method that first needs it: the surface in Attach, the frame and
// its handles in UpdateFrame.
TkxSelection::TkxSelection(TComponent* AOwner) : TComponent(AOwner), FParts(std::make_unique<TParts>()) {}

TkxSelection::~TkxSelection() {
  BeginDestroy();
  // A group drag held now has no one left to end it at the release.
  if (FDrag.Kind == TDragKind::Move || FDrag.Kind == TDragKind::Resize) ClipCursor(nullptr);
  // Only its own registration is taken back. Another selection attached to the same parent since
  // then has replaced this one there, and clearing blindly would cut that one off.
  if (FParent && ElementGroupOf(FParent) == this) SetElementGroup(FParent, nullptr);
  for (TkxBaseDragResize* E : FItems) E->SetGroupMember(false);
  // The parts are owned components and go with DestroyComponents; forget them first.
  FParts->Surface = nullptr;
  // Called here and not left to the base destructor, because Notification reads FParts, FItems and
  // FDrag, and those members are gone once this destructor has finished.
  DestroyComponents();
}

// The order matters: the drag ends and the selection empties while FParent is still the old
// parent, so the old members are released and an undo entry is recorded against the right
// elements. Only then does the group registration move over.
void TkxSelection::Attach(TWinControl* Parent) {
  if (Parent == FParent) return;
  // A drag held on the old parent ends here, as at its release: the release will not
  // find this selection any more.
  EndDrag(false);
  Clear();
  if (FParent) {
    if (ElementGroupOf(FParent) == this) SetElementGroup(FParent, nullptr);
    RemoveFreeNotification(FParent);
  }
  FParent = Parent;
  if (!FParent) return;
  FreeNotification(FParent);
  SetElementGroup(FParent, this);
  // The surface at the very bottom, covering far more than the parent can grow to.
  if (!FParts->Surface) {
    // Made once and handed from parent to parent afterwards. It reaches from -268435456 to
    // 268435456 on both axes; the far edge, -(1 << 28) + (1 << 29), still fits in 32 bits.
    FParts->Surface = new TkxSelectionSurface(this);
    FParts->Surface->SetBounds(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29);
  }
  FParts->Surface->SetParent(FParent);
  FParts->Surface->SendToBack();
}

// The stack is not owned. Free notification lets Notification clear FUndo when the stack is
// destroyed first, after which steps still work but are no longer recorded.
void TkxSelection::SetUndoStack(TkxUndoStack* Stack) {
  if (Stack == FUndo) return;
  if (FUndo) RemoveFreeNotification(FUndo);
  FUndo = Stack;
  if (FUndo) FreeNotification(FUndo);
}

// Returns a list of its own in stacking order, bottom first, without hidden elements. BringToFront
// and SendToBack depend on both points: they walk in that order, and they restack the parent's
// controls while walking.
std::vector<TkxBaseDragResize*> TkxSelection::Elements() const {
  std::vector<TkxBaseDragResize*> All;
  if (!FParent) return All;
  for (TControl* C : FParent->GraphicControls())
    if (auto* E = dynamic_cast<TkxBaseDragResize*>(C); E && E->Visible()) All.push_back(E);
  return All;
}

bool TkxSelection::Contains(const TkxBaseDragResize* E) const {
  return std::find(FItems.begin(), FItems.end(), E) != FItems.end();
}

// Changes to the selection by command, mouse or key all end here; only Notification edits FItems
// directly. Nulls, elements of another parent and repeats are dropped, the first occurrence
// keeping its place: {A, null, B, A} becomes {A, B}. Order counts as content, so {B, A} after {A,
// B} is a change and fires OnChange, while an identical list returns early and fires nothing.
void TkxSelection::SetItems(const std::vector<TkxBaseDragResize*>& Items) {
  std::vector<TkxBaseDragResize*> New;
  for (TkxBaseDragResize* E : Items)
    if (E && E->Parent() == FParent && std::find(New.begin(), New.end(), E) == New.end()) New.push_back(E);
  if (New == FItems) return;
  for (TkxBaseDragResize* E : FItems)
    if (std::find(New.begin(), New.end(), E) == New.end()) {
      RemoveFreeNotification(E);
      E->SetGroupMember(false);
      E->SetSelected(false);
    }
  // Contains still looks at the old list here, so only newcomers are registered for free
  // notification. This has to stay ahead of the assignment to FItems.
  for (TkxBaseDragResize* E : New)
    if (!Contains(E)) FreeNotification(E);
  FItems = std::move(New);
  SyncMembers();
  Changed();
}

// Goes over every member and not only the new ones, because passing between one and two changes
// how the others look too: when a second element joins, the first must give up its own handles.
void TkxSelection::SyncMembers() {
  const bool Many = FItems.size() > 1;
  for (TkxBaseDragResize* E : FItems) {
    E->SetGroupMember(Many);
    E->SetSelected(true);
  }
  // A lone selection's handles are grabbed over whatever lies on top of its element.
  if (FItems.size() == 1) FItems.front()->AdornmentsToFront();
  UpdateFrame();
}

void TkxSelection::Add(TkxBaseDragResize* E) {
  if (!E || Contains(E)) return;
  std::vector<TkxBaseDragResize*> L = FItems;
  L.push_back(E);
  SetItems(L);
}

void TkxSelection::Remove(TkxBaseDragResize* E) {
  std::vector<TkxBaseDragResize*> L = FItems;
  L.erase(std::remove(L.begin(), L.end(), E), L.end());
  SetItems(L);
}

void TkxSelection::Toggle(TkxBaseDragResize* E) {
  if (Contains(E))
    Remove(E);
  else
    Add(E);
}

// Starts from the present selection and appends the rest, so the first selected element stays
// first and remains the reference for MakeSameSize. Elements that are DispOnly are left out.
void TkxSelection::SelectAll() {
  std::vector<TkxBaseDragResize*> L = FItems;
  for (TkxBaseDragResize* E : Elements())
    if (!E->DispOnly() && std::find(L.begin(), L.end(), E) == L.end()) L.push_back(E);
  SetItems(L);
}

void TkxSelection::Changed() {
  // Not while it or its owner goes: the handler's object may be half destroyed by then.
  if (Destroying() || (Owner() && Owner()->Destroying())) return;
  if (FOnChange) {
    // The copy keeps the callable alive if the handler replaces OnChange or destroys the selection
    // while it runs. Nothing of this object may be touched after the call.
    const TNotifyEvent Handler = FOnChange;
    Handler(this);
  }
}

// The extremes are gathered in 64 bits, starting from the opposite limits so that the first
// element sets all four. Elements spanning 10 to 30 and 50 to 90 give 10 to 90. NormalisedArea
// keeps a mirrored extent from confusing minimum and maximum.
TRect TkxSelection::BoundingBox() const {
  if (FItems.empty()) return TRect{};
  int64_t L = INT64_MAX, T = INT64_MAX, R = INT64_MIN, B = INT64_MIN;
  for (const TkxBaseDragResize* E : FItems) {
    const TRect N = NormalisedArea(E->Left(), E->Top(), E->Width(), E->Height());
    L = std::min<int64_t>(L, N.Left), T = std::min<int64_t>(T, N.Top);
    R = std::max<int64_t>(R, N.Right), B = std::max<int64_t>(B, N.Bottom);
  }
  return TRect{Clamp32(L), Clamp32(T), Clamp32(R), Clamp32(B)};
}

// Held back while FApplying is set, when some members have moved and others have not. Whoever sets
// the flag must call this again after clearing it, as ApplyStep, DragTo and EndDrag do.
void TkxSelection::UpdateFrame() {
  if (!FParent || FApplying) return;
  TParts& P = *FParts;
  const bool Show = FItems.size() > 1;
  if (!Show) {
    if (P.Frame) P.Frame->SetVisible(false);
    for (TkxGroupHandle* H : P.Handles)
      if (H) H->SetVisible(false);
    return;
  }
  if (!P.Frame) {
    P.Frame = new TkxBaseRubberBand(this);
    P.Frame->SetVisible(false);
    P.Frame->SetParent(FParent);
    for (int32_t I = 0; I < kHandleCount; ++I) {
      auto* H = new TkxGroupHandle(this, I);
      H->SetVisible(false);
      H->SetParent(FParent);
      P.Handles[static_cast<size_t>(I)] = H;
    }
  }
  const TRect Box = BoundingBox();
  P.Frame->SetBoundsRect(Box);
  // The 8 given to GrabPoints and the 8 by 8 size of the handles belong together; changing one
  // alone would put the handles off their points.
  const TGrabPoints G = GrabPoints(Box, 8);
  for (size_t I = 0; I < kHandleCount; ++I) P.Handles[I]->SetBounds(G[I].X, G[I].Y, 8, 8);
  // Above everything, the handles over the frame.
  if (!P.Frame->Visible()) {
    // Done only on the change from hidden to visible, so the steps of a drag don't restack the
    // controls each time.
    P.Frame->BringToFront();
    P.Frame->SetVisible(true);
    for (TkxGroupHandle* H : P.Handles) {
      H->BringToFront();
      H->SetVisible(true);
    }
  }
}

std::vector<TkxSelection::TStart> TkxSelection::StartsOf() const {
  std::vector<TStart> S;
  for (TkxBaseDragResize* E : FItems) S.push_back(TStart{E, E->BoundsRect(), E->InverseHolz(), E->InverseVert()});
  return S;
}

// Before and After must list the same elements in the same order, since they are paired by index.
// The undo entry reads the new state back from the elements rather than from After, so it holds
// what they really took on.
void TkxSelection::ApplyStep(const std::vector<TStart>& Before, const std::vector<TStart>& After, bool Keyboard) {
  {
    const TScopedValue<bool> Applying(FApplying, true);
    for (const TStart& A : After) {
      A.Element->SetBounds(A.Bounds.Left, A.Bounds.Top, A.Bounds.Width(), A.Bounds.Height());
      A.Element->SetInverse(A.Holz, A.Vert);
    }
  }
  UpdateFrame();
  if (!FUndo) return;
  std::vector<TkxUndoChange> Changes;
  for (size_t I = 0; I < Before.size() && I < After.size(); ++I)
    Changes.push_back(TkxUndoChange{Before[I].Element, Before[I].Bounds, Before[I].Holz, Before[I].Vert,
                                    After[I].Element->BoundsRect(), After[I].Element->InverseHolz(),
                                    After[I].Element->InverseVert()});
  FUndo->RecordChanges(Changes, Keyboard);
}

// ---------------------------------------------------------------------------------
// Commands

void TkxSelection::Align(TkxAlignment A) {
  // Every case works from the box as it was before the step. With a box from 10 to 110, an element
  // 30 wide goes to 80 for kaRights and to 10 + (100 - 30) / 2 = 45 for kaHorzCentres.
  if (FItems.size() < 2) return;
  const TRect Box = BoundingBox();
  const std::vector<TStart> Before = StartsOf();
  std::vector<TStart> After = Before;
  for (TStart& S : After) {
    const int32_t W = S.Bounds.Width(), H = S.Bounds.Height();
    int32_t L = S.Bounds.Left, T = S.Bounds.Top;
    switch (A) {
      case kaLefts: L = Box.Left; break;
      case kaRights: L = WrapSub(Box.Right, W); break;
      case kaTops: T = Box.Top; break;
      case kaBottoms: T = WrapSub(Box.Bottom, H); break;
      case kaHorzCentres: L = Clamp32(int64_t{Box.Left} + (int64_t{Box.Width()} - W) / 2); break;
      case kaVertCentres: T = Clamp32(int64_t{Box.Top} + (int64_t{Box.Height()} - H) / 2); break;
    }
    S.Bounds = Bounds(L, T, W, H);
  }
  ApplyStep(Before, After, false);
}

void TkxSelection::Distribute(bool Horizontally) {
  if (FItems.size() < 3) return;
  const std::vector<TStart> Before = StartsOf();
  // Sorting goes through indices, so After keeps the order of Before, which ApplyStep needs. The
  // stable sort leaves elements with equal low edges in the order they were selected.
  std::vector<size_t> Order(Before.size());
  std::iota(Order.begin(), Order.end(), size_t{0});
  auto Lo = [&](size_t I) { return Horizontally ? Before[I].Bounds.Left : Before[I].Bounds.Top; };
  auto Ext = [&](size_t I) { return int64_t{Horizontally ? Before[I].Bounds.Width() : Before[I].Bounds.Height()}; };
  std::stable_sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return Lo(A) < Lo(B); });
  // From the first element's low edge to the last one's high edge, the gaps equal (the
  // remainder of the division going to the first gaps).
  const int64_t From = Lo(Order.front()), To = int64_t{Lo(Order.back())} + Ext(Order.back());
  int64_t Sum = 0;
  for (size_t I : Order) Sum += Ext(I);
  const int64_t Gaps = static_cast<int64_t>(Order.size()) - 1;
  const int64_t Free = To - From - Sum;
  // Rounds down for negative space too, which keeps Extra between 0 and Gaps - 1. Free 11 over 3
  // gaps gives 4, 4, 3; overlapping elements with Free -7 give Gap -3, Extra 2, so -2, -2, -3. All
  // extras are spent before the last element, which therefore lands exactly where it was.
  const int64_t Gap = Free >= 0 ? Free / Gaps : -((-Free + Gaps - 1) / Gaps);
  int64_t Extra = Free - Gap * Gaps;
  std::vector<TStart> After = Before;
  int64_t At = From;
  for (size_t K = 0; K < Order.size(); ++K) {
    TStart& S = After[Order[K]];
    if (Horizontally)
      S.Bounds = Bounds(Clamp32(At), S.Bounds.Top, S.Bounds.Width(), S.Bounds.Height());
    else
      S.Bounds = Bounds(S.Bounds.Left, Clamp32(At), S.Bounds.Width(), S.Bounds.Height());
    At += Ext(Order[K]) + Gap + (Extra > 0 ? 1 : 0);
    if (Extra > 0) --Extra;
  }
  ApplyStep(Before, After, false);
}

void TkxSelection::MakeSameSize(bool Width, bool Height) {
  if (FItems.size() < 2) return;
  const std::vector<TStart> Before = StartsOf();
  std::vector<TStart> After = Before;
  // The reference is the element selected first, taken by value. The others keep their left and
  // top and grow or shrink from there.
  const TRect Ref = Before.front().Bounds;
  for (TStart& S : After)
    S.Bounds = Bounds(S.Bounds.Left, S.Bounds.Top, Width ? Ref.Width() : S.Bounds.Width(),
                      Height ? Ref.Height() : S.Bounds.Height());
  ApplyStep(Before, After, false);
}

void TkxSelection::BringToFront() {
  // In their order among themselves, bottom first, each to the top: the order stays.
  const TWatch Self(this);
  for (TkxBaseDragResize* E : Elements())
    if (Contains(E)) {
      E->BringToFront();
      if (!Self.Alive()) return;
    }
  // The members now lie above the frame, so it is raised again, and the handles after it to stay
  // on top of it.
  if (FParts->Frame && FParts->Frame->Visible()) {
    FParts->Frame->BringToFront();
    for (TkxGroupHandle* H : FParts->Handles) H->BringToFront();
  }
}

void TkxSelection::SendToBack() {
  const TWatch Self(this);
  // Walked from the top down, so the lowest member is sent back last. From A, B, C, D bottom first
  // with B and D selected, D goes down first, then B, giving B, D, A, C.
  std::vector<TkxBaseDragResize*> All = Elements();
  for (auto It = All.rbegin(); It != All.rend(); ++It)
    if (Contains(*It)) {
      (*It)->SendToBack();
      if (!Self.Alive()) return;
    }
  // The surface stays under everything.
  if (FParts->Surface) FParts->Surface->SendToBack();
}

void TkxSelection::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Pointers to whatever is being destroyed are cleared one by one; a part that is null is made
  // again by the method that next needs it.
  if (AComponent == FUndo) FUndo = nullptr;
  TParts& P = *FParts;
  if (AComponent == P.Surface) P.Surface = nullptr;
  if (AComponent == P.Marquee) P.Marquee = nullptr;
  if (AComponent == P.Frame) P.Frame = nullptr;
  for (TkxGroupHandle*& H : P.Handles)
    if (AComponent == H) H = nullptr;
  for (TkxSnapGuideLine*& G : P.Guides)
    if (AComponent == G) G = nullptr;
  // The members are children of the parent that is going, so they are dropped without a call on
  // them, and OnChange is not fired.
  if (AComponent == FParent) {
    if (ElementGroupOf(FParent) == this) SetElementGroup(FParent, nullptr);
    FParent = nullptr;
    FItems.clear();
    FDrag = TDrag{};
    return;
  }
  auto It = std::find(FItems.begin(), FItems.end(), AComponent);
  if (It != FItems.end()) {
    // Erased directly and not through SetItems, which would call SetGroupMember and SetSelected on
    // an element already being destroyed.
    FItems.erase(It);
    // The running drag must forget the element as well, or the next DragTo or EndDrag would use a
    // dead pointer. FDrag.Box stays as it was at the press, so the remaining members keep moving
    // against the same box.
    FDrag.Starts.erase(std::remove_if(FDrag.Starts.begin(), FDrag.Starts.end(),
                                      [AComponent](const TStart& S) {
                                        return static_cast<const TComponent*>(S.Element) == AComponent;
                                      }),
                       FDrag.Starts.end());
    if (!Destroying()) {
      SyncMembers();
      Changed();
    }
  }
}

}  // namespace components
