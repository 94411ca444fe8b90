// What the scene hears from the watched elements, and the checks it makes after every
// round (listed in ElementScene.h).
#include "ElementScene.h"

#include <algorithm>
#include <optional>

#include "ElementSceneSupport.h"
#include "components/kxElementStore.h"
#include "platform/ExtCtrls.h"
#include "platform/FormResourceError.h"
#include "platform/Windows.h"

namespace fuzzing {

using namespace platform;
using components::TkxBaseDragResize;
using components::TkxBaseGrabHandle;
using components::TkxBaseRubberBand;


TElementRecord* TElementScene::Find(const TkxBaseDragResize* E) {
  for (auto& R : FRecords)
    if (R->Element == E) return R.get();
  return nullptr;
}

void TElementScene::Track(TkxBaseDragResize* E) {
  auto R = std::make_unique<TElementRecord>();
  R->Element = E;
  FRecords.push_back(std::move(R));
}

void TElementScene::Untrack(TkxBaseDragResize* E) {
  const auto It = std::find_if(FRecords.begin(), FRecords.end(), [E](const auto& R) { return R->Element == E; });
  if (It == FRecords.end()) return;
  if ((*It)->FirstParent && (*It)->Notices == 0) FPendingNotices.push_back(reinterpret_cast<uintptr_t>(E));
  FRecords.erase(It);
}

void TElementScene::Drawn(TkxBaseDragResize* E) {
  if (FDirectDraw) return;
  if (TElementRecord* R = Find(E)) ++R->Paints;
}

void TElementScene::AfterDraw(TkxBaseDragResize* E) {
  if (FDirectDraw) return;
  TElementRecord* R = Find(E);
  if (!R) return;
  switch (R->DrawAction) {
    case THostAction::Throw: Throw();
    case THostAction::ThrowOnce:
      R->DrawAction = THostAction::Nothing;
      Throw();
    case THostAction::ReleaseForm:
      if (TCustomForm* F = GetParentForm(E)) {
        Trace("  (a paint releases the %s)", F == FForm2 ? "second form" : "main form");
        F->Release();
      }
      break;
    default: break;
  }
}

void TElementScene::ParentSet(TkxBaseDragResize* E) {
  TElementRecord* R = Find(E);
  if (!R) return;
  TWinControl* P = E->Parent();
  if (!R->FirstParent) {
    if (!P) return;
    R->FirstParent = P;
    // Right after the first parenting: the element, its band, handles 0 to 7.
    const auto& List = P->GraphicControls();
    const auto At = std::find(List.begin(), List.end(), static_cast<TControl*>(E));
    if (At == List.end()) Violation("a parented element is not in its parent's list: " + Describe(E));
    const size_t I = static_cast<size_t>(At - List.begin());
    if (List.size() < I + 10) Violation("fewer than nine adornments follow a newly parented element");
    if (List[I + 1] != E->RubberBand()) Violation("the rubber band does not lie right above its new element");
    for (size_t K = 0; K < 8; ++K) {
      const auto* H = dynamic_cast<const TkxBaseGrabHandle*>(List[I + 2 + K]);
      if (!H || H->Owner() != E) Violation("the grab handles do not follow the rubber band of a new element");
    }
  } else if (P != R->FirstParent) {
    R->LeftFirstParent = true;
  }
}

void TElementScene::BoundsSet(TkxBaseDragResize* E) {
  if (TElementRecord* R = Find(E)) R->EmptyWhileOrphan = !E->Parent() && (E->Width() < 1 || E->Height() < 1);
}

void TElementScene::Pressed(TkxBaseDragResize* E, TMouseButton B, TShiftState Shift, TWinControl* ParentBefore) {
  // The element's own rule for a press that confines the pointer: a left press, not
  // Ctrl, on an element that is not display-only and stayed in its parent, that hit it
  // (which leaves it selected).
  if (B != mbLeft || Shift.Contains(ssCtrl) || E->DispOnly() || !E->Selected()) return;
  TWinControl* P = E->Parent();
  if (!P || P != ParentBefore) return;
  Trace("  (a drag of %s is held)", Describe(E).c_str());
  FDragElement = std::make_unique<TWatch>(E);
  FDragParent = std::make_unique<TWatch>(P);
}

void TElementScene::Notice(TWinControl* Receiver, const TMessage& M) {
  if (M.LParam != 0) Violation("WM_DRAGRESIZE_PARENTED with an LParam other than 0");
  const uintptr_t Addr = static_cast<uintptr_t>(M.WParam);
  // Notices are queued in order, so one for an element destroyed meanwhile comes before
  // any for a new element at the same address.
  if (const auto It = std::find(FPendingNotices.begin(), FPendingNotices.end(), Addr); It != FPendingNotices.end()) {
    FPendingNotices.erase(It);
    return;
  }
  TElementRecord* R = nullptr;
  for (auto& Q : FRecords)
    if (reinterpret_cast<uintptr_t>(Q->Element) == Addr) R = Q.get();
  if (!R) Violation("WM_DRAGRESIZE_PARENTED names no element that was ever parented");
  if (++R->Notices > 1) Violation("WM_DRAGRESIZE_PARENTED posted twice for one element");
  if (Receiver != R->FirstParent) Violation("WM_DRAGRESIZE_PARENTED went to a window other than the first parent's");
}

// ------------------------------------------------------------------------- the checks

void TElementScene::CheckPointerFree(const char* When) {
  if (FBackend->ClipRect()) Violation(std::string("the pointer is still confined ") + When);
  if (GetClipCursor(nullptr)) Violation(std::string("the layer still records a confinement ") + When);
}

void TElementScene::CheckExceptions() {
  if (!FForeign.empty()) Violation("an exception reached the message loop: " + FForeign.front());
  if (!FUnreported.empty())
    Violation("a handler's exception was never reported: #" + std::to_string(FUnreported.front()));
}

void TElementScene::CheckInvariants() {
  CheckExceptions();
  for (const auto& R : FRecords) {
    CheckElement(*R);
    CheckAdornmentsPlaced(*R);
  }
  CheckDrag();
  if (!LiveHeld()) CheckPointerFree("with no button held");
  if (!AnyHeld() && FBackend->CaptureWindow() != kNoWindow) {
    const TCustomForm* F = TCustomForm::FromWindow(FBackend->CaptureWindow());
    const TControl* Holder = F ? F->CaptureControl() : nullptr;
    Violation(std::string("the mouse stays captured with no button held, by ") +
              (Holder ? Holder->ClassName() : "no control") + " on " +
              (!F ? "no form" : F == FForm ? "the main form" : F == FForm2 ? "the second form" : F->ClassName()));
  }
  if (FLostWindow != kNoWindow && FBackend->CaptureWindow() == FLostWindow)
    Violation("the mouse stays captured by the window whose hold was lost");
}

void TElementScene::CheckDrag() {
  const std::optional<TRect> Clip = FBackend->ClipRect();
  if (!FDragElement) {
    if (Clip) Violation("the pointer is confined with no drag held: " + RectText(*Clip));
    return;
  }
  const auto* E = static_cast<const TkxBaseDragResize*>(FDragElement->Get());
  auto* P = static_cast<TWinControl*>(const_cast<TComponent*>(FDragParent->Get()));
  TCustomForm* F = GetParentForm(P);
  if (!F) return;  // a parent out of any form has no place on the screen
  // The parent's client area, from where the backend has the window.
  const TRect Window = FBackend->ClientScreenRect(F->Window());
  const TPoint O = P == F ? TPoint{0, 0} : P->ClientToParent(TPoint{0, 0}, F);
  const TRect C = P->ClientRect();
  TRect Want{WrapAdd(WrapAdd(Window.Left, O.X), C.Left), WrapAdd(WrapAdd(Window.Top, O.Y), C.Top),
             WrapAdd(WrapAdd(Window.Left, O.X), C.Right), WrapAdd(WrapAdd(Window.Top, O.Y), C.Bottom)};
  // As Win32 takes it: normalised.
  if (Want.Right < Want.Left) std::swap(Want.Left, Want.Right);
  if (Want.Bottom < Want.Top) std::swap(Want.Top, Want.Bottom);
  if (!Clip || *Clip != Want)
    Violation("while a drag of " + Describe(E) + " is held, the confinement " + (Clip ? RectText(*Clip) : "(none)") +
              " is not the parent's client area on the screen " + RectText(Want));
}

bool TElementScene::InView(const TControl* C) const {
  const TCustomForm* F = GetParentForm(C);
  if (!F || !F->Showing()) return false;
  TPoint P{C->Left(), C->Top()};
  for (; C->Parent(); C = C->Parent()) {
    if (!C->Visible() || !PtInRect(C->Parent()->ClientRect(), P)) return false;
    P = C->Parent()->ClientToParent(P);
  }
  return C == F;
}

void TElementScene::CheckElement(const TElementRecord& R) {
  const TkxBaseDragResize* E = R.Element;

  if (int(E->GrabCornerOnly()) + int(E->GrabHorzOnly()) + int(E->GrabVertOnly()) > 1)
    Violation("more than one grab mode is set on " + Describe(E));

  // The adornments exist exactly from the first parenting on, owned by the element and
  // lying in that first parent.
  int Bands = 0, Handles = 0;
  for (int I = 0; I < E->ComponentCount(); ++I) {
    const TComponent* C = E->Components(I);
    if (dynamic_cast<const TkxBaseRubberBand*>(C)) {
      ++Bands;
    } else if (dynamic_cast<const TkxBaseGrabHandle*>(C)) {
      ++Handles;
    } else {
      Violation("an element owns something other than its adornments");
    }
    if (R.FirstParent && static_cast<const TControl*>(C)->Parent() != R.FirstParent)
      Violation("an adornment left the element's first parent: " + Describe(E));
  }
  if (R.FirstParent) {
    if (Bands != 1 || Handles != 8 || !E->RubberBand())
      Violation("a parented element lacks its rubber band and eight handles: " + Describe(E));
    if (E->RubberBand()->Owner() != E) Violation("the rubber band is not owned by its element");
    if (Application->PendingPosted() == 0 && R.Notices != 1)
      Violation("a parented element's WM_DRAGRESIZE_PARENTED did not arrive once: " + Describe(E));
  } else if (Bands != 0 || Handles != 0 || E->RubberBand()) {
    Violation("an element that never had a parent has adornments");
  }

  // While it has stayed with its first parent, its adornments lie above it.
  if (R.FirstParent && !R.LeftFirstParent) {
    const auto& List = R.FirstParent->GraphicControls();
    const auto Self = std::find(List.begin(), List.end(), static_cast<const TControl*>(E));
    if (Self == List.end()) Violation("an element is missing from its first parent's list");
    for (int I = 0; I < E->ComponentCount(); ++I) {
      const auto* C = static_cast<const TControl*>(E->Components(I));
      const auto At = std::find(List.begin(), List.end(), C);
      if (At == List.end() || At < Self) Violation("an adornment lies below its element: " + Describe(E));
    }
  }

  // The draw frame is consistent whenever it has been computed (and all zero before).
  if (E->DrawRight() != WrapAdd(E->DrawLeft(), E->DrawWidth()) ||
      E->DrawBottom() != WrapAdd(E->DrawTop(), E->DrawHeight()) ||
      E->DrawRect() != Rect(E->DrawLeft(), E->DrawTop(), E->DrawRight(), E->DrawBottom()))
    Violation("the draw frame is inconsistent on " + Describe(E));

  // With a parent and no operation running, a paint leaves no size below 1. And nothing
  // is lost: an element in view (its top-left inside its parent's client area) is never
  // left empty, where it could be neither seen nor grabbed, unless a host made it so
  // while it had no parent.
  if (E->Parent() && !LiveHeld() && (E->Width() < 1 || E->Height() < 1)) {
    if (R.Paints > 0)
      Violation("a painted element with a parent and no operation running has a size below 1: " + Describe(E));
    if (!R.EmptyWhileOrphan && InView(E))
      Violation("an element in view is left with a size below 1 after its operation: " + Describe(E));
  }
}

void TElementScene::CheckAdornmentsPlaced(const TElementRecord& R) {
  const TkxBaseDragResize* E = R.Element;
  if (R.Paints == 0 || !E->Selected() || !E->Visible() || !R.FirstParent || R.LeftFirstParent ||
      E->Parent() != R.FirstParent)
    return;
  // Only once the paint settled: what a later part of it moved is painted, and laid
  // out, again.
  const TCustomForm* F = GetParentForm(E);
  const TkxBaseRubberBand* Band = E->RubberBand();
  if (!F || F->HasDirty() || !Band) return;
  const int32_t L = E->Left(), T = E->Top(), W = E->Width(), H = E->Height();
  if (Band->Left() != L || Band->Top() != T || Band->Width() != W || Band->Height() != H)
    Violation("after a paint the rubber band of " + Describe(E) + " lies at " + RectText(Band->BoundsRect()));
  if (E->MoveOnly() || E->DispOnly()) return;
  const int32_t S = E->GrabHandleSize() / 2;
  const int32_t Rt = WrapAdd(L, W), B = WrapAdd(T, H);
  const int32_t MX = WrapAdd(L, W / 2), MY = WrapAdd(T, H / 2);
  const TPoint Grab[8] = {{WrapSub(L, S), WrapSub(T, S)},   {WrapSub(MX, S), WrapSub(T, S)},
                          {WrapSub(Rt, S), WrapSub(T, S)},  {WrapSub(Rt, S), WrapSub(MY, S)},
                          {WrapSub(Rt, S), WrapSub(B, S)},  {WrapSub(MX, S), WrapSub(B, S)},
                          {WrapSub(L, S), WrapSub(B, S)},   {WrapSub(L, S), WrapSub(MY, S)}};
  for (int I = 0; I < 8; ++I) {
    const TkxBaseGrabHandle* Handle = HandleOf(E, I);
    if (!Handle) return;
    const TPoint At{Handle->Left(), Handle->Top()};
    if (At != Grab[I])
      Violation("after a paint handle " + std::to_string(I) + " of " + Describe(E) + " lies at (" +
                std::to_string(At.X) + ", " + std::to_string(At.Y) + "), not on its grab point (" +
                std::to_string(Grab[I].X) + ", " + std::to_string(Grab[I].Y) + ")");
  }
}

void TElementScene::CheckSaveLoad() {
  for (TContainer C : {TContainer::Panel, TContainer::ScrollBox, TContainer::SecondPanel}) {
    if (!FormAlive(C == TContainer::SecondPanel ? 1 : 0)) continue;
    TWinControl* P = ContainerOf(C);
    if (!P) continue;
    std::string Text;
    try {
      Text = components::SaveElements(P);
    } catch (const EFormResourceError&) {
      continue;  // a value the format cannot hold, refused by name: nothing to read back
    }
    TComponent Scratch(nullptr);
    auto* Aside = new TPanel(&Scratch);
    try {
      components::LoadElements(Aside, &Scratch, Text, "saved");
    } catch (const std::exception& E) {
      Violation(std::string("saved elements do not read back: ") + E.what() + "\n" + Text);
    }
    const std::string Again = components::SaveElements(Aside);
    if (Again != Text) {
      size_t At = 0;
      while (At < Text.size() && At < Again.size() && Text[At] == Again[At]) ++At;
      const size_t From = At > 120 ? At - 120 : 0;
      Violation("saved elements read back differently, from: ..." + Text.substr(From, 240) + "\n against ..." +
                Again.substr(From, 240));
    }
  }
}

}  // namespace fuzzing
