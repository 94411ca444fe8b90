// Windows, their geometry, the pixel buffer and the present.
#include "platform/backends/win32/Win32Backend_p.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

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

}  // namespace

TRect ClientOnScreen(HWND H) {
  RECT C{};
  GetClientRect(H, &C);
  POINT O{0, 0};
  ClientToScreen(H, &O);
  return Bounds(O.x, O.y, C.right - C.left, C.bottom - C.top);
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

void Win32Backend::Impl::FreeSection(Window& W) {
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
bool Win32Backend::Impl::MakeSection(Window& W, int32_t Width, int32_t Height) {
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
void Win32Backend::Impl::Place(Window& W, const TRect& R) {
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
  if (!W || !W->Section || !Rects || Count <= 0) return;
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

TSize Win32Backend::ScreenSize() const {
  return TSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TRect Win32Backend::WorkArea() const {
  RECT R{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &R, 0)) return Backend::WorkArea();
  return TRect{R.left, R.top, R.right, R.bottom};
}

void* Win32Backend::NativeHandle(WindowId Window) const {
  const Impl::Window* W = FImpl->Live(Window);
  return W ? W->Handle : nullptr;
}

}  // namespace platform
