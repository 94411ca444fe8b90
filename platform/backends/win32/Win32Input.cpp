// Window messages into input events: the mouse, keys, size and place, close, focus,
// the capture's loss and the system's repaints.
#include "platform/backends/win32/Win32Backend_p.h"

#include <windowsx.h>

namespace platform {

namespace {

// Windows larger than the layer allows (Forms' kMaxWindowExtent) plus any frame.
constexpr LONG kMaxTrack = 8192 + 256;
constexpr WPARAM kButtonMask = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

// Modifiers as the queue saw them when the message being handled was made.
TShiftState KeyModifiers() {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) S << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) S << ssAlt;
  return S;
}

TShiftState HeldButtons() {
  TShiftState S;
  if (GetKeyState(VK_LBUTTON) < 0) S << ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) S << ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) S << ssMiddle;
  return S;
}

// A mouse message's wParam holds the buttons and Shift/Ctrl after the event.
TShiftState MouseShift(WPARAM WP) {
  TShiftState S;
  if (WP & MK_SHIFT) S << ssShift;
  if (WP & MK_CONTROL) S << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) S << ssAlt;
  if (WP & MK_LBUTTON) S << ssLeft;
  if (WP & MK_RBUTTON) S << ssRight;
  if (WP & MK_MBUTTON) S << ssMiddle;
  return S;
}

}  // namespace

LRESULT CALLBACK Win32Backend::Impl::FormProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_NCCREATE) {
    auto* W = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(LP)->lpCreateParams);
    W->Handle = H;
    SetWindowLongPtrW(H, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(W));
  }
  // Messages before WM_NCCREATE (the first WM_GETMINMAXINFO) find no record yet.
  auto* W = reinterpret_cast<Window*>(GetWindowLongPtrW(H, GWLP_USERDATA));
  if (!W) return DefWindowProcW(H, Msg, WP, LP);
  if (Msg == WM_NCDESTROY) {
    // Gone, also when the system took it with its owner: the record keeps no handle
    // that could name another window later.
    SetWindowLongPtrW(H, GWLP_USERDATA, 0);
    W->Handle = nullptr;
    W->Dying = true;
    return DefWindowProcW(H, Msg, WP, LP);
  }
  return W->Owner->Handle(*W, Msg, WP, LP);
}

void Win32Backend::Impl::NoteSize(Window& W, int32_t Width, int32_t Height) {
  if (Width == W.Last.Width() && Height == W.Last.Height()) return;
  W.Last = Bounds(W.Last.Left, W.Last.Top, Width, Height);
  InputEvent E;
  E.Kind = InputKind::Resized;
  E.Window = W.Id;
  E.Size = TSize{Width, Height};
  PushLatest(E);
}

void Win32Backend::Impl::NoteOrigin(Window& W, TPoint P) {
  if (P == W.Last.TopLeft()) return;
  W.Last = Bounds(P.X, P.Y, W.Last.Width(), W.Last.Height());
  InputEvent E;
  E.Kind = InputKind::Moved;
  E.Window = W.Id;
  E.Pos = P;
  PushLatest(E);
}

void Win32Backend::Impl::QueueMouse(Window& W, InputKind Kind, TMouseButton Button, int32_t Clicks, WPARAM WP, LPARAM LP) {
  InputEvent E;
  E.Kind = Kind;
  E.Window = W.Id;
  // Signed: with the capture held the pointer may be left of or above the client.
  E.Pos = TPoint{GET_X_LPARAM(LP), GET_Y_LPARAM(LP)};
  E.Button = Button;
  E.Clicks = Clicks;
  E.Shift = MouseShift(WP);
  Push(E);
}

void Win32Backend::Impl::ButtonDown(Window& W, TMouseButton Button, int32_t Clicks, WPARAM WP, LPARAM LP) {
  // Moves and the release keep coming while the button is held, wherever the
  // pointer goes.
  if (GetCapture() != W.Handle) SetSystemCapture(W.Handle);
  ButtonCapture = W.Id;
  QueueMouse(W, InputKind::MouseDown, Button, Clicks, WP, LP);
}

void Win32Backend::Impl::ButtonUp(Window& W, TMouseButton Button, WPARAM WP, LPARAM LP) {
  QueueMouse(W, InputKind::MouseUp, Button, 1, WP, LP);
  if ((WP & kButtonMask) != 0 || ButtonCapture != W.Id) return;
  ButtonCapture = kNoWindow;
  if (LayerCapture != W.Id && GetCapture() == W.Handle) SetSystemCapture(nullptr);
}

// The pointer left the client area with no button held: report where it went, so
// that the control it hovered hears of the leave. (With a button held the capture
// keeps the moves coming.)
void Win32Backend::Impl::MouseLeft(Window& W) {
  W.Tracking = false;
  if (GetCapture() == W.Handle || !HeldButtons().Empty()) return;
  POINT S{};
  GetCursorPos(&S);
  // A leave posted because the capture changed, with the pointer still over us.
  if (WindowFromPoint(S) == W.Handle) return;
  POINT C = S;
  ScreenToClient(W.Handle, &C);
  RECT R{};
  GetClientRect(W.Handle, &R);
  // Over another window that covers ours: a point outside all the same.
  if (C.x >= 0 && C.y >= 0 && C.x < R.right && C.y < R.bottom) C.x = -1;
  InputEvent E;
  E.Kind = InputKind::MouseMove;
  E.Window = W.Id;
  E.Pos = TPoint{C.x, C.y};
  E.Shift = KeyModifiers();
  Push(E);
}

void Win32Backend::Impl::QueueKey(Window& W, InputKind Kind, WPARAM Key) {
  InputEvent E;
  E.Kind = Kind;
  E.Window = W.Id;
  E.Key = static_cast<int32_t>(Key);
  E.Shift = KeyModifiers() + HeldButtons();
  Push(E);
}

// The system took the mouse capture away from W while the layer or a held button had
// it: another window captured the mouse, or a dialog or the system cancelled the mode
// (WM_CANCELMODE, which then releases the capture). Our own SetCapture and
// ReleaseCapture never come here, and a second notice of the same loss finds nothing
// held.
void Win32Backend::Impl::CaptureLost(Window& W) {
  const bool Held = LayerCapture == W.Id || ButtonCapture == W.Id;
  if (LayerCapture == W.Id) LayerCapture = kNoWindow;
  if (ButtonCapture == W.Id) ButtonCapture = kNoWindow;
  if (!Held) return;
  InputEvent E;
  E.Kind = InputKind::CaptureLost;
  E.Window = W.Id;
  E.Shift = KeyModifiers() + HeldButtons();
  Push(E);
}

void Win32Backend::Impl::Paint(Window& W) {
  PAINTSTRUCT PS;
  HDC DC = BeginPaint(W.Handle, &PS);
  RECT C{};
  GetClientRect(W.Handle, &C);
  if (W.Section && W.SectionWidth == C.right && W.SectionHeight == C.bottom) {
    // The section still holds the window's pixels.
    const RECT& P = PS.rcPaint;
    BitBlt(DC, P.left, P.top, P.right - P.left, P.bottom - P.top, W.MemDC, P.left, P.top, SRCCOPY);
  } else {
    InputEvent E;
    E.Kind = InputKind::Expose;
    E.Window = W.Id;
    PushLatest(E);
  }
  EndPaint(W.Handle, &PS);
}

LRESULT Win32Backend::Impl::Handle(Window& W, UINT Msg, WPARAM WP, LPARAM LP) {
  const HWND H = W.Handle;
  if (W.Dying) return DefWindowProcW(H, Msg, WP, LP);
  switch (Msg) {
    case WM_MOUSEMOVE:
      if (!W.Tracking) {
        TRACKMOUSEEVENT T{sizeof T, TME_LEAVE, H, 0};
        W.Tracking = TrackMouseEvent(&T) != FALSE;
      }
      QueueMouse(W, InputKind::MouseMove, mbLeft, 1, WP, LP);
      return 0;
    case WM_MOUSELEAVE: MouseLeft(W); return 0;
    // CS_DBLCLKS turns the second press of a double click into the ...DBLCLK message.
    case WM_LBUTTONDOWN: ButtonDown(W, mbLeft, 1, WP, LP); return 0;
    case WM_LBUTTONDBLCLK: ButtonDown(W, mbLeft, 2, WP, LP); return 0;
    case WM_RBUTTONDOWN: ButtonDown(W, mbRight, 1, WP, LP); return 0;
    case WM_RBUTTONDBLCLK: ButtonDown(W, mbRight, 2, WP, LP); return 0;
    case WM_MBUTTONDOWN: ButtonDown(W, mbMiddle, 1, WP, LP); return 0;
    case WM_MBUTTONDBLCLK: ButtonDown(W, mbMiddle, 2, WP, LP); return 0;
    case WM_LBUTTONUP: ButtonUp(W, mbLeft, WP, LP); return 0;
    case WM_RBUTTONUP: ButtonUp(W, mbRight, WP, LP); return 0;
    case WM_MBUTTONUP: ButtonUp(W, mbMiddle, WP, LP); return 0;
    case WM_CAPTURECHANGED:
      if (!ChangingCapture && reinterpret_cast<HWND>(LP) != H) CaptureLost(W);
      return 0;
    case WM_CANCELMODE:
      CaptureLost(W);
      break;  // the default releases the capture
    case WM_KEYDOWN: QueueKey(W, InputKind::KeyDown, WP); return 0;
    case WM_KEYUP: QueueKey(W, InputKind::KeyUp, WP); return 0;
    case WM_SYSKEYDOWN:
      // Alt and F10 come this way; the default keeps Alt+F4 and Alt+Space working.
      QueueKey(W, InputKind::KeyDown, WP);
      break;
    case WM_SYSKEYUP: QueueKey(W, InputKind::KeyUp, WP); break;
    case WM_SIZE:
      if (!W.Applying && WP != SIZE_MINIMIZED) NoteSize(W, LOWORD(LP), HIWORD(LP));
      return 0;
    case WM_MOVE:
      // The client area's screen origin.
      if (!W.Applying && !IsIconic(H)) NoteOrigin(W, TPoint{GET_X_LPARAM(LP), GET_Y_LPARAM(LP)});
      return 0;
    case WM_GETMINMAXINFO: {
      // The layer asks for exact client sizes, small ones too: only the frame itself
      // is a lower limit.
      auto* M = reinterpret_cast<MINMAXINFO*>(LP);
      RECT F{0, 0, 1, 1};
      AdjustWindowRectEx(&F, W.Style, FALSE, W.ExStyle);
      M->ptMinTrackSize = POINT{F.right - F.left, F.bottom - F.top};
      M->ptMaxTrackSize = POINT{kMaxTrack, kMaxTrack};
      return 0;
    }
    case WM_CLOSE: {
      // The layer decides; the window stays until it is destroyed.
      InputEvent E;
      E.Kind = InputKind::CloseRequest;
      E.Window = W.Id;
      Push(E);
      return 0;
    }
    case WM_KILLFOCUS: {
      InputEvent E;
      E.Kind = InputKind::FocusLost;
      E.Window = W.Id;
      Push(E);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // A popup menu is clicked without taking the activation from its form.
      if (W.Params.Kind == WindowKind::PopupMenu) return MA_NOACTIVATE;
      break;
    case WM_SETCURSOR:
      if (LOWORD(LP) == HTCLIENT) {
        ::SetCursor(CursorHandle(Cursor));
        return TRUE;
      }
      break;  // the frame's own sizing shapes
    case WM_ERASEBKGND: return 1;  // the section covers every pixel
    case WM_PAINT: Paint(W); return 0;
    default: break;
  }
  return DefWindowProcW(H, Msg, WP, LP);
}

}  // namespace platform
