// The element: construction, properties, its adornments and their layout. The mouse is
// in kxBaseDragResizeMouse.cpp, bounds, painting and stacking in
// kxBaseDragResizeBounds.cpp, the pure geometry in kxGrabGeometry.cpp.
#include "components/kxBaseDragResize_p.h"

#include <algorithm>
#include <initializer_list>

#include "platform/Forms.h"
#include "platform/Geometry.h"
#include "platform/Windows.h"

namespace components {

using namespace platform;

TkxBaseDragResize::TkxBaseDragResize(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetParentColor(false);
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

void TkxBaseDragResize::CanvasCreated(TCanvas& ACanvas) { ACanvas.Brush().SetStyle(bsClear); }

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
      H->FElement = nullptr;
      H = nullptr;
    }
  if (FOptions)
    for (TkxSnapGuideLine*& L : FOptions->GuideLines)
      if (L && static_cast<const TComponent*>(L) == AComponent) L = nullptr;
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

void TkxBaseDragResize::ChangeScale(int32_t M, int32_t D) {
  if (M == D || M <= 0 || D <= 0) return;
  // The size first: the bounds' layout pass places the handles by it.
  SetGrabHandleSize(std::max(1, MulDiv(FGrabHandleSize, M, D)));
  TGraphicControl::ChangeScale(M, D);
  UpdateGrabHandles();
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

void TkxBaseDragResize::SetGroupMember(bool V) {
  if (V == FGroupMember) return;
  FGroupMember = V;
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
  if (FOperateMouse && AParent != Parent()) {
    EndOperation();
    const TControlWatch Self(this);
    if (!FinishOperation(false) || !Self.Alive()) return;
  }
  TGraphicControl::SetParent(AParent);
  TWinControl* P = Parent();
  if (!P || FRubberBand) return;

  // First parenting (or the first since a container destroyed the adornments): the
  // adornments, hidden and unplaced, above the element in the same parent. The notice
  // goes out once in the element's life.
  ReserveComponents(ComponentCount() + kAdornmentCount);
  FRubberBand = new TkxBaseRubberBand(this);
  FRubberBand->SetParent(P);
  FRubberBand->Brush().SetStyle(bsClear);
  FRubberBand->Pen().SetWidth(1);
  FRubberBand->Pen().SetStyle(psDot);
  FRubberBand->SetVisible(false);
  for (int I = 0; I < kHandleCount; ++I) {
    auto* H = new TkxBaseGrabHandle(this);
    H->FHandleIndex = static_cast<int8_t>(I);
    H->Brush().SetColor(FGrabBrushColor);
    H->SetParent(P);
    H->SetWidth(FGrabHandleSize);
    H->SetHeight(FGrabHandleSize);
    H->SetVisible(false);
    H->SetCursor(HandleCursor(I));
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

void TkxBaseDragResize::CalcGrabPoints(TRect R) { FGrabPoints = GrabPoints(R, FGrabHandleSize); }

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
  if (FGroupMember) {
    for (TkxBaseGrabHandle* H : FGrabHandle)
      if (H) H->SetVisible(false);
    return;
  }

  CalcGrabPoints(Bounds(Left(), Top(), Width(), Height()));
  for (size_t I = 0; I < kHandleCount; ++I)
    if (TkxBaseGrabHandle* H = FGrabHandle[I]) {
      H->SetLeft(FGrabPoints[I].X);
      H->SetTop(FGrabPoints[I].Y);
      H->SetVisible(Show);
    }
  if (!Show) return;

  auto Hide = [this](std::initializer_list<THandleIndex> Indices) {
    for (THandleIndex I : Indices)
      if (FGrabHandle[I]) FGrabHandle[I]->SetVisible(false);
  };
  auto Repaint = [this](std::initializer_list<THandleIndex> Indices) {
    for (THandleIndex I : Indices)
      if (FGrabHandle[I]) FGrabHandle[I]->Invalidate();
  };
  if (FGrabCornerOnly) {
    Hide({hiTop, hiRight, hiBottom, hiLeft});
  } else if (FGrabHorzOnly) {
    Hide({hiTopLeft, hiTop, hiTopRight, hiBottomRight, hiBottom, hiBottomLeft});
    Repaint({hiRight, hiLeft});
  } else if (FGrabVertOnly) {
    Hide({hiTopLeft, hiTopRight, hiRight, hiBottomRight, hiBottomLeft, hiLeft});
    Repaint({hiTop, hiBottom});
  }
}

}  // namespace components
