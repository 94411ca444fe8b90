// Routes a form's mouse and keyboard input to its controls, and keeps the one mouse
// capture of the form. The only holder of non-owning pointers to the controls it routes
// to; TCustomForm::ControlRemoved clears them when a control leaves the form or dies.
#pragma once

#include "platform/Backend.h"
#include "platform/Controls.h"

namespace platform {

class TCustomForm;

class TInputRouter {
 public:
  explicit TInputRouter(TCustomForm* AForm) : FForm(AForm) {}

  void HandleMouse(const InputEvent& Event);
  void HandleKey(const InputEvent& Event);

  TControl* Capture() const { return FCapture; }
  void SetCapture(TControl* Control);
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

 private:
  // Delivers Msg to Target with Pos converted into Target's client coordinates; false
  // when the target went away meanwhile.
  void Deliver(TControl* Target, UINT Msg, TShiftState Shift, TPoint FormPos);
  void SetHover(TControl* Control);
  void ContextMenu(TPoint FormPos);

  TCustomForm* FForm;
  TControl* FCapture = nullptr;
  TControl* FHover = nullptr;
  TControl* FTarget = nullptr;  // the control a delivery is running for
  TPoint FLastPos;
  TCursor FCursor = crDefault;
  bool FCursorSet = false;
};

// Where a control's client origin lies in its form's client coordinates, and whether
// every control on the way is part of a form.
TPoint FormOrigin(const TControl* Control);

}  // namespace platform
