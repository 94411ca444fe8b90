// The SDL backend's windows, their pixel buffers and presents, and the pointer calls
// (confinement, capture); input is in SdlInput.cpp, cursors in SdlCursors.cpp, the wait
// in SdlWait.cpp.
#include "platform/backends/sdl/SdlBackend_p.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// SDL's video subsystem is process-wide; the last backend to go shuts SDL down.
int LiveBackends = 0;

bool IsXrgb(Uint32 Format) {
  // ARGB8888 has the same layout; the window system ignores the alpha byte.
  return Format == SDL_PIXELFORMAT_RGB888 || Format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

SdlBackend::SdlBackend() : FImpl(std::make_unique<Impl>()) {
  // Software presenting keeps the X window SDL made (the accelerated path replaces it
  // and loses the properties set on it) and is the faster one here.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Keeps the release outside the window coming.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A desktop program: Ctrl+C ends it and the screen saver keeps working.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  int Started;
  {
    // SDL's X11 driver opens an X input method as it starts, and Xlib's local one reads
    // the locale's whole compose table then (thousands of lines, a good part of the
    // program's start). The layer takes no text input, so the table is never used: while
    // the video subsystem starts, an empty one is named, unless the user named one.
    const bool Named = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!Named) setenv("XCOMPOSEFILE", "/dev/null", 0);
    Started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!Named) unsetenv("XCOMPOSEFILE");
  }
  if (Started != 0) throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
  // With no display SDL falls back to its display-less drivers, and a program would run
  // on with windows nobody can see. Those drivers are used only when asked for by name.
  if (const char* D = SDL_GetCurrentVideoDriver();
      D && (std::string(D) == "offscreen" || std::string(D) == "dummy") && !AskedForDriver()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open the display: no window system found (is DISPLAY set?)");
  }
  ++LiveBackends;
  WakeEventType();
  if (DriverName() == "x11") {
    if (pipe(FImpl->WakePipe) == 0) {
      for (int Fd : FImpl->WakePipe) {
        fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
        fcntl(Fd, F_SETFD, FD_CLOEXEC);
      }
    } else {
      FImpl->WakePipe[0] = FImpl->WakePipe[1] = -1;
    }
  }
}

bool SdlBackend::AskedForDriver() {
  const char* E = std::getenv("SDL_VIDEODRIVER");
  return E && *E;
}

SdlBackend::~SdlBackend() {
  FImpl->ReleaseClip();
  for (auto& [Id, W] : FImpl->Windows) {
    if (W.Shadow) SDL_FreeSurface(W.Shadow);
    SDL_DestroyWindow(W.Handle);
  }
  FImpl->Windows.clear();
  for (auto& [Shape, C] : FImpl->Cursors)
    if (C) SDL_FreeCursor(C);
  FImpl->Cursors.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (--LiveBackends == 0) SDL_Quit();
  for (int Fd : FImpl->WakePipe)
    if (Fd >= 0) close(Fd);
}

std::string SdlBackend::DriverName() const {
  const char* D = SDL_GetCurrentVideoDriver();
  return D ? D : "";
}

WindowId SdlBackend::CreateWindow(const WindowParams& Params) {
  Uint32 Flags = SDL_WINDOW_HIDDEN;
  if (Params.Kind == WindowKind::PopupMenu)
    Flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
  else if (Params.Resizable)
    Flags |= SDL_WINDOW_RESIZABLE;
  const TRect& R = Params.ClientScreenRect;
  SDL_Window* S = SDL_CreateWindow(Params.Title.c_str(), R.Left, R.Top, std::max(1, R.Width()),
                                   std::max(1, R.Height()), Flags);
  if (!S) throw std::runtime_error(std::string("cannot create a window: ") + SDL_GetError());
  const WindowId Id = SDL_GetWindowID(S);
  Impl::Window& W = FImpl->Windows[Id];
  W.Handle = S;
  W.Params = Params;
  if (FImpl->PipeWakes() && !FImpl->XDisplay) sdl_x11::EventConnection(S, FImpl->XDisplay, FImpl->XFd);
  if (Params.Kind == WindowKind::Normal)
    sdl_x11::SetFrameHints(S, Params.Resizable, Params.MinimizeBox, Params.MaximizeBox, Params.CloseBox);
  if (Impl::Window* O = FImpl->Find(Params.Owner)) sdl_x11::SetOwner(S, O->Handle);
  return Id;
}

void SdlBackend::Impl::NoteFocusBefore(Window& Popup) {
  if (Popup.Params.Kind != WindowKind::PopupMenu) return;
  SDL_Window* Focus = SDL_GetKeyboardFocus();
  if (Focus && Focus != Popup.Handle) Popup.ReturnFocus = SDL_GetWindowID(Focus);
}

void SdlBackend::Impl::ReturnFocus(Window& Popup) {
  const WindowId Back = std::exchange(Popup.ReturnFocus, kNoWindow);
  const Window* W = Find(Back);
  if (!W || !(SDL_GetWindowFlags(W->Handle) & SDL_WINDOW_SHOWN)) return;
  // Only while the keys are still this program's: the popup's, the window's, or lost.
  SDL_Window* Focus = SDL_GetKeyboardFocus();
  if (!Focus || Focus == Popup.Handle || Focus == W->Handle) SDL_SetWindowInputFocus(W->Handle);
}

void SdlBackend::DestroyWindow(WindowId Window) {
  Impl::Window* W = FImpl->Find(Window);
  if (!W) return;
  if (FImpl->ClipWindow == Window) FImpl->ReleaseClip();
  FImpl->ReturnFocus(*W);
  if (W->Shadow) SDL_FreeSurface(W->Shadow);
  SDL_DestroyWindow(W->Handle);
  FImpl->Windows.erase(Window);
}

void SdlBackend::ShowWindow(WindowId Window, bool Show) {
  Impl::Window* W = FImpl->Find(Window);
  if (!W) return;
  if (Show) {
    if (!(SDL_GetWindowFlags(W->Handle) & SDL_WINDOW_SHOWN)) FImpl->NoteFocusBefore(*W);
    SDL_ShowWindow(W->Handle);
  } else {
    if (FImpl->ClipWindow == Window) FImpl->ReleaseClip();
    FImpl->ReturnFocus(*W);
    SDL_HideWindow(W->Handle);
  }
}

void SdlBackend::SetWindowTitle(WindowId Window, const std::string& Title) {
  if (Impl::Window* W = FImpl->Find(Window)) {
    W->Params.Title = Title;
    SDL_SetWindowTitle(W->Handle, Title.c_str());
  }
}

void SdlBackend::SetClientScreenRect(WindowId Window, const TRect& R) {
  Impl::Window* W = FImpl->Find(Window);
  if (!W) return;
  int X = 0, Y = 0, Wd = 0, Ht = 0;
  SDL_GetWindowPosition(W->Handle, &X, &Y);
  SDL_GetWindowSize(W->Handle, &Wd, &Ht);
  const int NewW = std::max(1, R.Width()), NewH = std::max(1, R.Height());
  if (X != R.Left || Y != R.Top) SDL_SetWindowPosition(W->Handle, R.Left, R.Top);
  if (Wd != NewW || Ht != NewH) SDL_SetWindowSize(W->Handle, NewW, NewH);
}

TRect SdlBackend::ClientScreenRect(WindowId Window) const {
  const Impl::Window* W = FImpl->Find(Window);
  if (!W) return TRect{};
  int X = 0, Y = 0, Wd = 0, Ht = 0;
  SDL_GetWindowPosition(W->Handle, &X, &Y);
  SDL_GetWindowSize(W->Handle, &Wd, &Ht);
  return Bounds(X, Y, Wd, Ht);
}

PixelBuffer SdlBackend::Buffer(WindowId Window) {
  Impl::Window* W = FImpl->Find(Window);
  if (!W) return {};
  SDL_Surface* S = SDL_GetWindowSurface(W->Handle);
  W->Surface = S;
  if (!S) return {};
  if (IsXrgb(S->format->format) && S->pitch % 4 == 0) {
    if (W->Shadow) {
      SDL_FreeSurface(W->Shadow);
      W->Shadow = nullptr;
    }
    return PixelBuffer{static_cast<uint8_t*>(S->pixels), S->w, S->h, S->pitch};
  }
  if (!W->Shadow || W->Shadow->w != S->w || W->Shadow->h != S->h) {
    if (W->Shadow) SDL_FreeSurface(W->Shadow);
    W->Shadow = SDL_CreateRGBSurfaceWithFormat(0, S->w, S->h, 32, SDL_PIXELFORMAT_RGB888);
    if (!W->Shadow) return {};
  }
  return PixelBuffer{static_cast<uint8_t*>(W->Shadow->pixels), W->Shadow->w, W->Shadow->h, W->Shadow->pitch};
}

void SdlBackend::Present(WindowId Window, const TRect* Rects, int Count) {
  Impl::Window* W = FImpl->Find(Window);
  if (!W || !W->Surface || Count <= 0 || !Rects) return;
  const TRect Whole{0, 0, W->Surface->w, W->Surface->h};
  std::vector<SDL_Rect>& Out = FImpl->PresentRects;
  Out.clear();
  // Rectangles that fill most of their bounding box go as that one box: on X11 each is
  // a request of its own, and the pixels between them are the ones already shown.
  TRect Box{};
  int64_t Area = 0;
  for (int I = 0; I < Count; ++I) {
    const TRect R = IntersectRect(Rects[I], Whole);
    if (R.IsEmpty()) continue;
    Box = Out.empty() ? R
                      : TRect{std::min(Box.Left, R.Left), std::min(Box.Top, R.Top), std::max(Box.Right, R.Right),
                              std::max(Box.Bottom, R.Bottom)};
    Area += int64_t{R.Width()} * R.Height();
    Out.push_back(SDL_Rect{R.Left, R.Top, R.Width(), R.Height()});
  }
  if (Out.size() > 1 && Area * 4 >= int64_t{Box.Width()} * Box.Height() * 3) {
    Out.resize(1);
    Out[0] = SDL_Rect{Box.Left, Box.Top, Box.Width(), Box.Height()};
  }
  if (W->Shadow)
    for (SDL_Rect SR : Out) {
      SDL_Rect Dest = SR;
      SDL_BlitSurface(W->Shadow, &SR, W->Surface, &Dest);
    }
  // Fails harmlessly when the window's size changed since Buffer(); the paint that
  // follows the resize presents everything again.
  if (!Out.empty()) SDL_UpdateWindowSurfaceRects(W->Handle, Out.data(), static_cast<int>(Out.size()));
}

void SdlBackend::ClipCursor(const TRect* Rect) {
  if (!Rect) {
    FImpl->ReleaseClip();
    return;
  }
  Impl::Window* W = FImpl->PointerWindow();
  if (!W) return;
  const WindowId Id = SDL_GetWindowID(W->Handle);
  if (FImpl->ClipWindow != kNoWindow && FImpl->ClipWindow != Id) FImpl->ReleaseClip();
  const TRect Client = ClientScreenRect(Id);
  const TRect R = IntersectRect(*Rect, Client);
  if (R.IsEmpty()) {
    // Nothing of the rectangle is in reach; SDL takes an empty one as "no confinement".
    FImpl->ReleaseClip();
    return;
  }
  const SDL_Rect Local{R.Left - Client.Left, R.Top - Client.Top, R.Width(), R.Height()};
  if (SDL_SetWindowMouseRect(W->Handle, &Local) == 0) FImpl->ClipWindow = Id;
}

void SdlBackend::CaptureMouse(WindowId Window, bool Capture) {
  if (!FImpl->Find(Window)) return;
  // SDL captures for the window holding the mouse; drivers without capture refuse,
  // and then the automatic capture of a held button is all there is.
  SDL_CaptureMouse(Capture ? SDL_TRUE : SDL_FALSE);
}

TSize SdlBackend::ScreenSize() const {
  SDL_Rect B{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(0, &B) != 0) return TSize{0, 0};
  return TSize{B.w, B.h};
}

TRect SdlBackend::WorkArea() const {
  SDL_Rect B{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &B) != 0) return Backend::WorkArea();
  return Bounds(B.x, B.y, B.w, B.h);
}

int32_t SdlBackend::PixelsPerInch() const {
  if (!FImpl->PixelsPerInch) {
    // The desktop's own setting first: SDL's figure comes from the monitor's reported
    // size, which often says nothing of the scale the user chose.
    std::optional<int32_t> V;
    if (DriverName() == "x11") V = sdl_x11::ResourceDpi();
    float H = 0;
    if (!V && SDL_GetDisplayDPI(0, nullptr, &H, nullptr) == 0 && H >= 1 && H <= 9600)
      V = static_cast<int32_t>(std::lround(H));
    FImpl->PixelsPerInch = V.value_or(96);
  }
  return *FImpl->PixelsPerInch;
}

}  // namespace platform
