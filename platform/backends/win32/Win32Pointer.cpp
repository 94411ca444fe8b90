// The pointer: its shape, its confinement and the mouse capture, all the system's own.
#include "platform/backends/win32/Win32Backend_p.h"

namespace platform {

HCURSOR CursorHandle(TCursor Cursor) {
  const wchar_t* Id = IDC_ARROW;
  switch (Cursor) {
    case crSizeNWSE: Id = IDC_SIZENWSE; break;
    case crSizeNESW: Id = IDC_SIZENESW; break;
    case crSizeWE: Id = IDC_SIZEWE; break;
    case crSizeNS: Id = IDC_SIZENS; break;
    case crSizeAll: Id = IDC_SIZEALL; break;
    case crHandPoint: Id = IDC_HAND; break;
    default: break;
  }
  return LoadCursorW(nullptr, Id);
}

void Win32Backend::Impl::SetSystemCapture(HWND H) {
  ChangingCapture = true;
  if (H)
    ::SetCapture(H);
  else
    ::ReleaseCapture();
  ChangingCapture = false;
}

void Win32Backend::SetCursor(TCursor Cursor) {
  FImpl->Cursor = Cursor;
  // At once when the pointer is over one of our client areas or held by one of our
  // windows; elsewhere the next WM_SETCURSOR over our client applies it.
  POINT P{};
  GetCursorPos(&P);
  const HWND Capture = GetCapture();
  bool Ours = Capture && FImpl->FindHandle(Capture);
  if (!Ours) {
    const HWND Under = WindowFromPoint(P);
    Ours = Under && FImpl->FindHandle(Under) &&
           SendMessageW(Under, WM_NCHITTEST, 0, MAKELPARAM(P.x, P.y)) == HTCLIENT;
  }
  if (Ours) ::SetCursor(CursorHandle(Cursor));
}

void Win32Backend::ClipCursor(const TRect* Rect) {
  if (!Rect) {
    ::ClipCursor(nullptr);
    FImpl->Clipped = false;
    return;
  }
  const RECT R{Rect->Left, Rect->Top, Rect->Right, Rect->Bottom};
  FImpl->Clipped = ::ClipCursor(&R) != FALSE;
}

void Win32Backend::CaptureMouse(WindowId Window, bool Capture) {
  Impl::Window* W = FImpl->Live(Window);
  if (!W) return;
  if (Capture) {
    FImpl->LayerCapture = Window;
    if (GetCapture() != W->Handle) FImpl->SetSystemCapture(W->Handle);
    return;
  }
  if (FImpl->LayerCapture == Window) FImpl->LayerCapture = kNoWindow;
  // A button still held keeps its capture until its release.
  if (FImpl->ButtonCapture != Window && GetCapture() == W->Handle) FImpl->SetSystemCapture(nullptr);
}

}  // namespace platform
