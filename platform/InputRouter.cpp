#include "platform/InputRouter.h"


namespace platform {

namespace {

constexpr uint16_t kButtonBits =
    TShiftState(ssLeft).Bits() | TShiftState(ssRight).Bits() | TShiftState(ssMiddle).Bits();

UINT DownMessage(TMouseButton B, bool Double) {
  switch (B) {
    case mbLeft: return Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case mbRight: return Double ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    case mbMiddle: return Double ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
  }
  return WM_LBUTTONDOWN;
}

UINT UpMessage(TMouseButton B) {
  switch (B) {
    case mbLeft: return WM_LBUTTONUP;
    case mbRight: return WM_RBUTTONUP;
    case mbMiddle: return WM_MBUTTONUP;
  }
  return WM_LBUTTONUP;
}

bool Inside(const TControl* Slot, const TControl* Control) {
  for (const TControl* C = Slot; C; C = C->Parent())
    if (C == Control) return true;
  return false;
}

// The deepest visible, enabled windowed control under Pos (form coordinates), and Pos
// in its client coordinates.
TWinControl* WinControlAt(TWinControl& Root, TPoint Pos, TPoint& Local) {
  if (!PtInRect(Root.GetClientRect(), Pos)) return nullptr;
  TWinControl* W = &Root;
  TPoint P = Pos;
  for (;;) {
    const auto& Children = W->WinControls();
    TWinControl* Next = nullptr;
    for (size_t I = Children.size(); I-- > 0;) {
      TWinControl* C = Children[I];
      if (C->Visible() && C->Enabled() && PtInRect(C->BoundsRect(), P)) {
        Next = C;
        break;
      }
    }
    if (!Next) break;
    const TPoint O = Next->ClientOrigin();
    P = TPoint{WrapSub(P.X, O.X), WrapSub(P.Y, O.Y)};
    W = Next;
  }
  Local = P;
  return W;
}

}  // namespace

TPoint FormOrigin(const TControl* Control) {
  TPoint O{0, 0};
  for (const TControl* C = Control; C && C->Parent(); C = C->Parent()) {
    const TPoint CO = C->ClientOrigin();
    O = TPoint{WrapAdd(O.X, CO.X), WrapAdd(O.Y, CO.Y)};
  }
  return O;
}

namespace {
// The router whose form holds the mouse: like the window system's, the capture is one
// for the whole program, so a form that takes it takes it from any other.
TInputRouter* CaptureRouter = nullptr;
}  // namespace

TInputRouter::~TInputRouter() {
  if (CaptureRouter == this) CaptureRouter = nullptr;
}

TControl* TInputRouter::ControlAt(TPoint Pos) const {
  TPoint Local;
  TWinControl* W = WinControlAt(FRoot, Pos, Local);
  if (!W) return nullptr;
  if (TControl* G = W->ControlAtPos(Local, false)) return G;
  return W;
}

void TInputRouter::ReleaseBackendCapture() {
  if (CaptureRouter == this) CaptureRouter = nullptr;
  if (Backend* B = FHost.HostBackend(); B && FHost.HostWindow() != kNoWindow) B->CaptureMouse(FHost.HostWindow(), false);
}

void TInputRouter::SetCapture(TControl* Control) {
  if (Control == FCapture) return;
  if (!Control) {
    FCapture = nullptr;
    ReleaseBackendCapture();
    return;
  }
  // Whoever held the mouse loses it: in another form, or another control of this one.
  if (CaptureRouter && CaptureRouter != this) {
    const TWatch Alive(&FRoot);
    CaptureRouter->CancelCapture();
    if (!Alive.Alive()) return;
  } else if (FCapture) {
    const TWatch Alive(&FRoot);
    CancelCapture();
    if (!Alive.Alive()) return;
  }
  FCapture = Control;
  CaptureRouter = this;
  if (Backend* B = FHost.HostBackend(); B && FHost.HostWindow() != kNoWindow) B->CaptureMouse(FHost.HostWindow(), true);
}

void TInputRouter::CancelCapture() {
  TControl* Holder = FCapture;
  if (!Holder) return;
  FCapture = nullptr;
  ReleaseBackendCapture();
  const TPoint O = FormOrigin(Holder);
  const TPoint Local{WrapSub(FLastPos.X, O.X), WrapSub(FLastPos.Y, O.Y)};
  const uint16_t Held = FButtons;
  // The buttons count as released: their real release, if it ever comes, finds no
  // capture and goes where the pointer is.
  FButtons = 0;
  Guarded(Holder, [&] { Holder->Perform(WM_CAPTURECHANGED, Held, MakePointParam(Local.X, Local.Y)); });
}

void TInputRouter::DropCapture() {
  if (!FCapture) return;
  FCapture = nullptr;
  ReleaseBackendCapture();
}

void TInputRouter::SetHover(TControl* Control) {
  if (Control == FHover) return;
  TControl* Old = FHover;
  FHover = Control;
  const TWatch Alive(&FRoot);
  if (Old) Guarded(Old, [&] { Old->Perform(CM_MOUSELEAVE, 0, 0); });
  // The leave handler may have removed the new one, or the whole form.
  if (Alive.Alive() && Control && FHover == Control) Guarded(Control, [&] { Control->Perform(CM_MOUSEENTER, 0, 0); });
}

void TInputRouter::Deliver(TControl* Target, UINT Msg, TShiftState Shift, TPoint FormPos) {
  const TPoint O = FormOrigin(Target);
  const TPoint Local{WrapSub(FormPos.X, O.X), WrapSub(FormPos.Y, O.Y)};
  TMessage M = MakeMouseMessage(Msg, Shift, Local);
  Guarded(Target, [&] { Target->WndProc(M); });
}

void TInputRouter::HandleMouse(const InputEvent& Event) {
  // Each step below may run a handler that destroys the form and this router with it.
  const TWatch Alive(&FRoot);
  FLastPos = Event.Pos;
  FButtons = static_cast<uint16_t>(Event.Shift.Bits() & kButtonBits);
  TControl* Target = FCapture ? FCapture : ControlAt(Event.Pos);
  switch (Event.Kind) {
    case InputKind::MouseMove:
      if (!FCapture) SetHover(Target);
      if (!Alive.Alive()) return;
      if (Target && (FCapture == Target || FHover == Target)) Deliver(Target, WM_MOUSEMOVE, Event.Shift, Event.Pos);
      break;
    case InputKind::MouseDown: {
      if (!Target) break;
      if (!FCapture && Target->ControlStyle().Contains(csCaptureMouse)) {
        const TWatch TargetAlive(Target);
        SetCapture(Target);
        if (!Alive.Alive() || !TargetAlive.Alive()) return;
      }
      const bool Double = Event.Clicks >= 2 && Event.Clicks % 2 == 0 &&
                          Target->ControlStyle().Contains(csDoubleClicks);
      Deliver(Target, DownMessage(Event.Button, Double), Event.Shift, Event.Pos);
      break;
    }
    case InputKind::MouseUp:
      if (Target) Deliver(Target, UpMessage(Event.Button), Event.Shift, Event.Pos);
      if (!Alive.Alive()) return;
      if (FButtons == 0) SetCapture(nullptr);
      if (Event.Button == mbRight) ContextMenu(Event.Pos);
      if (!Alive.Alive()) return;
      if (!FCapture) SetHover(ControlAt(Event.Pos));
      if (!Alive.Alive()) return;
      break;
    default: break;
  }
  if (Alive.Alive()) UpdateCursor();
}

void TInputRouter::ContextMenu(TPoint FormPos) {
  TPoint Local;
  TWinControl* W = WinControlAt(FRoot, FormPos, Local);
  if (!W) return;
  const TPoint Screen = FRoot.ClientToScreen(FormPos);
  TMessage M{WM_CONTEXTMENU, W->HandleAllocated() ? W->Handle() : 0, MakePointParam(Screen.X, Screen.Y), 0};
  Guarded(W, [&] { W->WndProc(M); });
}

void TInputRouter::HandleKey(const InputEvent& Event) {
  // The host's preview, then the focused control (which first offers the key to its
  // windowless children that want keys), then Tab and Shift+Tab move the focus.
  const TWatch Alive(&FRoot);
  const bool Down = Event.Kind == InputKind::KeyDown;
  int32_t Key = Event.Key;
  TWinControl* Target = FHost.ActiveControl();
  if (!Target) Target = &FRoot;
  // When the host itself has the focus its own handling is all the preview there is.
  if (Target != &FRoot) {
    bool Taken = false;
    Guarded(&FRoot, [&] { Taken = FHost.PreviewKey(Down, Key, Event.Shift); });
    if (!Alive.Alive() || Taken || Key == 0) return;
    Target = FHost.ActiveControl();
    if (!Target) Target = &FRoot;
  }
  TMessage M{Down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(Key), static_cast<LPARAM>(Event.Shift.Bits()), 0};
  Guarded(Target, [&] { Target->WndProc(M); });
  if (!Alive.Alive() || M.Result != 0) return;
  if (Down && Key == VK_TAB && !Event.Shift.Contains(ssCtrl) && !Event.Shift.Contains(ssAlt))
    Guarded(&FRoot, [&] { FHost.FocusNext(!Event.Shift.Contains(ssShift)); });
}

void TInputRouter::ControlRemoved(TControl* Control) {
  if (Inside(FCapture, Control)) SetCapture(nullptr);
  if (Inside(FHover, Control)) FHover = nullptr;
}

void TInputRouter::UpdateCursor() {
  Backend* B = FHost.HostBackend();
  if (FCapture || FHost.HostWindow() == kNoWindow || !B) return;
  TCursor Shape = crDefault;
  for (TControl* C = ControlAt(FLastPos); C; C = C->Parent()) {
    if (C->Cursor() != crDefault) {
      Shape = C->Cursor();
      break;
    }
  }
  if (FCursorSet && Shape == FCursor) return;
  FCursor = Shape;
  FCursorSet = true;
  B->SetCursor(Shape);
}

}  // namespace platform
