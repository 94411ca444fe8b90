// Routes a form's mouse and keyboard input to its controls, and keeps the one mouse
// capture of the form. The only holder of non-owning pointers to the controls it routes
// to; the host's ControlRemoved clears them when a control leaves the window or dies.
//
// Every delivery calls code a host wrote, which may throw or destroy the target, the
// form and this router with it. Each delivery is guarded (an exception is reported once
// and goes no further), and nothing of the form is touched after one that destroyed it.
#pragma once

#include "platform/Backend.h"
#include "platform/ControlHost.h"
#include "platform/Controls.h"

namespace platform {

class TInputRouter {
 public:
  // Routes for the controls under Root, the host's root control.
  TInputRouter(TControlHost& AHost, TWinControl& ARoot) : FHost(AHost), FRoot(ARoot) {}
  ~TInputRouter();

  void HandleMouse(const InputEvent& Event);
  void HandleKey(const InputEvent& Event);

  TControl* Capture() const { return FCapture; }
  // Gives the capture to Control (null releases it). A holder that loses it to another
  // control, here or in another form, hears of it as with CancelCapture.
  void SetCapture(TControl* Control);
  // The form lost the mouse while the capture was held (hidden, closed, another window
  // took the mouse, the window system took it away): the holder is sent
  // WM_CAPTURECHANGED, which ends its press as a release at the last known pointer
  // position, and the capture is released.
  void CancelCapture();
  // Drops the capture without telling the holder (the form is going away with it).
  void DropCapture();
  TControl* Hover() const { return FHover; }
  // The control a mouse event at Pos (form client coordinates) goes to when nothing
  // holds the capture: a windowless child that answers the hit test, else the deepest
  // windowed control under the point.
  TControl* ControlAt(TPoint Pos) const;
  // Forgets every reference to Control and to anything inside it.
  void ControlRemoved(TControl* Control);
  // Sets the pointer shape for the control under the pointer (kept while captured).
  void UpdateCursor();
  TPoint LastPos() const { return FLastPos; }
  // The mouse buttons held after the last event (ssLeft, ssRight, ssMiddle bits).
  TShiftState Buttons() const { return TShiftState::FromBits(FButtons); }

 private:
  // Delivers Msg to Target with Pos converted into Target's client coordinates, under
  // the dispatch guard.
  void Deliver(TControl* Target, UINT Msg, TShiftState Shift, TPoint FormPos);
  void SetHover(TControl* Control);
  void ContextMenu(TPoint FormPos);
  void ReleaseBackendCapture();

  TControlHost& FHost;
  TWinControl& FRoot;
  TControl* FCapture = nullptr;
  TControl* FHover = nullptr;
  TPoint FLastPos;
  uint16_t FButtons = 0;
  TCursor FCursor = crDefault;
  bool FCursorSet = false;
};

// Where a control's client origin lies in its form's client coordinates, and whether
// every control on the way is part of a form.
TPoint FormOrigin(const TControl* Control);

}  // namespace platform
