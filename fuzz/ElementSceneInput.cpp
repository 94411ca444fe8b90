// The scene's input: the mouse as a window system routes it, the windows' moves,
// resizes, close requests and losses of focus or capture.
#include "ElementScene.h"

#include "ElementSceneSupport.h"

namespace fuzzing {

using namespace platform;


// Turns scripted user actions into backend calls, tracing each one and pumping messages after it
// so that its effects are dispatched before the next. Aimed mouse actions share one routine that
// picks the receiving window and keeps the button state. FHeld has a bit for each button that is
// down, FStale marks the ones whose press went to another program or whose hold was lost, and
// FGrabWindow is the window that took the first live press. That state routes later input and
// decides which calls are ignored: a press needs its button up, a release needs it down.
void TElementScene::Deliver(InputKind Kind, TAim A, TMouseButton B, bool Double) {
  FAim = A.Form == 1 && FForm2 ? 1 : 0;
  FPointer = A.P;
  const WindowId Aimed = WindowOf(FAim);
  const TRect AimRect = FBackend->ClientScreenRect(Aimed);
  // The aim is relative to the aimed form, so it goes through screen coordinates to reach the
  // receiver's own. With the aimed client area at (100, 50) and the receiver's at (300, 50), an
  // aim of (10, 20) is (110, 70) on the screen and (-190, 20) in the receiver.
  const TPoint Screen{WrapAdd(AimRect.Left, A.P.X), WrapAdd(AimRect.Top, A.P.Y)};
  // As a window system routes it: to the capture, else to the window a live button
  // was pressed in, else to the window under the pointer if it shows.
  WindowId W = FBackend->CaptureWindow();
  if (W == kNoWindow && LiveHeld()) W = FGrabWindow;
  // A capture or grab window counts only while it still exists. For kElsewhere the point stays in
  // screen coordinates.
  if (W == kNoWindow || !FBackend->WindowExists(W)) W = FBackend->WindowVisible(Aimed) ? Aimed : kElsewhere;
  TPoint Local = Screen;
  if (W != kElsewhere) {
    const TRect R = FBackend->ClientScreenRect(W);
    Local = TPoint{WrapSub(Screen.X, R.Left), WrapSub(Screen.Y, R.Top)};
  }
  if (W != Aimed) Trace("  (to %s)", W == kElsewhere ? "another program" : W == Win() ? "the main form" : "the second form");
  FBackend->MouseMove(W, Local);
  if (Double) {
    FBackend->DoubleClick(W, Local, B);
  } else if (Kind == InputKind::MouseDown) {
    FBackend->MouseDown(W, Local, B);
    // Read before FHeld gains this button, so that only the first live press sets FGrabWindow and
    // a second button pressed during the hold leaves it alone.
    const bool WasLive = LiveHeld();
    FHeld = static_cast<uint16_t>(FHeld | ButtonBit(B));
    if (W == kElsewhere)
      FStale = static_cast<uint16_t>(FStale | ButtonBit(B));  // another program's press
    else if (!WasLive)
      FGrabWindow = W;
  } else if (Kind == InputKind::MouseUp) {
    FBackend->MouseUp(W, Local, B);
    FHeld = static_cast<uint16_t>(FHeld & ~ButtonBit(B));
    FStale = static_cast<uint16_t>(FStale & ~ButtonBit(B));
    // With left and right both live, releasing one keeps the grab; releasing the other ends it.
    if (!LiveHeld()) FGrabWindow = kNoWindow;
  }
  // Any release ends the drag, once it is dispatched (a double click presses again
  // before it releases).
  if (Double || Kind == InputKind::MouseUp) FReleased = true;
}

void TElementScene::Move(TAim A) {
  Trace("move to (%d, %d) of the %s", A.P.X, A.P.Y, FormName(A.Form));
  Deliver(InputKind::MouseMove, A, mbLeft);
  Pump();
}

void TElementScene::Press(TAim A, TMouseButton B) {
  if (FHeld & ButtonBit(B)) return;
  Trace("press %s at (%d, %d) of the %s", ButtonName(B), A.P.X, A.P.Y, FormName(A.Form));
  Deliver(InputKind::MouseDown, A, B);
  Pump();
}

void TElementScene::Release(TAim A, TMouseButton B) {
  if (!(FHeld & ButtonBit(B))) return;
  Trace("release %s at (%d, %d) of the %s", ButtonName(B), A.P.X, A.P.Y, FormName(A.Form));
  Deliver(InputKind::MouseUp, A, B);
  Pump();
}

void TElementScene::ReleaseElsewhere(TMouseButton B) {
  // Only a stale button can come up outside, and only while no window has the capture, since a
  // captured release would go to that window.
  if (!(FStale & ButtonBit(B)) || FBackend->CaptureWindow() != kNoWindow) return;
  Trace("release %s in another program", ButtonName(B));
  FBackend->MouseUp(kElsewhere, FPointer, B);
  FHeld = static_cast<uint16_t>(FHeld & ~ButtonBit(B));
  FStale = static_cast<uint16_t>(FStale & ~ButtonBit(B));
  Pump();
}

void TElementScene::DoubleClick(TAim A, TMouseButton B) {
  if (FHeld & ButtonBit(B)) return;
  Trace("double click %s at (%d, %d) of the %s", ButtonName(B), A.P.X, A.P.Y, FormName(A.Form));
  Deliver(InputKind::MouseDown, A, B, true);
  Pump();
}

void TElementScene::SetModifiers(TShiftState S) {
  Trace("modifiers %s%s%s", S.Contains(ssCtrl) ? "Ctrl " : "", S.Contains(ssShift) ? "Shift " : "",
        S.Contains(ssAlt) ? "Alt" : "");
  FBackend->SetModifiers(S);
  Pump();
}

void TElementScene::Key(int32_t VirtualKey) {
  Trace("key 0x%X", static_cast<unsigned>(VirtualKey));
  FBackend->KeyDown(Win(), VirtualKey);
  FBackend->KeyUp(Win(), VirtualKey);
  Pump();
}

void TElementScene::ResizeWindow(int Form, TSize S) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window resized to %d x %d", FormName(Form), S.cx, S.cy);
  FBackend->Resize(W, S);
  Pump();
}

void TElementScene::MoveWindow(int Form, TPoint ScreenOrigin) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window moved to (%d, %d)", FormName(Form), ScreenOrigin.X, ScreenOrigin.Y);
  FBackend->MoveWindow(W, ScreenOrigin);
  Pump();
}

void TElementScene::CloseWindow(int Form) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window close request", FormName(Form));
  FBackend->Close(W);
  Pump();
}

void TElementScene::LoseFocus(int Form) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window loses the focus", FormName(Form));
  // Decided before the backend call, while the hold is still as it was. A loss in a window other
  // than FGrabWindow leaves the hold alone.
  const bool Ends = LiveHeld() && W == FGrabWindow;
  FBackend->LoseFocus(W);
  if (Ends) LoseHold(true);
  Pump();
}

void TElementScene::LoseCapture(int Form) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window loses the mouse", FormName(Form));
  const bool Ends = LiveHeld() && W == FGrabWindow;
  FBackend->LoseCapture(W);
  if (Ends) LoseHold(true);
  Pump();
}

void TElementScene::LoseHold(bool WindowLostIt) {
  Trace("  (the hold of the buttons down is lost)");
  // Must be copied before FGrabWindow is cleared below; CheckInvariants reports this window if it
  // still has the capture.
  if (WindowLostIt) FLostWindow = FGrabWindow;
  // The buttons are still down, so FHeld keeps its bits and their releases are still accepted.
  FStale = FHeld;
  FGrabWindow = kNoWindow;
  // Without these watches, CheckDrag demands that the pointer is no longer confined.
  FDragElement.reset();
  FDragParent.reset();
}

void TElementScene::ClickPopup(TPoint P) {
  // The click sends its own left press and release, so the button must be up, and FHeld needs no
  // update.
  if (FHeld & ButtonBit(mbLeft)) return;
  for (WindowId W : FBackend->Windows()) {
    const WindowParams* Params = FBackend->Params(W);
    if (!Params || Params->Kind != WindowKind::PopupMenu) continue;
    Trace("click in the popup menu at (%d, %d)", P.X, P.Y);
    FBackend->MouseMove(W, P);
    FBackend->MouseDown(W, P, mbLeft);
    FBackend->MouseUp(W, P, mbLeft);
    Pump();
    // Only the first popup found is clicked.
    return;
  }
}

}  // namespace fuzzing
