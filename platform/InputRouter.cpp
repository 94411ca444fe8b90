#include "platform/InputRouter.h"

#include "platform/Forms.h"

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
TWinControl* WinControlAt(TCustomForm* Form, TPoint Pos, TPoint& Local) {
  if (!PtInRect(Form->GetClientRect(), Pos)) return nullptr;
  TWinControl* W = Form;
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

TControl* TInputRouter::ControlAt(TPoint Pos) const {
  TPoint Local;
  TWinControl* W = WinControlAt(FForm, Pos, Local);
  if (!W) return nullptr;
  if (TControl* G = W->ControlAtPos(Local, false)) return G;
  return W;
}

void TInputRouter::SetCapture(TControl* Control) {
  if (Control == FCapture) return;
  FCapture = Control;
  if (FForm->Window() != kNoWindow) Application->GetBackend().CaptureMouse(FForm->Window(), Control != nullptr);
}

void TInputRouter::SetHover(TControl* Control) {
  if (Control == FHover) return;
  TControl* Old = FHover;
  FHover = Control;
  if (Old) Old->Perform(CM_MOUSELEAVE, 0, 0);
  // The leave handler may have removed the new one.
  if (Control && FHover == Control) Control->Perform(CM_MOUSEENTER, 0, 0);
}

void TInputRouter::Deliver(TControl* Target, UINT Msg, TShiftState Shift, TPoint FormPos) {
  const TPoint O = FormOrigin(Target);
  const TPoint Local{WrapSub(FormPos.X, O.X), WrapSub(FormPos.Y, O.Y)};
  struct Running {
    TControl*& Slot;
    ~Running() { Slot = nullptr; }
  } ClearOnExit{FTarget};
  FTarget = Target;
  TMessage M = MakeMouseMessage(Msg, Shift, Local);
  Target->WndProc(M);
}

void TInputRouter::HandleMouse(const InputEvent& Event) {
  FLastPos = Event.Pos;
  TControl* Target = FCapture ? FCapture : ControlAt(Event.Pos);
  switch (Event.Kind) {
    case InputKind::MouseMove:
      if (!FCapture) SetHover(Target);
      if (Target && (FCapture == Target || FHover == Target)) Deliver(Target, WM_MOUSEMOVE, Event.Shift, Event.Pos);
      break;
    case InputKind::MouseDown: {
      if (!Target) break;
      if (!FCapture && Target->ControlStyle().Contains(csCaptureMouse)) SetCapture(Target);
      const bool Double = Event.Clicks >= 2 && Event.Clicks % 2 == 0 &&
                          Target->ControlStyle().Contains(csDoubleClicks);
      Deliver(Target, DownMessage(Event.Button, Double), Event.Shift, Event.Pos);
      break;
    }
    case InputKind::MouseUp:
      if (Target) Deliver(Target, UpMessage(Event.Button), Event.Shift, Event.Pos);
      if ((Event.Shift.Bits() & kButtonBits) == 0) SetCapture(nullptr);
      if (Event.Button == mbRight) ContextMenu(Event.Pos);
      if (!FCapture) SetHover(ControlAt(Event.Pos));
      break;
    default: break;
  }
  UpdateCursor();
}

void TInputRouter::ContextMenu(TPoint FormPos) {
  TPoint Local;
  TWinControl* W = WinControlAt(FForm, FormPos, Local);
  if (!W) return;
  const TPoint Screen = FForm->ClientToScreen(FormPos);
  TMessage M{WM_CONTEXTMENU, W->HandleAllocated() ? W->Handle() : 0, MakePointParam(Screen.X, Screen.Y), 0};
  W->WndProc(M);
}

void TInputRouter::HandleKey(const InputEvent& Event) {
  TWinControl* Target = FForm->ActiveControl();
  if (!Target) Target = FForm;
  Target->Perform(Event.Kind == InputKind::KeyDown ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(Event.Key), 0);
}

void TInputRouter::ControlRemoved(TControl* Control) {
  if (Inside(FCapture, Control)) SetCapture(nullptr);
  if (Inside(FHover, Control)) FHover = nullptr;
  if (Inside(FTarget, Control)) FTarget = nullptr;
}

void TInputRouter::UpdateCursor() {
  if (FCapture || FForm->Window() == kNoWindow) return;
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
  Application->GetBackend().SetCursor(Shape);
}

}  // namespace platform
