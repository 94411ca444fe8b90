// The element's bounds rules, its paint (turning it the right way out), the draw frame
// and the stacking of the element with its adornments.
#include "components/kxBaseDragResize_p.h"

#include "platform/Forms.h"

namespace components {

using namespace platform;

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
    if (FSelected) FGrabIndex = MirrorHorz(FGrabIndex);
  }
  if (Height() < 0) {
    FInverseVert = !FInverseVert;
    SetHeight(WrapNeg(Height()));
    SetTop(WrapSub(Top(), Height()));
    if (FSelected) FGrabIndex = MirrorVert(FGrabIndex);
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
  for (size_t I = 0; I < kHandleCount; ++I) {
    // Re-read each time: the queue's turn may have destroyed a handle, or the element.
    if (TkxBaseGrabHandle* H = FGrabHandle[I]) H->BringToFront();
    Application->ProcessMessages();
    if (!Self.Alive()) return;
  }
}

void TkxBaseDragResize::AdornmentsToFront() {
  if (FRubberBand) FRubberBand->BringToFront();
  for (TkxBaseGrabHandle* H : FGrabHandle)
    if (H) H->BringToFront();
}

void TkxBaseDragResize::SendToBack(TGraphicControl* AControl) {
  const TControlWatch Self(this);
  // AControl is used after the queue's turns; it may be gone by then.
  const TControlWatch Other(AControl);
  for (size_t I = kHandleCount; I-- > 0;) {
    if (TkxBaseGrabHandle* H = FGrabHandle[I]) H->SendToBack();
    Application->ProcessMessages();
    if (!Self.Alive()) return;
  }
  if (AControl && Other.Alive()) AControl->SendToBack();
  if (FRubberBand) FRubberBand->SendToBack();
  TControl::SendToBack();
}

}  // namespace components
