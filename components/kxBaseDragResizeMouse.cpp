// The element's mouse: selection, the move and resize of a drag, the release, the
// double click, the hit test and the context menu.
//
// Mouse states, read from FGrabIndex, FIsInSelfRect and FOperateMouse:
//
//   state            FGrabIndex  FIsInSelfRect  FOperateMouse  a move
//   Idle             -1          false          false          does nothing
//   Moving           -1          true           true           moves the element
//   Resizing         0..7        any            true           moves that handle's edges
//   Pressed, no hit  -1          false          true           does nothing
//
//   Idle      --left press (not DispOnly)-->  Moving | Resizing | Pressed, no hit
//   any       --release of any button----->   Idle, pointer freed
//   any       --double click with handler->   Idle, pointer freed
//   Resizing(i) --paint turns it inside out-> Resizing(mirror of i)
//
// Presses on the body arrive in element coordinates and are never grab-tested; presses
// a handle passes on arrive in parent coordinates while that handle holds the capture,
// and only those can start a resize. Every later move of a resize comes from the same
// handle, so one operation keeps one coordinate system.
#include "components/kxBaseDragResize_p.h"

#include <algorithm>
#include <exception>

#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Windows.h"

namespace components {

using namespace platform;

void TkxBaseDragResize::HandlePressed(int32_t Index, TMouseButton Button, TShiftState Shift, TPoint P) {
  if (!FSelected) return;
  // The element is told which handle the press comes from: on a small element the grab
  // rectangles overlap, and the handle the user pressed must be the one that resizes.
  const TControlWatch Self(this);
  const int8_t Outer = FPassingHandle;
  FPassingHandle = static_cast<int8_t>(Index);
  try {
    MouseDown(Button, Shift, P.X, P.Y);
  } catch (...) {
    if (Self.Alive()) FPassingHandle = Outer;
    throw;
  }
  if (Self.Alive()) FPassingHandle = Outer;
}

void TkxBaseDragResize::HandleMoved(TShiftState Shift, TPoint P) {
  if (FSelected) MouseMove(Shift, P.X, P.Y);
}

void TkxBaseDragResize::HandleReleased(TMouseButton Button, TShiftState Shift, TPoint P) {
  // A release also reaches an element deselected during its drag (by Selected or
  // DispOnly), so the operation it started ends and the pointer is freed.
  if (FSelected || FOperateMouse) MouseUp(Button, Shift, P.X, P.Y);
}

void TkxBaseDragResize::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HITTEST:
      if (FMousethrough || FExitMouseEvent) {
        Message.Result = 0;
        return;
      }
      TGraphicControl::WndProc(Message);
      return;
    case CM_VISIBLECHANGED: {
      const TControlWatch Self(this);
      TGraphicControl::WndProc(Message);
      if (!Self.Alive()) return;
      UpdateGrabHandles();
      if (!Visible())
        if (TkxElementGroup* G = ElementGroupOf(Parent())) G->ElementHidden(*this);
      return;
    }
    case WM_KEYDOWN: {
      const auto Key = static_cast<int32_t>(Message.WParam);
      const TShiftState Shift = TShiftState::FromBits(static_cast<uint16_t>(Message.LParam));
      if (Key == VK_ESCAPE && CancelOnEscape() && FOperateMouse) {
        Message.Result = 1;
        CancelDrag();
        return;
      }
      if (KeyboardEnabled() && FSelected && !FDispOnly && !FOperateMouse && KeyStep(Key, Shift)) {
        Message.Result = 1;
        return;
      }
      TGraphicControl::WndProc(Message);
      return;
    }
    case WM_KEYUP:
      // The guides a snapped nudge showed go with the key.
      if (FOptions && !FOptions->Dragging && !FOptions->Guides.empty()) ShowGuides({});
      TGraphicControl::WndProc(Message);
      return;
    case WM_LBUTTONDBLCLK: {
      const TControlWatch Self(this);
      // With a handler the drag is cancelled even when the handler throws.
      std::exception_ptr Thrown;
      try {
        TGraphicControl::WndProc(Message);  // OnDblClick, then the second press
      } catch (...) {
        Thrown = std::current_exception();
      }
      if (Self.Alive() && !FExitMouseEvent && OnDblClick()) {
        EndOperation();
        FinishOperation(true);
      }
      if (Thrown) std::rethrow_exception(Thrown);
      return;
    }
    default:
      TGraphicControl::WndProc(Message);
  }
}

int32_t TkxBaseDragResize::GridStep() const { return components::GridStep(FZoomValue); }

int32_t TkxBaseDragResize::Snapped(int32_t V) const { return Snap(V, GridStep()); }

void TkxBaseDragResize::EndOperation() {
  ClipCursor(nullptr);
  FGrabIndex = -1;
  FIsInSelfRect = false;
  FOperateMouse = false;
  if (FOptions) {
    FOptions->Dragging = false;
    ShowGuides({});
  }
}

void TkxBaseDragResize::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TWinControl* const ParentAtPress = Parent();
  const uint32_t ReleasesAtPress = FReleaseCount;
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!Self.Alive() || FExitMouseEvent) return;
  // A handler that moved the element to another parent (or none) took it away from
  // the press: the mouse capture went with the old place, so no drag may start.
  if (Parent() != ParentAtPress) return;
  // A handler that took the mouse from the form (hid or closed it, gave the capture to
  // another window) sent the release before the press got here: a drag started now
  // would confine the pointer with no release left to free it.
  if (FReleaseCount != ReleasesAtPress) return;
  if (Button != mbLeft || FDispOnly) return;
  // A new left press ends whatever the group held of an old one (its release may have
  // gone elsewhere after an Escape).
  FGroupPress = false;
  if (TkxElementGroup* G = ElementGroupOf(Parent())) {
    const TPoint Q = FPassingHandle >= 0 ? TPoint{X, Y} : ClientToParent(TPoint{X, Y});
    const bool Taken = G->ElementPressed(*this, Shift, Q);
    if (!Self.Alive()) return;
    if (Taken) {
      FGroupPress = true;
      FGroupPressByHandle = FPassingHandle >= 0;
      return;
    }
  }

  FOperateMouse = true;
  TWinControl* P = Parent();
  if (TCustomForm* Form = GetParentForm(this, true); Form && P && P != Form && P->CanFocus()) {
    // The form may still refuse; the press goes on without the focus move.
    try {
      Form->SetActiveControl(P);
    } catch (const EInvalidOperation&) {
    }
    if (!Self.Alive()) return;
    P = Parent();
  }

  FGrabIndex = -1;
  if (!FMoveOnly && FPassingHandle >= 0) {
    auto Grabs = [&](size_t I) {
      const TkxBaseGrabHandle* H = FGrabHandle[I];
      return H && H->Visible() && PtInRect(GrabRect(FGrabPoints[I], FGrabHandleSize), TPoint{X, Y});
    };
    // The handle that passed the press on resizes; the lowest index decides only for a
    // point that handle's own grab rectangle does not hold.
    if (IsHandle(FPassingHandle) && Grabs(static_cast<size_t>(FPassingHandle))) {
      FGrabIndex = FPassingHandle;
    } else {
      for (size_t I = 0; I < kHandleCount; ++I)
        if (Grabs(I)) {
          FGrabIndex = static_cast<int32_t>(I);
          break;
        }
    }
    if (FGrabIndex >= 0) {
      FCurrentX = X;
      FCurrentY = Y;
    }
  }
  if (FGrabIndex == -1) {
    const TPoint Q = ClientToParent(TPoint{X, Y});
    FIsInSelfRect = PtInRect(BoundsRect(), Q);
    if (FIsInSelfRect) {
      FCurrentX = Q.X;
      FCurrentY = Q.Y;
    }
  }

  FSelected = FGrabIndex >= 0 || FIsInSelfRect;
  if (!FSelected || !P) return;
  if (!StartOperation(FGrabIndex >= 0 ? okResize : okMove, FGrabIndex, false)) return;
  if (Constrained()) StartConstrainedDrag();

  if (Shift.Contains(ssCtrl)) {
    for (int I = 0; I < P->ControlCount(); ++I) {
      auto* E = dynamic_cast<TkxBaseDragResize*>(P->Controls(I));
      if (E && E != this && E->FSelected) {
        E->FMousethrough = true;
        FMousethrough = true;
        break;
      }
    }
    return;
  }

  for (int I = 0; I < P->ControlCount(); ++I) {
    if (auto* E = dynamic_cast<TkxBaseDragResize*>(P->Controls(I))) {
      E->FMousethrough = false;
      if (E != this) E->SetSelected(false);
    }
  }
  Invalidate();
  // The parent's client area on the screen, kept so while the parent or the window
  // moves or changes size during the drag.
  ClipCursorToClientArea(P);
}

void TkxBaseDragResize::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!Self.Alive() || FExitMouseEvent || FDispOnly) return;
  if (FGroupPress) {
    const TPoint Q = FGroupPressByHandle ? TPoint{X, Y} : ClientToParent(TPoint{X, Y});
    if (TkxElementGroup* G = ElementGroupOf(Parent())) G->ElementDragged(*this, Shift, Q);
    return;
  }

  if (FGrabIndex == -1) {
    if (!FIsInSelfRect) return;
    const TPoint Q = ClientToParent(TPoint{X, Y});
    const int32_t DX = WrapSub(Q.X, FCurrentX);
    const int32_t DY = WrapSub(Q.Y, FCurrentY);

    auto* Box = FParentIsScrBox && FSelected ? dynamic_cast<TScrollingWinControl*>(Parent()) : nullptr;
    if (Box) {
      // Scrolled down and dragged up (or left) at the top (left) edge: scroll back,
      // growing the range so the element's far side stays reachable.
      TControlScrollBar& HS = Box->HorzScrollBar();
      TControlScrollBar& VS = Box->VertScrollBar();
      const int32_t HPos = HS.Position(), VPos = VS.Position();
      const int32_t HRange = HS.Range(), VRange = VS.Range();
      const int32_t S = FGrabHandleSize;
      if (DY < 0 && VPos > 0) {
        if (WrapAdd(WrapAdd(Top(), Height()), S) >= Box->ClientHeight()) VS.SetRange(WrapSub(VRange, DY));
        if (Top() <= 0) VS.SetPosition(WrapAdd(VPos, DY));
      }
      if (DX <= 0 && HPos > 0) {
        if (WrapAdd(WrapAdd(Left(), Width()), S) >= Box->ClientWidth()) HS.SetRange(WrapSub(HRange, DX));
        if (Left() <= 0) HS.SetPosition(WrapAdd(HPos, DX));
      }
    }

    if (FOptions && FOptions->Dragging) {
      ConstrainedDragTo(Q, Shift);
      if (!Self.Alive()) return;
    } else {
      const TExtent E = MoveBy(Extent(), DX, DY, GridStep());
      SetBounds(E.Left, E.Top, E.Width, E.Height);
    }
    FCurrentX = Snapped(Q.X);
    FCurrentY = Snapped(Q.Y);
    return;
  }

  // Resize: (X, Y) comes from the grabbed handle, in parent coordinates.
  if (FOptions && FOptions->Dragging) {
    ConstrainedDragTo(TPoint{X, Y}, Shift);
    if (!Self.Alive()) return;
    FCurrentX = Snapped(X);
    FCurrentY = Snapped(Y);
    return;
  }
  const int32_t DX = WrapSub(X, FCurrentX);
  const int32_t DY = WrapSub(Y, FCurrentY);
  if (!IsHandle(FGrabIndex)) return;
  const TExtent E = ResizeByHandle(FGrabIndex, Extent(), DX, DY, GridStep());
  SetBounds(E.Left, E.Top, E.Width, E.Height);
  FCurrentX = Snapped(X);
  FCurrentY = Snapped(Y);
}

void TkxBaseDragResize::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  ++FReleaseCount;
  const TControlWatch Self(this);
  // The release steps run even when the host's handler throws: the operation must end
  // and the pointer must be freed. The exception goes on after them.
  std::exception_ptr Thrown;
  try {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
  } catch (...) {
    Thrown = std::current_exception();
  }
  if (!Self.Alive() || FExitMouseEvent) {
    if (Thrown) std::rethrow_exception(Thrown);
    return;
  }
  if (FGroupPress) {
    // The group took the press: its release ends the group's operation, not one of ours.
    FGroupPress = false;
    const TPoint Q = FGroupPressByHandle ? TPoint{X, Y} : ClientToParent(TPoint{X, Y});
    if (TkxElementGroup* G = ElementGroupOf(Parent())) G->ElementReleased(*this, Shift, Q);
    if (Thrown) std::rethrow_exception(Thrown);
    return;
  }

  // A display-only element changes no bounds, but a drag it was switched to mid-way
  // still ends here, so the pointer is never left confined.
  if (!FDispOnly) {
    const int32_t G = GridStep();
    if (FGrabIndex == -1) {
      if (FIsInSelfRect) SetBounds(Snapped(Left()), Snapped(Top()), Width(), Height());
      auto* Box = FParentIsScrBox ? dynamic_cast<TScrollingWinControl*>(Parent()) : nullptr;
      if (Box) {
        const int32_t HPos = Box->HorzScrollBar().Position();
        const int32_t VPos = Box->VertScrollBar().Position();
        if (HPos > 0 || VPos > 0) {
          // The ranges become the extent of all elements, in content coordinates.
          int32_t MaxRight = 0, MaxBottom = 0;
          for (int I = 0; I < Box->ControlCount(); ++I)
            if (auto* E = dynamic_cast<TkxBaseDragResize*>(Box->Controls(I))) {
              MaxRight = std::max(MaxRight, WrapAdd(WrapAdd(E->Left(), HPos), E->Width()));
              MaxBottom = std::max(MaxBottom, WrapAdd(WrapAdd(E->Top(), VPos), E->Height()));
            }
          Box->HorzScrollBar().SetRange(MaxRight);
          Box->VertScrollBar().SetRange(MaxBottom);
        }
        Box->SetAutoScroll(FParentAutoScr);
      }
    } else {
      // At least one grid step each way.
      const TExtent E = SettleResize(Extent(), G);
      SetBounds(E.Left, E.Top, E.Width, E.Height);
    }
  }
  // A negative extent left by the operation is turned the right way out now, as the
  // next paint would do: an element lying wholly outside the parent is never painted,
  // and would stay inside out and out of reach.
  if (Parent()) TurnRightWayOut();
  EndOperation();
  // An extent of exactly 0 left by the operation (a resize cut short by deselection,
  // or a size of 0 written during a move) is one no paint repairs: it would leave an
  // element nobody can see or grab. The bounds pass once more, now outside the
  // operation, so the minimum-size correction applies.
  if (Parent() && (Width() == 0 || Height() == 0)) SetBounds(Left(), Top(), Width(), Height());
  FinishOperation(false);
  if (Thrown) std::rethrow_exception(Thrown);
}

void TkxBaseDragResize::DoContextPopup(TPoint MousePos, bool& Handled) {
  const TControlWatch Self(this);
  TGraphicControl::DoContextPopup(MousePos, Handled);
  if (!Self.Alive()) return;
  TPopupMenu* Menu = PopupMenu();
  if (!Menu) return;
  // A lasting change: the layer never opens this menu by itself again.
  Menu->SetAutoPopup(false);
  if (FSelected) {
    const TPoint P = ClientToScreen(MousePos);
    Menu->Popup(P.X, P.Y);
  } else {
    Handled = true;
  }
}

}  // namespace components
