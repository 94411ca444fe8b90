// What a control asks of the top-level window it lies on, and all it may ask: the one
// narrow entry between the control model and the form that hosts it. The form
// implements it; controls, the input router and the painter talk to it, never to the
// form itself.
#pragma once

#include "platform/Backend.h"
#include "platform/Types.h"

namespace platform {

class TControl;
class TWinControl;
class TCustomForm;

class TControlHost {
 public:
  // The windowed control at the root of the host's controls (the form).
  virtual TWinControl* HostControl() = 0;
  // The form that is the host, for the code that needs it by that name.
  virtual TCustomForm* HostForm() = 0;
  // The backend window, and the backend that made it (null while there is none).
  virtual WindowId HostWindow() const = 0;
  virtual Backend* HostBackend() const = 0;

  // Repaint R (the host's client coordinates) at the next paint; paint what is dirty now.
  virtual void InvalidateClient(const TRect& R) = 0;
  virtual void PaintNow() = 0;
  // Where the host's client origin lies on the screen.
  virtual TPoint ClientScreenOrigin() const = 0;

  // Control leaves the host or dies: forget every reference to it and to anything
  // inside it (capture, hover, active control).
  virtual void ControlRemoved(TControl* Control) = 0;
  // The one mouse capture of the host's window; null releases it.
  virtual TControl* CaptureControl() const = 0;
  virtual void SetCaptureControl(TControl* Control) = 0;
  // A control's cursor changed: the pointer's shape may have to follow.
  virtual void CursorChanged() = 0;

  // The windowed control that has the keyboard focus; setting it raises
  // EInvalidOperation for one that cannot take it.
  virtual TWinControl* ActiveControl() const = 0;
  virtual void SetActiveControl(TWinControl* Control) = 0;

  // A key for the host before the focused control gets it (a form's KeyPreview); true
  // when the host took it.
  virtual bool PreviewKey(bool Down, int32_t& Key, TShiftState Shift) = 0;
  // Moves the focus to the next (or previous) control Tab stops at; false when there is
  // none to move to.
  virtual bool FocusNext(bool Forward) = 0;

 protected:
  ~TControlHost() = default;
};

}  // namespace platform
