#include "components/kxBaseDragResize.h"

#include <algorithm>
#include <initializer_list>
#include <exception>
#include <stdexcept>

#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Windows.h"

namespace components {

using namespace platform;

namespace {

constexpr TCursor kHandleCursor[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE,
                                      crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
// The handle that lies under the pointer once the element is turned the right way out
// again, by the handle that was grabbed.
constexpr int32_t kMirrorHorz[8] = {2, 1, 0, 7, 6, 5, 4, 3};
constexpr int32_t kMirrorVert[8] = {6, 5, 4, 3, 2, 1, 0, 7};

int32_t Remap(const int32_t (&Table)[8], int32_t Index) {
  return Index >= 0 && Index < 8 ? Table[Index] : Index;
}

TkxBaseDragResize* RequireElement(TkxBaseDragResize* AOwner) {
  if (!AOwner) throw std::invalid_argument("TkxBaseGrabHandle needs the element that owns it");
  return AOwner;
}

}  // namespace

// ---------------------------------------------------------------------------------
// TkxBaseRubberBand

TkxBaseRubberBand::TkxBaseRubberBand(TComponent* AOwner) : TShape(AOwner) {
  Brush().SetStyle(bsClear);
  Pen().SetColor(clBlack);
  Pen().SetWidth(1);
  Pen().SetStyle(psDot);
}

TkxBaseRubberBand::~TkxBaseRubberBand() {
  // Let the element forget the band while both are still whole.
  if (auto* E = dynamic_cast<TkxBaseDragResize*>(Owner())) E->ForgetAdornment(this);
}

void TkxBaseRubberBand::VisibleChanging() {
  TShape::VisibleChanging();
  if (auto* E = dynamic_cast<TkxBaseDragResize*>(Owner())) E->FAdornmentsHidden = false;
}

void TkxBaseRubberBand::WndProc(TMessage& Message) {
  if (Message.Msg == CM_HITTEST) {
    Message.Result = 0;
    return;
  }
  TShape::WndProc(Message);
}

// ---------------------------------------------------------------------------------
// TkxBaseGrabHandle

TkxBaseGrabHandle::TkxBaseGrabHandle(TkxBaseDragResize* AOwner)
    : TShape(RequireElement(AOwner)), FResizeBase(AOwner) {
  Brush().SetStyle(bsSolid);
  Brush().SetColor(clWhite);
  Pen().SetColor(clBlack);
  Pen().SetWidth(2);
  Pen().SetStyle(psSolid);
}

TkxBaseGrabHandle::~TkxBaseGrabHandle() {
  if (FResizeBase) FResizeBase->ForgetAdornment(this);
}

void TkxBaseGrabHandle::WndProc(TMessage& Message) {
  if (Message.Msg == CM_HITTEST && FResizeBase &&
      (FResizeBase->FMousethrough || FResizeBase->FExitMouseEvent)) {
    Message.Result = 0;
    return;
  }
  TShape::WndProc(Message);
}

void TkxBaseGrabHandle::VisibleChanging() {
  TShape::VisibleChanging();
  if (FResizeBase) FResizeBase->FAdornmentsHidden = false;
}

void TkxBaseGrabHandle::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  const uint32_t ReleasesAtPress = FResizeBase ? FResizeBase->FReleaseCount : 0;
  TShape::MouseDown(Button, Shift, X, Y);
  if (!Self.Alive() || !FResizeBase || !FResizeBase->FSelected) return;
  // The handler took the mouse away and the release it sent came first: the press is
  // over before it reaches the element.
  if (FResizeBase->FReleaseCount != ReleasesAtPress) return;
  const TPoint P = ClientToParent(TPoint{X, Y});
  // The element is told which handle the press comes from: on a small element the grab
  // rectangles overlap, and the handle the user pressed must be the one that resizes.
  TkxBaseDragResize* E = FResizeBase;
  const TControlWatch Element(E);
  const int8_t Outer = E->FPassingHandle;
  E->FPassingHandle = FHandleIndex;
  try {
    E->MouseDown(Button, Shift, P.X, P.Y);
  } catch (...) {
    if (Element.Alive()) E->FPassingHandle = Outer;
    throw;
  }
  if (Element.Alive()) E->FPassingHandle = Outer;
}

void TkxBaseGrabHandle::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TShape::MouseMove(Shift, X, Y);
  if (!Self.Alive() || !FResizeBase || !FResizeBase->FSelected) return;
  const TPoint P = ClientToParent(TPoint{X, Y});
  FResizeBase->MouseMove(Shift, P.X, P.Y);
}

void TkxBaseGrabHandle::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  // The release reaches the element even when the handle's own handler throws: the
  // operation must end and the pointer must be freed. The exception goes on after.
  std::exception_ptr Thrown;
  try {
    TShape::MouseUp(Button, Shift, X, Y);
  } catch (...) {
    Thrown = std::current_exception();
  }
  // A release also reaches an element deselected during its drag (by Selected or
  // DispOnly), so the operation it started ends and the pointer is freed.
  if (Self.Alive() && FResizeBase && (FResizeBase->FSelected || FResizeBase->FOperateMouse)) {
    const TPoint P = ClientToParent(TPoint{X, Y});
    try {
      FResizeBase->MouseUp(Button, Shift, P.X, P.Y);
    } catch (...) {
      if (!Thrown) throw;
      // Both handlers failed; only one exception can go on, so the element's is
      // reported here and the handle's goes on below.
      ReportHandlerException(Self.Alive() ? this : nullptr);
    }
  }
  if (Thrown) std::rethrow_exception(Thrown);
}

// ---------------------------------------------------------------------------------
// TkxBaseDragResize: construction, properties

TkxBaseDragResize::TkxBaseDragResize(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetParentColor(false);
  Canvas()->Brush().SetStyle(bsClear);
  SetWidth(100);
  SetHeight(100);
  FOperateMouse = false;
  FEnabledUseMsg = false;
  FSelected = false;
  FMousethrough = false;
  FMoveOnly = false;
  FDispOnly = false;
  FInverseDisp = false;
  FAntiAliasing = true;
  FParentIsScrBox = false;
  FExitMouseEvent = false;
  FZoomValue = 100;
  FGrabHandleSize = 8;
  FGrabBrushColor = clWhite;
  FGrabCornerOnly = false;
  FGrabHorzOnly = false;
  FGrabVertOnly = false;
  FGrabIndex = -1;
  FIsInSelfRect = false;
  FInverseHolz = false;
  FInverseVert = false;
  SetCursor(crSizeAll);
}

TkxBaseDragResize::~TkxBaseDragResize() {
  // A drag cut short by the element's end must not leave the pointer confined.
  if (FOperateMouse) ClipCursor(nullptr);
  DestroyComponents();
}

void TkxBaseDragResize::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  ForgetAdornment(AComponent);
}

void TkxBaseDragResize::ForgetAdornment(const TComponent* AComponent) {
  // The adornments can go before the element (their container destroys them, or a
  // host takes them over); no entry may dangle. Each adornment's destructor calls this
  // while it is still whole, so only live entries are ever compared here.
  if (FRubberBand && static_cast<const TComponent*>(FRubberBand) == AComponent) FRubberBand = nullptr;
  for (TkxBaseGrabHandle*& H : FGrabHandle)
    if (H && static_cast<const TComponent*>(H) == AComponent) {
      H->FResizeBase = nullptr;
      H = nullptr;
    }
}

void TkxBaseDragResize::SetGrabBrushColor(TColor V) {
  // Stored even before the adornments exist; the handles are made with it.
  if (V == FGrabBrushColor) return;
  FGrabBrushColor = V;
  for (TkxBaseGrabHandle* H : FGrabHandle)
    if (H) H->Brush().SetColor(V);
}

void TkxBaseDragResize::SetGrabHandleSize(int32_t V) {
  // Stored even before the adornments exist; the handles are made with it. The grab
  // points follow at the next layout pass.
  if (V == FGrabHandleSize) return;
  FGrabHandleSize = V;
  for (TkxBaseGrabHandle* H : FGrabHandle)
    if (H) {
      H->SetWidth(V);
      H->SetHeight(V);
    }
}

void TkxBaseDragResize::SetGrabCornerOnly(bool V) {
  if (V == FGrabCornerOnly) return;
  FGrabCornerOnly = V;
  FGrabHorzOnly = false;
  FGrabVertOnly = false;
  UpdateGrabHandles();
}

void TkxBaseDragResize::SetGrabHorzOnly(bool V) {
  if (V == FGrabHorzOnly) return;
  FGrabHorzOnly = V;
  FGrabCornerOnly = false;
  FGrabVertOnly = false;
  UpdateGrabHandles();
}

void TkxBaseDragResize::SetGrabVertOnly(bool V) {
  if (V == FGrabVertOnly) return;
  FGrabVertOnly = V;
  FGrabCornerOnly = false;
  FGrabHorzOnly = false;
  UpdateGrabHandles();
}

void TkxBaseDragResize::SetSelected(bool V) {
  if (V == FSelected) return;
  FSelected = V;
  // A drag under way loses its handle or move state; later moves change nothing.
  if (!FSelected || FDispOnly) {
    FGrabIndex = -1;
    FIsInSelfRect = false;
  }
  UpdateGrabHandles();
  Invalidate();
}

void TkxBaseDragResize::SetMoveOnly(bool V) {
  if (V == FMoveOnly) return;
  FMoveOnly = V;
  // Acts on the handles directly; the repaint's layout pass settles them.
  for (TkxBaseGrabHandle* H : FGrabHandle)
    if (H) H->SetVisible(!V);
  Invalidate();
}

void TkxBaseDragResize::SetDispOnly(bool V) {
  if (V == FDispOnly) return;
  FDispOnly = V;
  if (V) {
    SetSelected(false);
    SetCursor(crDefault);
  } else {
    SetCursor(crSizeAll);
  }
}

void TkxBaseDragResize::SetAntiAliasing(bool V) {
  if (V == FAntiAliasing) return;
  FAntiAliasing = V;
  Invalidate();
}

// ---------------------------------------------------------------------------------
// Adornments

void TkxBaseDragResize::SetParent(TWinControl* AParent) {
  // Leaving the parent mid-drag ends the drag: the release would no longer reach the
  // element, and the pointer must not stay confined to the old parent.
  if (FOperateMouse && AParent != Parent()) EndOperation();
  TGraphicControl::SetParent(AParent);
  TWinControl* P = Parent();
  if (!P || FRubberBand) return;

  // First parenting (or the first since a container destroyed the adornments): the
  // adornments, hidden and unplaced, above the element in the same parent. The notice
  // goes out once in the element's life.
  ReserveComponents(ComponentCount() + 9);
  FRubberBand = new TkxBaseRubberBand(this);
  FRubberBand->SetParent(P);
  FRubberBand->Brush().SetStyle(bsClear);
  FRubberBand->Pen().SetWidth(1);
  FRubberBand->Pen().SetStyle(psDot);
  FRubberBand->SetVisible(false);
  for (int I = 0; I < 8; ++I) {
    auto* H = new TkxBaseGrabHandle(this);
    H->FHandleIndex = static_cast<int8_t>(I);
    H->Brush().SetColor(FGrabBrushColor);
    H->SetParent(P);
    H->SetWidth(FGrabHandleSize);
    H->SetHeight(FGrabHandleSize);
    H->SetVisible(false);
    H->SetCursor(kHandleCursor[I]);
    FGrabHandle[static_cast<size_t>(I)] = H;
  }

  if (auto* Box = dynamic_cast<TScrollBox*>(P)) {
    FParentIsScrBox = true;
    FParentAutoScr = Box->AutoScroll();
  } else {
    FParentIsScrBox = false;
  }

  if (!FEnabledUseMsg) {
    FEnabledUseMsg = true;
    PostMessageW(P->Handle(), WM_DRAGRESIZE_PARENTED,
                 reinterpret_cast<WPARAM>(static_cast<TkxBaseDragResize*>(this)), 0);
  }
}

void TkxBaseDragResize::CalcGrabPoints(TRect R) {
  const int32_t H = FGrabHandleSize / 2;
  const int32_t MX = WrapAdd(R.Left, WrapSub(R.Right, R.Left) / 2);
  const int32_t MY = WrapAdd(R.Top, WrapSub(R.Bottom, R.Top) / 2);
  const int32_t L = WrapSub(R.Left, H), T = WrapSub(R.Top, H);
  const int32_t Rt = WrapSub(R.Right, H), B = WrapSub(R.Bottom, H);
  const int32_t CX = WrapSub(MX, H), CY = WrapSub(MY, H);
  FGrabPoints = {TPoint{L, T}, TPoint{CX, T}, TPoint{Rt, T}, TPoint{Rt, CY},
                 TPoint{Rt, B}, TPoint{CX, B}, TPoint{L, B}, TPoint{L, CY}};
}

void TkxBaseDragResize::UpdateGrabHandles() {
  if (!FRubberBand) return;
  if (!FSelected) {
    if (FAdornmentsHidden) return;
    FRubberBand->SetVisible(false);
    for (TkxBaseGrabHandle* H : FGrabHandle)
      if (H) H->SetVisible(false);
    FAdornmentsHidden = true;
    return;
  }
  FRubberBand->SetBounds(Left(), Top(), Width(), Height());
  const bool Show = Visible() && !FDispOnly;
  FRubberBand->SetVisible(Show);
  if (FMoveOnly) return;

  CalcGrabPoints(Bounds(Left(), Top(), Width(), Height()));
  for (size_t I = 0; I < 8; ++I)
    if (TkxBaseGrabHandle* H = FGrabHandle[I]) {
      H->SetLeft(FGrabPoints[I].X);
      H->SetTop(FGrabPoints[I].Y);
      H->SetVisible(Show);
    }
  if (!Show) return;

  auto Hide = [this](std::initializer_list<size_t> Indices) {
    for (size_t I : Indices)
      if (FGrabHandle[I]) FGrabHandle[I]->SetVisible(false);
  };
  auto Repaint = [this](std::initializer_list<size_t> Indices) {
    for (size_t I : Indices)
      if (FGrabHandle[I]) FGrabHandle[I]->Invalidate();
  };
  if (FGrabCornerOnly) {
    Hide({1, 3, 5, 7});
  } else if (FGrabHorzOnly) {
    Hide({0, 1, 2, 4, 5, 6});
    Repaint({3, 7});
  } else if (FGrabVertOnly) {
    Hide({0, 2, 3, 4, 6, 7});
    Repaint({1, 5});
  }
}

// ---------------------------------------------------------------------------------
// Messages and mouse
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

void TkxBaseDragResize::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HITTEST:
      if (FMousethrough || FExitMouseEvent) {
        Message.Result = 0;
        return;
      }
      TGraphicControl::WndProc(Message);
      return;
    case CM_VISIBLECHANGED:
      TGraphicControl::WndProc(Message);
      UpdateGrabHandles();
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
      if (Self.Alive() && !FExitMouseEvent && OnDblClick()) EndOperation();
      if (Thrown) std::rethrow_exception(Thrown);
      return;
    }
    default:
      TGraphicControl::WndProc(Message);
  }
}

int32_t TkxBaseDragResize::GridStep() const {
  const int32_t G = FZoomValue / 100;
  return G >= 1 ? G : 1;
}

int32_t TkxBaseDragResize::Snapped(int32_t V) const {
  const int32_t G = GridStep();
  return (V / G) * G;
}

void TkxBaseDragResize::EndOperation() {
  ClipCursor(nullptr);
  FGrabIndex = -1;
  FIsInSelfRect = false;
  FOperateMouse = false;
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
    const int32_t S = FGrabHandleSize;
    const int32_t Side = WrapAdd(WrapAdd(S, S), 2);
    auto Grabs = [&](size_t I) {
      const TkxBaseGrabHandle* H = FGrabHandle[I];
      return H && H->Visible() &&
             PtInRect(Bounds(WrapSub(FGrabPoints[I].X, 1), WrapSub(FGrabPoints[I].Y, 1), Side, Side), TPoint{X, Y});
    };
    // The handle that passed the press on resizes; the lowest index decides only for a
    // point that handle's own grab rectangle does not hold.
    const auto Passing = static_cast<size_t>(FPassingHandle);
    if (Passing < 8 && Grabs(Passing)) {
      FGrabIndex = FPassingHandle;
    } else {
      for (size_t I = 0; I < 8; ++I)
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

    // The far edges snap to the grid; the size stays.
    const int32_t Right = Snapped(WrapAdd(WrapAdd(Left(), DX), Width()));
    const int32_t Bottom = Snapped(WrapAdd(WrapAdd(Top(), DY), Height()));
    SetBounds(WrapSub(Right, Width()), WrapSub(Bottom, Height()), Width(), Height());
    FCurrentX = Snapped(Q.X);
    FCurrentY = Snapped(Q.Y);
    return;
  }

  // Resize: (X, Y) comes from the grabbed handle, in parent coordinates.
  const int32_t DX = WrapSub(X, FCurrentX);
  const int32_t DY = WrapSub(Y, FCurrentY);
  int32_t L = Left(), T = Top(), W = Width(), H = Height();
  switch (FGrabIndex) {
    case 0: L = WrapAdd(L, DX); T = WrapAdd(T, DY); break;
    case 1: T = WrapAdd(T, DY); break;
    case 2: T = WrapAdd(T, DY); W = WrapAdd(W, DX); break;
    case 3: W = WrapAdd(W, DX); break;
    case 4: W = WrapAdd(W, DX); H = WrapAdd(H, DY); break;
    case 5: H = WrapAdd(H, DY); break;
    case 6: L = WrapAdd(L, DX); H = WrapAdd(H, DY); break;
    case 7: L = WrapAdd(L, DX); break;
    default: return;
  }
  // A moving left (top) edge keeps the right (bottom) edge where it is.
  L = Snapped(L);
  T = Snapped(T);
  W = Snapped(WrapAdd(WrapSub(Left(), L), W));
  H = Snapped(WrapAdd(WrapSub(Top(), T), H));
  SetBounds(L, T, W, H);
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
      const int32_t L = Snapped(Left()), T = Snapped(Top());
      int32_t W = Width(), H = Height();
      if (L < Left()) W = WrapAdd(W, WrapSub(Left(), L));
      if (T < Top()) H = WrapAdd(H, WrapSub(Top(), T));
      W = Snapped(W);
      if (W < G) W = G;
      H = Snapped(H);
      if (H < G) H = G;
      SetBounds(L, T, W, H);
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

// ---------------------------------------------------------------------------------
// Bounds, painting, draw frame, stacking

void TkxBaseDragResize::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  TWinControl* P = Parent();
  if (!P) return;

  // Skipped only for an element of height 0 or less that lies wholly below the client
  // area and above its top at once.
  const int32_t CW = P->ClientWidth(), CH = P->ClientHeight();
  if (Top() < CH || WrapAdd(Top(), Height()) > 0 || WrapAdd(Left(), Width()) < 0 || Left() > CW)
    UpdateGrabHandles();

  // Outside a mouse operation an empty size becomes one pixel; the second pass runs
  // through the virtual slot and finds positive sizes.
  if (!FOperateMouse && (AWidth <= 0 || AHeight <= 0)) {
    if (AWidth < 2) AWidth = 1;
    if (AHeight < 2) AHeight = 1;
    SetBounds(ALeft, ATop, AWidth, AHeight);
  }
}

void TkxBaseDragResize::Paint() {
  TGraphicControl::Paint();
  if (!Parent()) return;

  // A negative extent is turned positive over the same span; the grabbed handle becomes
  // its mirror, which is the one now under the pointer.
  TurnRightWayOut();
  UpdateGrabHandles();
  DrawRoutine(Canvas(), nullptr, 0, 0);
}

void TkxBaseDragResize::TurnRightWayOut() {
  if (Width() < 0) {
    FInverseHolz = !FInverseHolz;
    SetWidth(WrapNeg(Width()));
    SetLeft(WrapSub(Left(), Width()));
    if (FSelected) FGrabIndex = Remap(kMirrorHorz, FGrabIndex);
  }
  if (Height() < 0) {
    FInverseVert = !FInverseVert;
    SetHeight(WrapNeg(Height()));
    SetTop(WrapSub(Top(), Height()));
    if (FSelected) FGrabIndex = Remap(kMirrorVert, FGrabIndex);
  }
}

void TkxBaseDragResize::DrawRoutine(TCanvas* ACanvas, TGPBitmap* AGPBitmap, int32_t AOffsetX, int32_t AOffsetY) {
  if (!ACanvas && !AGPBitmap) return;
  const TRect C = GetClientRect();
  const int32_t L = WrapAdd(C.Left, AOffsetX), R = WrapAdd(C.Right, AOffsetX);
  const int32_t T = WrapAdd(C.Top, AOffsetY), B = WrapAdd(C.Bottom, AOffsetY);
  const bool Horz = FInverseDisp && FInverseHolz;
  const bool Vert = FInverseDisp && FInverseVert;
  FDrawLeft = Horz ? R : L;
  FDrawRight = Horz ? L : R;
  FDrawWidth = Horz ? WrapNeg(Width()) : Width();
  FDrawTop = Vert ? B : T;
  FDrawBottom = Vert ? T : B;
  FDrawHeight = Vert ? WrapNeg(Height()) : Height();
  FDrawRect = Bounds(FDrawLeft, FDrawTop, FDrawWidth, FDrawHeight);
}

void TkxBaseDragResize::ResetInverseDisp() {
  FInverseHolz = false;
  FInverseVert = false;
}

void TkxBaseDragResize::BringToFront(TGraphicControl* AControl) {
  TControl::BringToFront();
  if (AControl) AControl->BringToFront();
  if (FRubberBand) FRubberBand->BringToFront();
  const TControlWatch Self(this);
  for (size_t I = 0; I < 8; ++I) {
    // Re-read each time: the queue's turn may have destroyed a handle, or the element.
    if (TkxBaseGrabHandle* H = FGrabHandle[I]) H->BringToFront();
    Application->ProcessMessages();
    if (!Self.Alive()) return;
  }
}

void TkxBaseDragResize::SendToBack(TGraphicControl* AControl) {
  const TControlWatch Self(this);
  // AControl is used after the queue's turns; it may be gone by then.
  const TControlWatch Other(AControl);
  for (size_t I = 8; I-- > 0;) {
    if (TkxBaseGrabHandle* H = FGrabHandle[I]) H->SendToBack();
    Application->ProcessMessages();
    if (!Self.Alive()) return;
  }
  if (AControl && Other.Alive()) AControl->SendToBack();
  if (FRubberBand) FRubberBand->SendToBack();
  TControl::SendToBack();
}

}  // namespace components
