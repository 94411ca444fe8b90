#include "platform/backends/win32/Win32Backend.h"

// The target defines UNICODE, NOMINMAX and WIN32_LEAN_AND_MEAN.
#include <windows.h>
#include <windowsx.h>
// Backend's method, not the system's macro.
#undef CreateWindow

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

constexpr wchar_t kFormClass[] = L"DragResizeForm";
constexpr wchar_t kPopupClass[] = L"DragResizePopup";
constexpr wchar_t kWakeClass[] = L"DragResizeWake";
constexpr UINT kWakeMessage = WM_APP + 1;
// Windows larger than the layer allows (Forms' kMaxWindowExtent) plus any frame.
constexpr LONG kMaxTrack = 8192 + 256;

std::wstring Wide(const std::string& S) {
  if (S.empty()) return std::wstring();
  const int N = MultiByteToWideChar(CP_UTF8, 0, S.data(), static_cast<int>(S.size()), nullptr, 0);
  std::wstring W(static_cast<size_t>(std::max(0, N)), L'\0');
  if (N > 0) MultiByteToWideChar(CP_UTF8, 0, S.data(), static_cast<int>(S.size()), W.data(), N);
  return W;
}

std::runtime_error SystemError(const char* What) {
  return std::runtime_error(std::string(What) + " (Windows error " + std::to_string(GetLastError()) + ")");
}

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

constexpr WPARAM kButtonMask = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

void StyleOf(const WindowParams& P, DWORD& Style, DWORD& ExStyle) {
  if (P.Kind == WindowKind::PopupMenu) {
    Style = WS_POPUP | WS_CLIPCHILDREN;
    ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    return;
  }
  Style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  // Without the system menu Windows shows no box at all.
  if (P.CloseBox) Style |= WS_SYSMENU;
  if (P.MinimizeBox) Style |= WS_MINIMIZEBOX;
  if (P.MaximizeBox) Style |= WS_MAXIMIZEBOX;
  if (P.Resizable) Style |= WS_THICKFRAME;
  ExStyle = 0;
}

TRect ClientOnScreen(HWND H) {
  RECT C{};
  GetClientRect(H, &C);
  POINT O{0, 0};
  ClientToScreen(H, &O);
  return Bounds(O.x, O.y, C.right - C.left, C.bottom - C.top);
}

}  // namespace

struct Win32Backend::Impl {
  struct Window {
    Impl* Owner = nullptr;
    WindowId Id = kNoWindow;
    HWND Handle = nullptr;
    WindowParams Params;
    DWORD Style = 0, ExStyle = 0;
    TRect Last;              // the client area as the layer last heard of it
    HDC MemDC = nullptr;     // holds the section for BitBlt
    HBITMAP Section = nullptr;
    HGDIOBJ OldBitmap = nullptr;
    void* Bits = nullptr;
    int32_t SectionWidth = 0, SectionHeight = 0;
    bool Applying = false;   // our own SetWindowPos: its WM_SIZE and WM_MOVE are not news
    bool Tracking = false;   // TrackMouseEvent will post the leave
    bool Dying = false;      // inside DestroyWindow: nothing more is reported
  };

  HINSTANCE Instance = GetModuleHandleW(nullptr);
  std::map<WindowId, std::unique_ptr<Window>> Windows;
  std::deque<InputEvent> Queue;
  HWND WakeWindow = nullptr;
  std::atomic<bool> WakePending{false};
  TCursor Cursor = crDefault;
  WindowId NextId = 1;
  // Who holds the system's capture for what: the layer asked (CaptureMouse), or a
  // button went down in the window. Released when neither wants it any more.
  WindowId LayerCapture = kNoWindow;
  WindowId ButtonCapture = kNoWindow;
  bool ChangingCapture = false;  // our own SetCapture/ReleaseCapture: no loss to report
  bool Clipped = false;

  Window* Find(WindowId Id) const {
    auto It = Windows.find(Id);
    return It == Windows.end() ? nullptr : It->second.get();
  }
  // A window whose native one still exists (the system destroys owned windows with
  // their owner).
  Window* Live(WindowId Id) const {
    Window* W = Find(Id);
    return W && W->Handle ? W : nullptr;
  }
  Window* FindHandle(HWND H) const {
    for (auto& [Id, W] : Windows)
      if (W->Handle == H) return W.get();
    return nullptr;
  }

  void Push(const InputEvent& E) { Queue.push_back(E); }
  // A later value replaces an earlier one still waiting (a drag of the frame sends many).
  void PushLatest(const InputEvent& E) {
    if (!Queue.empty() && Queue.back().Kind == E.Kind && Queue.back().Window == E.Window)
      Queue.back() = E;
    else
      Queue.push_back(E);
  }

  void SetSystemCapture(HWND H) {
    ChangingCapture = true;
    if (H)
      ::SetCapture(H);
    else
      ::ReleaseCapture();
    ChangingCapture = false;
  }

  void FreeSection(Window& W) {
    if (W.MemDC) {
      SelectObject(W.MemDC, W.OldBitmap);
      DeleteDC(W.MemDC);
    }
    if (W.Section) DeleteObject(W.Section);
    W.MemDC = nullptr;
    W.Section = nullptr;
    W.OldBitmap = nullptr;
    W.Bits = nullptr;
    W.SectionWidth = W.SectionHeight = 0;
  }

  // A top-down 32-bit DIB: rows from the top, each pixel 0x00RRGGBB in memory order
  // B, G, R, X, which is the layer's XRGB.
  bool MakeSection(Window& W, int32_t Width, int32_t Height) {
    FreeSection(W);
    BITMAPINFO BI{};
    BI.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    BI.bmiHeader.biWidth = Width;
    BI.bmiHeader.biHeight = -Height;
    BI.bmiHeader.biPlanes = 1;
    BI.bmiHeader.biBitCount = 32;
    BI.bmiHeader.biCompression = BI_RGB;
    W.Section = CreateDIBSection(nullptr, &BI, DIB_RGB_COLORS, &W.Bits, nullptr, 0);
    if (!W.Section || !W.Bits) {
      W.Section = nullptr;
      W.Bits = nullptr;
      return false;
    }
    W.MemDC = CreateCompatibleDC(nullptr);
    W.OldBitmap = SelectObject(W.MemDC, W.Section);
    W.SectionWidth = Width;
    W.SectionHeight = Height;
    return true;
  }

  // Moves and sizes the window so that its client area is R exactly. The frame's size
  // comes from AdjustWindowRectEx, then one correction by what the system really did
  // (themes and window managers may differ from it).
  void Place(Window& W, const TRect& R) {
    const TRect Want = Bounds(R.Left, R.Top, std::max(1, R.Width()), std::max(1, R.Height()));
    RECT F{Want.Left, Want.Top, Want.Right, Want.Bottom};
    AdjustWindowRectEx(&F, W.Style, FALSE, W.ExStyle);
    constexpr UINT Flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    W.Applying = true;
    SetWindowPos(W.Handle, nullptr, F.left, F.top, F.right - F.left, F.bottom - F.top, Flags);
    const TRect Got = ClientOnScreen(W.Handle);
    if (Got != Want) {
      F.left += Want.Left - Got.Left;
      F.top += Want.Top - Got.Top;
      F.right += Want.Right - Got.Right;
      F.bottom += Want.Bottom - Got.Bottom;
      SetWindowPos(W.Handle, nullptr, F.left, F.top, F.right - F.left, F.bottom - F.top, Flags);
    }
    W.Applying = false;
    // What the system would not grant (a screen's limits) the layer hears of.
    const TRect Now = ClientOnScreen(W.Handle);
    W.Last = Want;
    if (Now.Width() != Want.Width() || Now.Height() != Want.Height()) NoteSize(W, Now.Width(), Now.Height());
    if (Now.TopLeft() != Want.TopLeft()) NoteOrigin(W, Now.TopLeft());
  }

  void NoteSize(Window& W, int32_t Width, int32_t Height) {
    if (Width == W.Last.Width() && Height == W.Last.Height()) return;
    W.Last = Bounds(W.Last.Left, W.Last.Top, Width, Height);
    InputEvent E;
    E.Kind = InputKind::Resized;
    E.Window = W.Id;
    E.Size = TSize{Width, Height};
    PushLatest(E);
  }

  void NoteOrigin(Window& W, TPoint P) {
    if (P == W.Last.TopLeft()) return;
    W.Last = Bounds(P.X, P.Y, W.Last.Width(), W.Last.Height());
    InputEvent E;
    E.Kind = InputKind::Moved;
    E.Window = W.Id;
    E.Pos = P;
    PushLatest(E);
  }

  void QueueMouse(Window& W, InputKind Kind, TMouseButton Button, int32_t Clicks, WPARAM WP, LPARAM LP) {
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

  void ButtonDown(Window& W, TMouseButton Button, int32_t Clicks, WPARAM WP, LPARAM LP) {
    // Moves and the release keep coming while the button is held, wherever the
    // pointer goes.
    if (GetCapture() != W.Handle) SetSystemCapture(W.Handle);
    ButtonCapture = W.Id;
    QueueMouse(W, InputKind::MouseDown, Button, Clicks, WP, LP);
  }

  void ButtonUp(Window& W, TMouseButton Button, WPARAM WP, LPARAM LP) {
    QueueMouse(W, InputKind::MouseUp, Button, 1, WP, LP);
    if ((WP & kButtonMask) != 0 || ButtonCapture != W.Id) return;
    ButtonCapture = kNoWindow;
    if (LayerCapture != W.Id && GetCapture() == W.Handle) SetSystemCapture(nullptr);
  }

  // The pointer left the client area with no button held: report where it went, so
  // that the control it hovered hears of the leave. (With a button held the capture
  // keeps the moves coming.)
  void MouseLeft(Window& W) {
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

  void QueueKey(Window& W, InputKind Kind, WPARAM Key) {
    InputEvent E;
    E.Kind = Kind;
    E.Window = W.Id;
    E.Key = static_cast<int32_t>(Key);
    E.Shift = KeyModifiers() + HeldButtons();
    Push(E);
  }

  // ---- Capture lost ------------------------------------------------------------
  // The system took the mouse capture away from W while the layer or a held button had
  // it: another window captured the mouse, or a dialog or the system cancelled the mode
  // (WM_CANCELMODE, which then releases the capture). Our own SetCapture and
  // ReleaseCapture never come here. The one place to report the loss: queue
  // InputKind::CaptureLost for W.Id here once Backend.h has it.
  void CaptureLost(Window& W) {
    const bool Held = LayerCapture == W.Id || ButtonCapture == W.Id;
    if (LayerCapture == W.Id) LayerCapture = kNoWindow;
    if (ButtonCapture == W.Id) ButtonCapture = kNoWindow;
    if (!Held || W.Dying) return;
  }

  void Paint(Window& W) {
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

  LRESULT Handle(Window& W, UINT Msg, WPARAM WP, LPARAM LP);
  static LRESULT CALLBACK FormProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP);
  static LRESULT CALLBACK WakeProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP);
  static void RegisterClasses(HINSTANCE Instance);
};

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

LRESULT CALLBACK Win32Backend::Impl::WakeProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == kWakeMessage) {
    if (auto* I = reinterpret_cast<Impl*>(GetWindowLongPtrW(H, GWLP_USERDATA))) {
      I->WakePending.store(false);
      InputEvent E;
      E.Kind = InputKind::Wake;
      I->Push(E);
    }
    return 0;
  }
  return DefWindowProcW(H, Msg, WP, LP);
}

// Once a process; a second backend finds the classes there.
void Win32Backend::Impl::RegisterClasses(HINSTANCE Instance) {
  struct Class {
    const wchar_t* Name;
    WNDPROC Proc;
    UINT Style;
  };
  const Class Classes[] = {
      {kFormClass, FormProc, CS_DBLCLKS},
      {kPopupClass, FormProc, CS_DBLCLKS | CS_DROPSHADOW},
      {kWakeClass, WakeProc, 0},
  };
  for (const Class& C : Classes) {
    WNDCLASSEXW WC{};
    WC.cbSize = sizeof WC;
    WC.style = C.Style;
    WC.lpfnWndProc = C.Proc;
    WC.hInstance = Instance;
    WC.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    WC.lpszClassName = C.Name;
    // No class cursor: WM_SETCURSOR sets the layer's shape in the client area.
    if (!RegisterClassExW(&WC) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      throw SystemError("cannot register the window classes");
  }
}

Win32Backend::Win32Backend() : FImpl(std::make_unique<Impl>()) {
  Impl::RegisterClasses(FImpl->Instance);
  // A message-only window receives the wake-ups: posted to a window, they survive the
  // system's own modal loops (moving or sizing the frame), which drop thread messages.
  FImpl->WakeWindow = CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, FImpl->Instance, nullptr);
  if (!FImpl->WakeWindow) throw SystemError("cannot create the wake-up window");
  SetWindowLongPtrW(FImpl->WakeWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(FImpl.get()));
}

Win32Backend::~Win32Backend() {
  if (FImpl->Clipped) ::ClipCursor(nullptr);
  for (auto& [Id, W] : FImpl->Windows) {
    W->Dying = true;
    if (W->Handle) ::DestroyWindow(W->Handle);
    FImpl->FreeSection(*W);
  }
  FImpl->Windows.clear();
  SetWindowLongPtrW(FImpl->WakeWindow, GWLP_USERDATA, 0);
  ::DestroyWindow(FImpl->WakeWindow);
}

WindowId Win32Backend::CreateWindow(const WindowParams& Params) {
  auto Rec = std::make_unique<Impl::Window>();
  Impl::Window& W = *Rec;
  W.Owner = FImpl.get();
  W.Id = FImpl->NextId++;
  W.Params = Params;
  StyleOf(Params, W.Style, W.ExStyle);
  const TRect& R = Params.ClientScreenRect;
  W.Last = Bounds(R.Left, R.Top, std::max(1, R.Width()), std::max(1, R.Height()));
  RECT F{W.Last.Left, W.Last.Top, W.Last.Right, W.Last.Bottom};
  AdjustWindowRectEx(&F, W.Style, FALSE, W.ExStyle);
  const Impl::Window* Owner = FImpl->Live(Params.Owner);
  W.Applying = true;
  const HWND H = CreateWindowExW(W.ExStyle, Params.Kind == WindowKind::PopupMenu ? kPopupClass : kFormClass,
                                 Wide(Params.Title).c_str(), W.Style, F.left, F.top, F.right - F.left,
                                 F.bottom - F.top, Owner ? Owner->Handle : nullptr, nullptr, FImpl->Instance, &W);
  W.Applying = false;
  if (!H) throw SystemError("cannot create a window");
  const WindowId Id = W.Id;
  FImpl->Windows.emplace(Id, std::move(Rec));
  // The creation size passed the system's default limits; now ours apply.
  FImpl->Place(W, W.Last);
  return Id;
}

void Win32Backend::DestroyWindow(WindowId Window) {
  auto It = FImpl->Windows.find(Window);
  if (It == FImpl->Windows.end()) return;
  Impl::Window& W = *It->second;
  W.Dying = true;
  if (FImpl->LayerCapture == Window) FImpl->LayerCapture = kNoWindow;
  if (FImpl->ButtonCapture == Window) FImpl->ButtonCapture = kNoWindow;
  if (W.Handle) ::DestroyWindow(W.Handle);
  FImpl->FreeSection(W);
  FImpl->Windows.erase(It);
}

void Win32Backend::ShowWindow(WindowId Window, bool Show) {
  Impl::Window* W = FImpl->Live(Window);
  if (!W) return;
  if (!Show) {
    ::ShowWindow(W->Handle, SW_HIDE);
    return;
  }
  if (W->Params.Kind == WindowKind::PopupMenu) {
    ::ShowWindow(W->Handle, SW_SHOWNOACTIVATE);
  } else {
    ::ShowWindow(W->Handle, SW_SHOW);
    SetForegroundWindow(W->Handle);
  }
}

void Win32Backend::SetWindowTitle(WindowId Window, const std::string& Title) {
  if (Impl::Window* W = FImpl->Live(Window)) {
    W->Params.Title = Title;
    SetWindowTextW(W->Handle, Wide(Title).c_str());
  }
}

void Win32Backend::SetClientScreenRect(WindowId Window, const TRect& R) {
  if (Impl::Window* W = FImpl->Live(Window)) FImpl->Place(*W, R);
}

TRect Win32Backend::ClientScreenRect(WindowId Window) const {
  const Impl::Window* W = FImpl->Live(Window);
  if (!W) return TRect{};
  // A minimised window has no client area; the layer keeps the one it had.
  if (IsIconic(W->Handle)) return W->Last;
  return ClientOnScreen(W->Handle);
}

PixelBuffer Win32Backend::Buffer(WindowId Window) {
  Impl::Window* W = FImpl->Live(Window);
  if (!W) return {};
  int32_t Wd = W->Last.Width(), Ht = W->Last.Height();
  if (!IsIconic(W->Handle)) {
    RECT C{};
    GetClientRect(W->Handle, &C);
    Wd = C.right;
    Ht = C.bottom;
  }
  Wd = std::max(1, Wd);
  Ht = std::max(1, Ht);
  if (!W->Section || W->SectionWidth != Wd || W->SectionHeight != Ht) {
    if (!FImpl->MakeSection(*W, Wd, Ht)) return {};
  }
  // GDI may still be drawing into the section; the layer writes it directly next.
  GdiFlush();
  return PixelBuffer{static_cast<uint8_t*>(W->Bits), Wd, Ht, Wd * 4};
}

void Win32Backend::Present(WindowId Window, const TRect* Rects, int Count) {
  Impl::Window* W = FImpl->Live(Window);
  // No handle: GetDC(null) would draw on the screen itself.
  if (!W || !W->Handle || !W->Section || !Rects || Count <= 0) return;
  const TRect Whole{0, 0, W->SectionWidth, W->SectionHeight};
  HDC DC = GetDC(W->Handle);
  if (!DC) return;
  for (int I = 0; I < Count; ++I) {
    const TRect R = IntersectRect(Rects[I], Whole);
    if (R.IsEmpty()) continue;
    BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), W->MemDC, R.Left, R.Top, SRCCOPY);
  }
  ReleaseDC(W->Handle, DC);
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

TSize Win32Backend::ScreenSize() const {
  return TSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TRect Win32Backend::WorkArea() const {
  RECT R{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &R, 0)) return Backend::WorkArea();
  return TRect{R.left, R.top, R.right, R.bottom};
}

bool Win32Backend::WaitEvent(InputEvent& Event, int32_t TimeoutMs) {
  const ULONGLONG Start = GetTickCount64();
  for (;;) {
    MSG M;
    // One message at a time, so that events leave in the order they came.
    while (FImpl->Queue.empty() && PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&M);
      DispatchMessageW(&M);
    }
    if (!FImpl->Queue.empty()) {
      Event = FImpl->Queue.front();
      FImpl->Queue.pop_front();
      return true;
    }
    DWORD Wait = INFINITE;
    if (TimeoutMs >= 0) {
      const ULONGLONG Elapsed = GetTickCount64() - Start;
      if (Elapsed >= static_cast<ULONGLONG>(TimeoutMs)) return false;
      Wait = static_cast<DWORD>(static_cast<ULONGLONG>(TimeoutMs) - Elapsed);
    }
    if (MsgWaitForMultipleObjectsEx(0, nullptr, Wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_FAILED) return false;
  }
}

void Win32Backend::Wake() {
  if (FImpl->WakePending.exchange(true)) return;
  if (!PostMessageW(FImpl->WakeWindow, kWakeMessage, 0, 0)) FImpl->WakePending.store(false);
}

uint64_t Win32Backend::NowMs() const { return GetTickCount64(); }

void* Win32Backend::NativeHandle(WindowId Window) const {
  const Impl::Window* W = FImpl->Live(Window);
  return W ? W->Handle : nullptr;
}

}  // namespace platform
