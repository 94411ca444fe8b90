#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/backends/sdl/SdlX11.h"

namespace platform {

namespace {

// SDL's video subsystem is process-wide; the last backend to go shuts SDL down.
int LiveBackends = 0;

Uint32 WakeEventType() {
  static const Uint32 Type = [] {
    const Uint32 T = SDL_RegisterEvents(1);
    return T == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : T;
  }();
  return Type;
}

bool IsXrgb(Uint32 Format) {
  // ARGB8888 has the same layout; the window system ignores the alpha byte.
  return Format == SDL_PIXELFORMAT_RGB888 || Format == SDL_PIXELFORMAT_ARGB8888;
}

TShiftState ModifierState() {
  const SDL_Keymod M = SDL_GetModState();
  TShiftState S;
  if (M & KMOD_SHIFT) S << ssShift;
  if (M & KMOD_CTRL) S << ssCtrl;
  if (M & KMOD_ALT) S << ssAlt;
  return S;
}

uint16_t ButtonBitsOf(Uint32 SdlState) {
  TShiftState S;
  if (SdlState & SDL_BUTTON_LMASK) S << ssLeft;
  if (SdlState & SDL_BUTTON_RMASK) S << ssRight;
  if (SdlState & SDL_BUTTON_MMASK) S << ssMiddle;
  return S.Bits();
}

bool ButtonOf(Uint8 SdlButton, TMouseButton& Out) {
  switch (SdlButton) {
    case SDL_BUTTON_LEFT: Out = mbLeft; return true;
    case SDL_BUTTON_RIGHT: Out = mbRight; return true;
    case SDL_BUTTON_MIDDLE: Out = mbMiddle; return true;
    default: return false;
  }
}

uint16_t BitOf(TMouseButton B) {
  switch (B) {
    case mbLeft: return TShiftState(ssLeft).Bits();
    case mbRight: return TShiftState(ssRight).Bits();
    case mbMiddle: return TShiftState(ssMiddle).Bits();
  }
  return 0;
}

// The Win32 virtual key of an SDL key, or 0 for a key the layer has no code for.
int32_t VirtualKey(SDL_Keycode K) {
  if (K >= SDLK_a && K <= SDLK_z) return 'A' + (K - SDLK_a);
  if (K >= SDLK_0 && K <= SDLK_9) return '0' + (K - SDLK_0);
  if (K >= SDLK_F1 && K <= SDLK_F12) return 0x70 + (K - SDLK_F1);
  switch (K) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    default: return 0;
  }
}

// A diagonal double arrow, black with a white outline, its hot spot in the middle:
// from the top-left to the bottom-right corner, or the other diagonal when Mirrored.
SDL_Cursor* MakeDiagonalCursor(bool Mirrored) {
  constexpr int N = 21;           // odd, so that the middle is a pixel
  constexpr int Lo = 2, Hi = N - 3;  // the arrow tips, inside a one-pixel outline margin
  constexpr int Head = 7;         // length of an arrowhead's legs
  auto Inside = [](int X, int Y) {
    if (X < Lo || Y < Lo || X > Hi || Y > Hi) return false;
    if ((X - Lo) + (Y - Lo) <= Head) return true;
    if ((Hi - X) + (Hi - Y) <= Head) return true;
    return std::abs(X - Y) <= 1;
  };
  SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, N, N, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!S) return nullptr;
  for (int Y = 0; Y < N; ++Y) {
    auto* Row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(S->pixels) + Y * S->pitch);
    for (int X = 0; X < N; ++X) {
      Uint32 P = 0x00000000;
      if (Inside(X, Y)) {
        P = 0xFF000000;
      } else {
        for (int DY = -1; DY <= 1 && !P; ++DY)
          for (int DX = -1; DX <= 1 && !P; ++DX)
            if (Inside(X + DX, Y + DY)) P = 0xFFFFFFFF;
      }
      Row[Mirrored ? N - 1 - X : X] = P;
    }
  }
  SDL_Cursor* C = SDL_CreateColorCursor(S, N / 2, N / 2);
  SDL_FreeSurface(S);
  return C;
}

SDL_Cursor* MakeCursor(TCursor Cursor) {
  switch (Cursor) {
    case crSizeNWSE: return MakeDiagonalCursor(false);
    case crSizeNESW: return MakeDiagonalCursor(true);
    case crSizeNS: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENS);
    case crSizeWE: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
    case crSizeAll: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
    case crHandPoint: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    default: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  }
}

}  // namespace

struct SdlBackend::Impl {
  struct Window {
    SDL_Window* Handle = nullptr;
    WindowParams Params;
    SDL_Surface* Surface = nullptr;  // the window surface last handed out
    SDL_Surface* Shadow = nullptr;   // XRGB8888 pixels when the window surface has another format
  };

  std::map<WindowId, Window> Windows;
  std::map<TCursor, SDL_Cursor*> Cursors;  // null where the driver has no cursors
  TCursor CurrentCursor = crDefault;
  bool CursorApplied = false;
  WindowId ClipWindow = kNoWindow;  // the window whose mouse rectangle confines the pointer
  uint16_t Buttons = 0;             // ssLeft/ssRight/ssMiddle bits held
  std::atomic<bool> WakePending{false};

  // On X11 the backend blocks on the X connection itself, woken through a pipe, and SDL
  // only ever polls. SDL's own blocking wait wakes itself with a message sent over a
  // second X connection; that message can reach the server after the window it is
  // addressed to was destroyed, and the BadWindow error then ends the program at exit.
  int WakePipe[2] = {-1, -1};
  void* XDisplay = nullptr;  // known once the first X11 window exists
  int XFd = -1;

  bool PipeWakes() const { return WakePipe[1] >= 0; }

  // The flag says whether a wake is due; the pipe only interrupts the poll. Wake() sets
  // the flag before writing, so a byte found in the pipe never stands for a wake the
  // flag does not show.
  void DrainPipe() {
    char Sink[64];
    while (read(WakePipe[0], Sink, sizeof Sink) > 0) {
    }
  }

  // Consumes a pending Wake() of the pipe kind.
  bool TakeWake() {
    if (!PipeWakes() || !WakePending.exchange(false)) return false;
    DrainPipe();
    return true;
  }

  // Blocks until the X connection or the wake pipe has something, or TimeoutMs passed
  // (-1: without limit).
  void BlockOnConnection(int32_t TimeoutMs) {
    if (sdl_x11::EventsQueued(XDisplay)) return;
    pollfd Fds[2] = {{XFd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    if (poll(Fds, 2, TimeoutMs) > 0 && (Fds[1].revents & POLLIN)) DrainPipe();
  }

  Window* Find(WindowId Id) {
    auto It = Windows.find(Id);
    return It == Windows.end() ? nullptr : &It->second;
  }
  const Window* Find(WindowId Id) const {
    auto It = Windows.find(Id);
    return It == Windows.end() ? nullptr : &It->second;
  }

  void ReleaseClip() {
    if (Window* W = Find(ClipWindow)) SDL_SetWindowMouseRect(W->Handle, nullptr);
    ClipWindow = kNoWindow;
  }

  // The window the pointer belongs to now: the one under (or capturing) the mouse, else
  // the one with the keyboard focus, else the first visible one.
  Window* PointerWindow() {
    for (SDL_Window* S : {SDL_GetMouseFocus(), SDL_GetKeyboardFocus()}) {
      if (S)
        if (Window* W = Find(SDL_GetWindowID(S))) return W;
    }
    for (auto& [Id, W] : Windows)
      if (SDL_GetWindowFlags(W.Handle) & SDL_WINDOW_SHOWN) return &W;
    return nullptr;
  }

  bool Translate(const SDL_Event& E, InputEvent& Out);
  bool TranslateWindowEvent(const SDL_WindowEvent& E, InputEvent& Out);
};

bool SdlBackend::Impl::TranslateWindowEvent(const SDL_WindowEvent& E, InputEvent& Out) {
  Window* W = Find(E.windowID);
  if (!W) return false;
  Out.Window = E.windowID;
  switch (E.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // A later size is already known (several changes came in a row): skip to it.
      int Wd = 0, Ht = 0;
      SDL_GetWindowSize(W->Handle, &Wd, &Ht);
      if (Wd != E.data1 || Ht != E.data2) return false;
      Out.Kind = InputKind::Resized;
      Out.Size = TSize{E.data1, E.data2};
      return true;
    }
    case SDL_WINDOWEVENT_MOVED: {
      int X = 0, Y = 0;
      SDL_GetWindowPosition(W->Handle, &X, &Y);
      if (X != E.data1 || Y != E.data2) return false;
      Out.Kind = InputKind::Moved;
      Out.Pos = TPoint{E.data1, E.data2};
      return true;
    }
    case SDL_WINDOWEVENT_EXPOSED: Out.Kind = InputKind::Expose; return true;
    case SDL_WINDOWEVENT_CLOSE: Out.Kind = InputKind::CloseRequest; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Out.Kind = InputKind::FocusLost;
      Out.Shift = ModifierState() + TShiftState::FromBits(Buttons);
      return true;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      // X drops the release of a button held on a window that is unmapped: the mouse
      // is gone from it.
      if (Buttons == 0) return false;
      Buttons = 0;
      Out.Kind = InputKind::CaptureLost;
      return true;
    case SDL_WINDOWEVENT_LEAVE: {
      // The pointer left the client area with no button held: report where it went, so
      // that the control it hovered hears of the leave. (With a button held the capture
      // keeps the moves coming and SDL reports no leave.)
      if (Buttons != 0) return false;
      int GX = 0, GY = 0, X = 0, Y = 0, Wd = 0, Ht = 0;
      SDL_GetGlobalMouseState(&GX, &GY);
      SDL_GetWindowPosition(W->Handle, &X, &Y);
      SDL_GetWindowSize(W->Handle, &Wd, &Ht);
      TPoint P{GX - X, GY - Y};
      if (P.X >= 0 && P.Y >= 0 && P.X < Wd && P.Y < Ht) P.X = -1;
      Out.Kind = InputKind::MouseMove;
      Out.Pos = P;
      Out.Shift = ModifierState();
      return true;
    }
    default: return false;
  }
}

bool SdlBackend::Impl::Translate(const SDL_Event& E, InputEvent& Out) {
  Out = InputEvent{};
  switch (E.type) {
    case SDL_MOUSEMOTION: {
      if (!Find(E.motion.windowID)) return false;
      Buttons = ButtonBitsOf(E.motion.state);
      Out.Kind = InputKind::MouseMove;
      Out.Window = E.motion.windowID;
      Out.Pos = TPoint{E.motion.x, E.motion.y};
      Out.Shift = ModifierState() + TShiftState::FromBits(Buttons);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      TMouseButton B;
      if (!Find(E.button.windowID) || !ButtonOf(E.button.button, B)) return false;
      const bool Down = E.type == SDL_MOUSEBUTTONDOWN;
      if (Down)
        Buttons |= BitOf(B);
      else
        Buttons &= static_cast<uint16_t>(~BitOf(B));
      Out.Kind = Down ? InputKind::MouseDown : InputKind::MouseUp;
      Out.Window = E.button.windowID;
      Out.Pos = TPoint{E.button.x, E.button.y};
      Out.Button = B;
      Out.Clicks = Down ? std::max<int32_t>(1, E.button.clicks) : 1;
      Out.Shift = ModifierState() + TShiftState::FromBits(Buttons);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int32_t Key = VirtualKey(E.key.keysym.sym);
      if (Key == 0) return false;
      WindowId Id = E.key.windowID;
      if (!Find(Id)) {
        // Keys typed while SDL knows of no focused window (an undecorated popup under
        // the pointer, no window manager) still belong to the program.
        Window* P = PointerWindow();
        if (!P) return false;
        Id = SDL_GetWindowID(P->Handle);
      }
      Out.Kind = E.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
      Out.Window = Id;
      Out.Key = Key;
      Out.Shift = ModifierState() + TShiftState::FromBits(Buttons);
      return true;
    }
    case SDL_WINDOWEVENT: return TranslateWindowEvent(E.window, Out);
    default:
      if (E.type == WakeEventType() && !PipeWakes()) {
        WakePending.store(false);
        Out.Kind = InputKind::Wake;
        return true;
      }
      return false;
  }
}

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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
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

void SdlBackend::DestroyWindow(WindowId Window) {
  Impl::Window* W = FImpl->Find(Window);
  if (!W) return;
  if (FImpl->ClipWindow == Window) FImpl->ReleaseClip();
  if (W->Shadow) SDL_FreeSurface(W->Shadow);
  SDL_DestroyWindow(W->Handle);
  FImpl->Windows.erase(Window);
}

void SdlBackend::ShowWindow(WindowId Window, bool Show) {
  Impl::Window* W = FImpl->Find(Window);
  if (!W) return;
  if (Show) {
    SDL_ShowWindow(W->Handle);
  } else {
    if (FImpl->ClipWindow == Window) FImpl->ReleaseClip();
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
  std::vector<SDL_Rect> Out;
  Out.reserve(static_cast<size_t>(Count));
  for (int I = 0; I < Count; ++I) {
    const TRect R = IntersectRect(Rects[I], Whole);
    if (R.IsEmpty()) continue;
    SDL_Rect SR{R.Left, R.Top, R.Width(), R.Height()};
    if (W->Shadow) {
      SDL_Rect Dest = SR;
      SDL_BlitSurface(W->Shadow, &SR, W->Surface, &Dest);
    }
    Out.push_back(SR);
  }
  // Fails harmlessly when the window's size changed since Buffer(); the paint that
  // follows the resize presents everything again.
  if (!Out.empty()) SDL_UpdateWindowSurfaceRects(W->Handle, Out.data(), static_cast<int>(Out.size()));
}

void SdlBackend::SetCursor(TCursor Cursor) {
  if (FImpl->CursorApplied && Cursor == FImpl->CurrentCursor) return;
  auto It = FImpl->Cursors.find(Cursor);
  if (It == FImpl->Cursors.end()) It = FImpl->Cursors.emplace(Cursor, MakeCursor(Cursor)).first;
  FImpl->CurrentCursor = Cursor;
  FImpl->CursorApplied = true;
  // Drivers without cursors (dummy, offscreen) give null; SDL_SetCursor(null) would
  // only redraw the current one.
  if (It->second) SDL_SetCursor(It->second);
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

bool SdlBackend::WaitEvent(InputEvent& Event, int32_t TimeoutMs) {
  const Uint64 Start = SDL_GetTicks64();
  SDL_Event E;
  for (;;) {
    if (FImpl->TakeWake()) {
      Event = InputEvent{};
      Event.Kind = InputKind::Wake;
      return true;
    }
    while (SDL_PollEvent(&E))
      if (FImpl->Translate(E, Event)) return true;
    int32_t Left = -1;
    if (TimeoutMs >= 0) {
      const Uint64 Elapsed = SDL_GetTicks64() - Start;
      if (Elapsed >= static_cast<Uint64>(TimeoutMs)) return false;
      Left = TimeoutMs - static_cast<int32_t>(Elapsed);
    }
    if (FImpl->XDisplay) {
      FImpl->BlockOnConnection(Left);
      continue;
    }
    // Other drivers wait in SDL, woken by a pushed event. Before the first X11 window
    // exists there is no connection to block on; SDL then polls anyway, and the wake
    // pipe is looked at every few milliseconds.
    if (FImpl->PipeWakes()) Left = Left < 0 ? 10 : std::min(Left, 10);
    const int Got = Left < 0 ? SDL_WaitEvent(&E) : SDL_WaitEventTimeout(&E, Left);
    if (Got) {
      if (FImpl->Translate(E, Event)) return true;
    } else if (Left < 0) {
      return false;  // SDL failed
    }
  }
}

void SdlBackend::Wake() {
  if (FImpl->WakePending.exchange(true)) return;
  if (FImpl->PipeWakes()) {
    const char Byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t N = write(FImpl->WakePipe[1], &Byte, 1);
    return;
  }
  SDL_Event E;
  SDL_zero(E);
  E.type = WakeEventType();
  if (SDL_PushEvent(&E) != 1) FImpl->WakePending.store(false);
}

uint64_t SdlBackend::NowMs() const { return SDL_GetTicks64(); }

}  // namespace platform
