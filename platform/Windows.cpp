/*
 * Free functions that forward to the single window system object and keep no state of their own.
 * Posting queues a message for the loop, while sending runs the control's Perform before
 * returning.
 */
#include "platform/Windows.h"

#include <optional>
#include <utility>

#include "platform/WindowSystem.h"

namespace platform {

bool PostMessageW(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The handle is checked only here, at posting time.
  if (!TWinControl::FindControl(Window)) return false;
  WindowSystem().Post(Window, TMessage{Msg, WParam, LParam, 0});
  return true;
}

LRESULT SendMessageW(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* Target = TWinControl::FindControl(Window);
  return Target ? Target->Perform(Msg, WParam, LParam) : 0;
}

bool ClipCursor(const TRect* Rect) {
  // With no control to follow, the rectangle stays where it is put.
  WindowSystem().SetCursorClip(Rect, nullptr);
  return true;
}

bool ClipCursorToClientArea(const TWinControl* Control) {
  WindowSystem().ConfineToClientArea(Control);
  return true;
}

void ResetCursorClip() { WindowSystem().ForgetCursorClip(); }

bool GetClipCursor(TRect* Rect) {
  const std::optional<TRect>& Clip = WindowSystem().CursorClip();
  if (Rect) {
    if (Clip) {
      *Rect = *Clip;
    } else {
      // GetBackend raises without a backend, so the size falls back to 0 by 0.
      const TSize S = WindowSystem().HasBackend() ? WindowSystem().GetBackend().ScreenSize() : TSize{0, 0};
      *Rect = TRect{0, 0, S.cx, S.cy};
    }
  }
  return Clip.has_value();
}

}  // namespace platform
