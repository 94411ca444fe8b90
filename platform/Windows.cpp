#include "platform/Windows.h"

#include <optional>
#include <utility>

#include "platform/Forms.h"

namespace platform {

namespace {
std::optional<TRect> CurrentClip;
}

bool PostMessageW(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!TWinControl::FindControl(Window)) return false;
  Application->PostToQueue(Window, TMessage{Msg, WParam, LParam, 0});
  return true;
}

LRESULT SendMessageW(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* Target = TWinControl::FindControl(Window);
  return Target ? Target->Perform(Msg, WParam, LParam) : 0;
}

bool ClipCursor(const TRect* Rect) {
  if (Rect) {
    // Like Win32: the rectangle is normalised before use.
    TRect R = *Rect;
    if (R.Right < R.Left) std::swap(R.Left, R.Right);
    if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
    CurrentClip = R;
    Application->GetBackend().ClipCursor(&R);
  } else {
    CurrentClip.reset();
    if (Application->HasBackend()) Application->GetBackend().ClipCursor(nullptr);
  }
  return true;
}

bool GetClipCursor(TRect* Rect) {
  if (Rect) {
    if (CurrentClip) {
      *Rect = *CurrentClip;
    } else {
      const TSize S = Application->GetBackend().ScreenSize();
      *Rect = TRect{0, 0, S.cx, S.cy};
    }
  }
  return CurrentClip.has_value();
}

void ResetCursorClip() { CurrentClip.reset(); }

}  // namespace platform
