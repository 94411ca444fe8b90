// The element's operations as transactions: the record, its events and the observers of
// the parent, the cancel by Escape, and the keyboard's nudges and resizes.
#include <algorithm>
#include <vector>

#include "components/kxBaseDragResize_p.h"
#include "platform/Geometry.h"
#include "platform/Windows.h"

namespace components {

using namespace platform;

namespace {
const TkxOperation kNoOperation;
const TNotifyEvent kNoEvent;
}  // namespace

// Once the block exists, Recording() is true even when nobody watches the parent, so storing one
// setting also switches on the record of later operations.
TkxBaseDragResize::TOptions& TkxBaseDragResize::Options() {
  if (!FOptions) FOptions = std::make_unique<TOptions>();
  return *FOptions;
}

const TkxOperation& TkxBaseDragResize::Operation() const { return FOptions ? FOptions->Operation : kNoOperation; }

const TNotifyEvent& TkxBaseDragResize::OnOperationStart() const { return FOptions ? FOptions->OnStart : kNoEvent; }
void TkxBaseDragResize::SetOnOperationStart(TNotifyEvent E) { Options().OnStart = std::move(E); }
const TNotifyEvent& TkxBaseDragResize::OnOperationEnd() const { return FOptions ? FOptions->OnEnd : kNoEvent; }
void TkxBaseDragResize::SetOnOperationEnd(TNotifyEvent E) { Options().OnEnd = std::move(E); }
const TNotifyEvent& TkxBaseDragResize::OnOperationCancel() const { return FOptions ? FOptions->OnCancel : kNoEvent; }
void TkxBaseDragResize::SetOnOperationCancel(TNotifyEvent E) { Options().OnCancel = std::move(E); }

bool TkxBaseDragResize::CancelOnEscape() const { return FOptions && FOptions->CancelOnEscape; }
// The setters compare with the effective value, so writing a default allocates no block: on a
// fresh element SetNudgeStep(1) changes nothing, while SetNudgeStep(5) creates it.
void TkxBaseDragResize::SetCancelOnEscape(bool V) {
  if (V != CancelOnEscape()) Options().CancelOnEscape = V;
}
bool TkxBaseDragResize::KeyboardEnabled() const { return FOptions && FOptions->KeyboardEnabled; }
void TkxBaseDragResize::SetKeyboardEnabled(bool V) {
  if (V != KeyboardEnabled()) Options().KeyboardEnabled = V;
}
// The fallbacks 1 and 10 must match the initialisers in TOptions, or creating the block for
// another setting would change the step.
int32_t TkxBaseDragResize::NudgeStep() const { return FOptions ? FOptions->NudgeStep : 1; }
void TkxBaseDragResize::SetNudgeStep(int32_t V) {
  if (V != NudgeStep()) Options().NudgeStep = V;
}
int32_t TkxBaseDragResize::NudgeStepLarge() const { return FOptions ? FOptions->NudgeStepLarge : 10; }
void TkxBaseDragResize::SetNudgeStepLarge(int32_t V) {
  if (V != NudgeStepLarge()) Options().NudgeStepLarge = V;
}

void TkxBaseDragResize::SetInverse(bool Holz, bool Vert) {
  if (Holz == FInverseHolz && Vert == FInverseVert) return;
  FInverseHolz = Holz;
  FInverseVert = Vert;
  Invalidate();
}

bool TkxBaseDragResize::Recording() const { return FOptions || OperationsWatched(Parent()); }

// False means that a handler or observer destroyed the element, and the caller must touch no
// member after it. An operation that is not recorded, or one already running, gives true.
bool TkxBaseDragResize::StartOperation(TkxOperationKind Kind, int32_t Handle, bool Keyboard) {
  if (FOperationRunning || !Recording()) return true;
  FOperationRunning = true;
  TkxOperation& Op = Options().Operation;
  Op = TkxOperation{};
  Op.Kind = Kind;
  Op.Handle = Kind == okResize ? Handle : hiNone;
  Op.Keyboard = Keyboard;
  Op.BoundsBefore = Op.BoundsAfter = BoundsRect();
  Op.InverseHolzBefore = Op.InverseHolzAfter = FInverseHolz;
  Op.InverseVertBefore = Op.InverseVertAfter = FInverseVert;
  const TControlWatch Self(this);
  // The handler is called through a copy, so it may replace the event or destroy the element while
  // it runs.
  if (const TNotifyEvent Handler = FOptions->OnStart) Handler(this);
  if (!Self.Alive()) return false;
  std::vector<TkxOperationObserver*> Observers;
  TWinControl* const P = Parent();
  OperationObservers(P, Observers);
  for (TkxOperationObserver* O : Observers) {
    // The list is a snapshot, so each observer is checked again in case an earlier one ended its
    // watch.
    if (Watching(P, O)) O->OperationStarted(*this);
    if (!Self.Alive()) return false;
  }
  return true;
}

bool TkxBaseDragResize::FinishOperation(bool Cancelled) {
  if (!FOperationRunning) return true;
  // Cleared before the events, so a nested call reports nothing twice. The release that follows an
  // Escape also finds it cleared and sends no end event after the cancel event.
  FOperationRunning = false;
  TkxOperation& Op = Options().Operation;
  Op.BoundsAfter = BoundsRect();
  Op.InverseHolzAfter = FInverseHolz;
  Op.InverseVertAfter = FInverseVert;
  const TControlWatch Self(this);
  if (const TNotifyEvent Handler = Cancelled ? FOptions->OnCancel : FOptions->OnEnd) Handler(this);
  if (!Self.Alive()) return false;
  std::vector<TkxOperationObserver*> Observers;
  TWinControl* const P = Parent();
  OperationObservers(P, Observers);
  for (TkxOperationObserver* O : Observers) {
    if (Watching(P, O)) {
      if (Cancelled)
        O->OperationCancelled(*this);
      else
        O->OperationEnded(*this);
    }
    if (!Self.Alive()) return false;
  }
  return true;
}

void TkxBaseDragResize::CancelDrag() {
  // The bounds and mirroring of the start come back; the pointer and the mouse go free.
  const TkxOperation& Op = Operation();
  // Copied before anything is ended, because Op refers to the live record, which a later operation
  // overwrites.
  const bool Holz = Op.InverseHolzBefore, Vert = Op.InverseVertBefore;
  const TRect Before = Op.BoundsBefore;
  // Without a running operation the record is empty or left from an earlier one, so its bounds
  // must not be restored.
  const bool Known = FOperationRunning;
  EndOperation();
  if (TControlHost* H = Host(); H && H->CaptureControl()) H->SetCaptureControl(nullptr);
  if (Known) {
    FInverseHolz = Holz;
    FInverseVert = Vert;
    SetBounds(Before.Left, Before.Top, Before.Width(), Before.Height());
    Invalidate();
  }
  // Comes after the bounds are restored, since FinishOperation reads BoundsAfter from the element.
  FinishOperation(true);
}

// The two cases exclude each other through FOperateMouse: Escape counts during a drag, the arrows
// outside one. A group member takes neither.
bool TkxBaseDragResize::WantsKeys() const {
  if (!FOptions || FGroupMember) return false;
  return (FOptions->CancelOnEscape && FOperateMouse && FOperationRunning) ||
         (FOptions->KeyboardEnabled && FSelected && !FDispOnly && !FOperateMouse);
}

// Returns whether the key is consumed, not whether anything moved. Ctrl resizes and Shift picks
// the large step, so with the defaults Ctrl+Shift+Right asks for 10 more pixels of width.
bool TkxBaseDragResize::KeyStep(int32_t Key, TShiftState Shift) {
  int32_t DX = 0, DY = 0;
  switch (Key) {
    case VK_LEFT: DX = -1; break;
    case VK_RIGHT: DX = 1; break;
    case VK_UP: DY = -1; break;
    case VK_DOWN: DY = 1; break;
    default: return false;
  }
  const int32_t Step = Shift.Contains(ssShift) ? NudgeStepLarge() : NudgeStep();
  const int32_t G = GridStep();
  const bool Resize = Shift.Contains(ssCtrl);
  // A resize the element does not allow still consumes the key, so the arrow is not passed on to
  // the base class.
  if (Resize && (FMoveOnly || (DX != 0 && FGrabVertOnly) || (DY != 0 && FGrabHorzOnly))) return true;
  if (Constrained()) {
    // Through the constraints, as a drag of the right (bottom) edge or of the body by one
    // step; a keyboard resize stops at one pixel instead of turning the element inside out.
    const TRect B = NormalisedBounds(*this);
    const TExtent Now{B.Left, B.Top, B.Width(), B.Height()};
    int64_t SX = int64_t{DX} * Step, SY = int64_t{DY} * Step;
    if (Resize) {
      // At width 8, a step of 10 to the left gives max(-10, 1 - 8) = -7, which leaves width 1.
      SX = std::max<int64_t>(SX, 1 - int64_t{Now.Width});
      SY = std::max<int64_t>(SY, 1 - int64_t{Now.Height});
    }
    const TPoint Delta{Clamp32(SX), Clamp32(SY)};
    const TkxConstraintSet C = ConstraintSet(Shift);
    const int32_t Handle = DX != 0 ? hiRight : hiBottom;
    // The direction of the key goes in as Ahead, so on that axis only lines strictly in front
    // attract. Otherwise an edge on a line at 100, nudged to 101, would be pulled back by the
    // default threshold of 5.
    const TkxConstrained R = Resize ? ConstrainedResize(Handle, Now, Delta, C, TPoint{DX, DY})
                                    : ConstrainedMove(Now, Delta, C, TPoint{DX, DY});
    // True also for a destroyed element: WndProc then just sets the result and returns, whereas
    // false would make it call the base class on a dead object.
    if (!StartOperation(Resize ? okResize : okMove, Resize ? Handle : hiNone, true)) return true;
    const TControlWatch Self(this);
    ApplyConstrained(R, FInverseHolz, FInverseVert, hiNone);
    if (Self.Alive()) FinishOperation(false);
    return true;
  }
  TExtent E = Extent();
  if (Resize) {
    // The right or bottom edge moves; at least one pixel (one grid step) stays.
    auto Grow = [&](int32_t Extent, int32_t D) {
      // The sum is made in 64 bits so a large step cannot overflow. With G = 1, width 4 and a step
      // of 10 to the left, N is -6 and is raised to 1.
      const int64_t N = int64_t{Extent} + int64_t{D} * Step;
      return Snap(static_cast<int32_t>(std::clamp<int64_t>(N, G, INT32_MAX)), G);
    };
    if (DX != 0) E.Width = Grow(E.Width, DX);
    if (DY != 0) E.Height = Grow(E.Height, DY);
  } else {
    // Both coordinates pass through Snap, so a sideways nudge also puts Top on the grid; the
    // resize above changes only the extent its key names.
    E.Left = Snap(Clamp32(int64_t{E.Left} + int64_t{DX} * Step), G);
    E.Top = Snap(Clamp32(int64_t{E.Top} + int64_t{DY} * Step), G);
  }
  if (!StartOperation(Resize ? okResize : okMove, Resize ? (DX != 0 ? hiRight : hiBottom) : hiNone, true)) return true;
  SetBounds(E.Left, E.Top, E.Width, E.Height);
  FinishOperation(false);
  return true;
}

}  // namespace components
