#include "components/kxBaseAdornments.h"

#include <exception>
#include <stdexcept>

namespace components {

using namespace platform;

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
  if (auto* E = dynamic_cast<TAdornmentOwner*>(Owner())) E->AdornmentGone(this);
}

void TkxBaseRubberBand::VisibleChanging() {
  TShape::VisibleChanging();
  if (auto* E = dynamic_cast<TAdornmentOwner*>(Owner())) E->AdornmentVisibilityChanged();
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

TkxBaseGrabHandle::TkxBaseGrabHandle(TComponent* AOwner, TAdornmentOwner* AElement)
    : TShape(AOwner), FElement(AElement) {
  if (!AOwner || !AElement) throw std::invalid_argument("TkxBaseGrabHandle needs the element that owns it");
  Brush().SetStyle(bsSolid);
  Brush().SetColor(clWhite);
  Pen().SetColor(clBlack);
  Pen().SetWidth(2);
  Pen().SetStyle(psSolid);
}

TkxBaseGrabHandle::~TkxBaseGrabHandle() {
  if (FElement) FElement->AdornmentGone(this);
}

void TkxBaseGrabHandle::WndProc(TMessage& Message) {
  if (Message.Msg == CM_HITTEST && FElement && FElement->HandlesLetMouseThrough()) {
    Message.Result = 0;
    return;
  }
  TShape::WndProc(Message);
}

void TkxBaseGrabHandle::VisibleChanging() {
  TShape::VisibleChanging();
  if (FElement) FElement->AdornmentVisibilityChanged();
}

void TkxBaseGrabHandle::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  const uint32_t ReleasesAtPress = FElement ? FElement->ReleaseCount() : 0;
  TShape::MouseDown(Button, Shift, X, Y);
  if (!Self.Alive() || !FElement) return;
  // The handler took the mouse away and the release it sent came first: the press is
  // over before it reaches the element.
  if (FElement->ReleaseCount() != ReleasesAtPress) return;
  FElement->HandlePressed(FHandleIndex, Button, Shift, ClientToParent(TPoint{X, Y}));
}

void TkxBaseGrabHandle::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TShape::MouseMove(Shift, X, Y);
  if (Self.Alive() && FElement) FElement->HandleMoved(Shift, ClientToParent(TPoint{X, Y}));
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
  if (Self.Alive() && FElement) {
    try {
      FElement->HandleReleased(Button, Shift, ClientToParent(TPoint{X, Y}));
    } catch (...) {
      if (!Thrown) throw;
      // Both handlers failed; only one exception can go on, so the element's is
      // reported here and the handle's goes on below.
      ReportHandlerException(Self.Alive() ? this : nullptr);
    }
  }
  if (Thrown) std::rethrow_exception(Thrown);
}

}  // namespace components
