#include "components/kxBaseAdornments.h"

#include <exception>
#include <stdexcept>

#include "components/kxBaseDragResize.h"

namespace components {

using namespace platform;

namespace {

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
  TShape::MouseDown(Button, Shift, X, Y);
  if (!Self.Alive() || !FResizeBase || !FResizeBase->FSelected) return;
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
    FResizeBase->MouseUp(Button, Shift, P.X, P.Y);
  }
  if (Thrown) std::rethrow_exception(Thrown);
}

}  // namespace components
